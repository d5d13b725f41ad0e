#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// The start, stop and hit counting of a test server on 127.0.0.1; subclasses add the routes, then
// call start(), and call stop() first thing in their destructor so no handler outlives their members.
class LoopbackServer {
public:
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    int hits(const std::string& path) const {
        std::lock_guard lock(mutex_);
        auto it = hits_.find(path);
        return it == hits_.end() ? 0 : it->second;
    }

    // Lets every waiting /slow answer go.
    void releaseSlow() {
        {
            std::lock_guard lock(mutex_);
            slowReleased_ = true;
        }
        released_.notify_all();
    }

protected:
    LoopbackServer() = default;
    ~LoopbackServer() { stop(); }

    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() is ignored before the accept loop runs, so wait for it.
        while (!server_.is_running()) std::this_thread::yield();
    }

    void stop() {
        releaseSlow();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    void record(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++hits_[path];
    }

    httplib::Server server_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool slowReleased_ = false;

private:
    std::thread thread_;
    std::map<std::string, int> hits_;
};
