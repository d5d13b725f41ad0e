#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A loopback HTTP server with the answers the network tests need.
class TestServer {
public:
    TestServer();
    ~TestServer();

    std::string url(const std::string& path) const;
    // Lets every waiting /slow answer go.
    void releaseSlow();
    int hits(const std::string& path) const;
    std::string lastRange(const std::string& path) const;

    static const std::string& fileBody();  // the bytes of /file and /file-norange
    static const std::string& gzipText();  // what /gzip decodes to

private:
    void record(const httplib::Request& req);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool slowReleased_ = false;
    std::map<std::string, int> hits_;
    std::map<std::string, std::string> ranges_;
};
