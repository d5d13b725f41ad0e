#pragma once

#include "stand-in/Failure.h"
#include "stand-in/FailureTable.h"
#include "stand-in/Reply.h"
#include "stand-in/Request.h"
#include "stand-in/RequestLog.h"
#include "stand-in/StaticFiles.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace standin {

// The services on 127.0.0.1: servlet methods routed by path and "m", static files from the data
// folder, failures on demand and a log of every request. Thread-safe; handlers run on listener threads.
class Server {
public:
    using Handler = std::function<Reply(const Request&)>;

    static std::shared_ptr<Server> create(const std::filesystem::path& dataFolder);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Listens on 127.0.0.1:port (0 picks a free port); returns the port, or -1 when it cannot listen.
    int start(int port = 0);
    // Lets hung requests go, closes connections and joins the listener. Safe to call twice.
    void stop();
    bool running() const;
    int port() const;
    std::string baseUrl() const;  // "http://127.0.0.1:PORT"

    // Registers the method `m` of the servlet at `path` (replacing an earlier one). A page (m "") has
    // one registration per address: a second one is refused (false) and the first page stays.
    bool handle(const std::string& path, const std::string& m, Handler handler);
    // Puts handler in place of what (path, m) had: an answer switched on purpose (a mode of a test).
    void replace(const std::string& path, const std::string& m, Handler handler);
    // A check every servlet method's request passes as it is answered (after any delay or hold): a
    // reply in its place, or none to let the method answer. One guard; a second replaces the first.
    using Guard = std::function<std::optional<Reply>(const Request&)>;
    void setGuard(Guard guard);
    // The page addresses whose second registration was refused, in order.
    std::vector<std::string> refusedPages() const;
    // The methods ("path m") registered again without the earlier handler being asked for first: the
    // earlier one can never answer. A servlet that wraps another's method asks for it (handler()).
    std::vector<std::string> shadowedMethods() const;
    // The handler registered for (path, m), empty when none is (lets a servlet wrap another's method).
    Handler handler(const std::string& path, const std::string& m) const;
    bool isServlet(const std::string& path) const;

    // Failures for (path, m); m "" means a static file or every method of that servlet.
    void setFailure(const std::string& path, const std::string& m, const Failure& failure);
    void clearFailure(const std::string& path, const std::string& m);
    void clearFailures();
    void releaseHung();
    int hungCount() const;

    std::vector<Request> requests() const;
    std::vector<Request> requestsFor(const std::string& path, const std::string& m = {}) const;
    void clearLog();

    StaticFiles& files() { return files_; }
    void setIgnoreRange(bool ignore) { files_.setIgnoreRange(ignore); }

    // The answer to one request, failures included (Drop is played by the listener).
    Reply respond(const Request& request);

private:
    explicit Server(const std::filesystem::path& dataFolder);
    Reply route(const Request& request) const;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    Guard guard_;
    std::set<std::string> servletPaths_;
    std::vector<std::string> refusedPages_;
    mutable std::set<std::pair<std::string, std::string>> askedFor_;
    std::vector<std::string> shadowedMethods_;
    FailureTable failures_;
    RequestLog log_;
    StaticFiles files_;

    std::mutex lifecycle_;
    std::unique_ptr<httplib::Server> http_;
    std::thread listener_;
    std::atomic<int> port_{-1};
};

}  // namespace standin
