#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A loopback server with the pages the web view tests open.
class WebTestServer {
public:
    WebTestServer();
    ~WebTestServer();

    std::string url(const std::string& path) const;
    int hits(const std::string& path) const;
    // Lets every waiting /slow answer go.
    void releaseSlow();
    // A 4 by 3 PNG, the picture at /pic.png.
    static std::string pictureBytes();

private:
    void record(const std::string& path);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool slowReleased_ = false;
    std::map<std::string, int> hits_;
};
