#pragma once

#include <string>

#include "platform/net/tests/LoopbackServer.h"

// A loopback server with the pages the web view tests open.
class WebTestServer : public LoopbackServer {
public:
    WebTestServer();
    ~WebTestServer();

    // A 4 by 3 PNG, the picture at /pic.png.
    static std::string pictureBytes();
};
