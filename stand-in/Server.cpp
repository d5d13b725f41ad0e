#include "stand-in/Server.h"

#include "stand-in/Connections.h"

#include <httplib.h>

#include <exception>

namespace standin {
namespace {

const char* const kLoopback = "127.0.0.1";
// Hung requests hold a listener thread each; leave room for the ordinary ones.
constexpr size_t kListenerThreads = 32;

Request requestFrom(const httplib::Request& in) {
    Request out;
    out.method = in.method;
    out.path = in.path;
    out.body = in.body;
    out.time = std::chrono::system_clock::now();
    // The library merges query and form body, query first, so body values win.
    for (const auto& [name, value] : in.params) out.params[name] = value;
    for (const auto& [name, value] : in.headers) out.headers.emplace(name, value);
    return out;
}

}  // namespace

std::shared_ptr<Server> Server::create(const std::filesystem::path& dataFolder) {
    return std::shared_ptr<Server>(new Server(dataFolder));
}

Server::Server(const std::filesystem::path& dataFolder) : files_(dataFolder) {}

Server::~Server() { stop(); }

int Server::start(int port) {
    std::lock_guard lifecycle(lifecycle_);
    if (http_) return port_;
    auto http = std::make_unique<httplib::Server>();
    http->new_task_queue = [] { return new httplib::ThreadPool(kListenerThreads); };
    // One request per connection: an idle kept-alive connection would hold stop() for seconds.
    http->set_keep_alive_max_count(1);
    auto serve = [this](const httplib::Request& in, httplib::Response& out) {
        // Ranges are answered by StaticFiles; keep the library from cutting the body a second time.
        const_cast<httplib::Request&>(in).ranges.clear();
        Request request = requestFrom(in);
        log_.add(request);
        const auto failure = failures_.find(request.path, request.param("m"));
        if (failure && failure->kind == Failure::Kind::Drop) {
            shutdownConnections(in.local_port, in.remote_port);
            out.status = 500;
            return;
        }
        Reply reply = respond(request);
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers) out.set_header(name, value);
        out.set_content(reply.body, reply.contentType.c_str());
    };
    http->Get(".*", serve);
    http->Post(".*", serve);

    const int bound = port == 0 ? http->bind_to_any_port(kLoopback) : (http->bind_to_port(kLoopback, port) ? port : -1);
    if (bound <= 0) return -1;
    failures_.restart();
    port_ = bound;
    http_ = std::move(http);
    listener_ = std::thread([server = http_.get()] { server->listen_after_bind(); });
    // A stop() before the listener runs would not reach it and the join would wait for ever.
    while (!http_->is_running()) std::this_thread::yield();
    return bound;
}

void Server::stop() {
    std::lock_guard lifecycle(lifecycle_);
    if (!http_) return;
    failures_.stop();
    http_->stop();
    shutdownConnections(port_, -1);
    if (listener_.joinable()) listener_.join();
    http_.reset();
    port_ = -1;
}

bool Server::running() const { return port_ > 0; }

int Server::port() const { return port_; }

std::string Server::baseUrl() const { return std::string("http://") + kLoopback + ":" + std::to_string(port_.load()); }

void Server::handle(const std::string& path, const std::string& m, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{path, m}] = std::move(handler);
    servletPaths_.insert(path);
}

Server::Handler Server::handler(const std::string& path, const std::string& m) const {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find({path, m});
    return it == handlers_.end() ? Handler() : it->second;
}

bool Server::isServlet(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return servletPaths_.count(path) > 0;
}

void Server::setFailure(const std::string& path, const std::string& m, const Failure& failure) {
    failures_.set(path, m, failure);
}

void Server::clearFailure(const std::string& path, const std::string& m) { failures_.clear(path, m); }

void Server::clearFailures() { failures_.clearAll(); }

void Server::releaseHung() { failures_.release(); }

int Server::hungCount() const { return failures_.hungCount(); }

std::vector<Request> Server::requests() const { return log_.all(); }

std::vector<Request> Server::requestsFor(const std::string& path, const std::string& m) const {
    return log_.matching(path, m);
}

void Server::clearLog() { log_.clear(); }

Reply Server::respond(const Request& request) {
    const auto failure = failures_.find(request.path, request.param("m"));
    if (failure) {
        switch (failure->kind) {
        case Failure::Kind::Delay:
            failures_.waitFor(failure->seconds);
            break;
        case Failure::Kind::Hang:
            failures_.waitReleased();
            break;
        case Failure::Kind::Drop:  // needs the socket; the listener plays it
            return Reply::text("", 500);
        case Failure::Kind::NonJson:
            return Reply::text("<html><body>Service Temporarily Unavailable</body></html>", 200,
                               "text/html;charset=UTF-8");
        case Failure::Kind::ServerError:
            return Reply::text("Internal Server Error", 500);
        case Failure::Kind::Refuse:
            return Reply::failure(failure->reason.empty() ? "服务暂时不可用" : failure->reason);
        case Failure::Kind::Body:
            return Reply::text(failure->reason, 200, "application/json;charset=UTF-8");
        }
    }
    return route(request);
}

Reply Server::route(const Request& request) const {
    Handler handler;
    bool servlet = false;
    {
        std::lock_guard lock(mutex_);
        auto it = handlers_.find({request.path, request.param("m")});
        if (it != handlers_.end()) handler = it->second;
        servlet = servletPaths_.count(request.path) > 0;
    }
    if (handler) {
        try {
            return handler(request);
        } catch (const std::exception&) {
            return Reply::text("Internal Server Error", 500);
        }
    }
    if (servlet) return Reply::failure("不支持的方法: " + request.param("m"));
    return files_.serve(request);
}

}  // namespace standin
