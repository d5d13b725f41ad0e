#pragma once

#include <map>
#include <string>

#include "platform/net/tests/LoopbackServer.h"

// A loopback HTTP server with the answers the network tests need.
class TestServer : public LoopbackServer {
public:
    TestServer();
    ~TestServer();

    std::string lastRange(const std::string& path) const;

    static const std::string& fileBody();  // the bytes of /file and /file-norange
    static const std::string& gzipText();  // what /gzip decodes to

private:
    void record(const httplib::Request& req);

    std::map<std::string, std::string> ranges_;
};
