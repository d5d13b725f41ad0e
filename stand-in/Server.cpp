/*
 * Answers HTTP requests on the loopback address from registered handlers, from files in the data
 * folder, or with a failure set for the path and method. A request passes from the library's
 * thread through requestFrom() and the log into respond(), which plays the failure, and on to
 * route(), which picks who answers; the lambda in start() turns the Reply into the library's
 * response. Drop and Trickle are played in that lambda because they need the connection or the
 * writing of the body. mutex_ guards the registrations and is released before a handler runs,
 * while lifecycle_ keeps start() and stop() apart.
 */
#include "stand-in/Server.h"

#include "stand-in/Connections.h"

#include <httplib.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace standin {
namespace {

// Shared by the binding and baseUrl(), so the address handed out is the one listened on.
const char* const kLoopback = "127.0.0.1";
// Hung requests hold a listener thread each; leave room for the ordinary ones.
constexpr size_t kListenerThreads = 32;

// Decodes byte by byte in one pass, so a decoded character is never decoded again: "a%2Bb+c" gives
// "a+b c".
std::string formDecoded(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // A '%' is an escape only when two hex digits follow inside the text; "5%" and "%zz" are
    // copied unchanged. After an escape i stands on its last digit, and the loop's own step moves
    // past it.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// name=value pairs of a form body, decoded, in order.
std::vector<std::pair<std::string, std::string>> formFields(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    std::size_t at = 0;
    // at ends as body.size() + 1, which stops the loop even for an empty body. Empty pieces are
    // skipped: "a=1&&b" gives (a, 1) and (b, "").
    while (at <= body.size()) {
        std::size_t end = body.find('&', at);
        if (end == std::string::npos) end = body.size();
        const std::string pair = body.substr(at, end - at);
        if (!pair.empty()) {
            // The split comes before the decoding and at the first '=', so an encoded separator
            // stays in its value: "q=x%3Dy" gives q and "x=y".
            const std::size_t eq = pair.find('=');
            fields.emplace_back(formDecoded(pair.substr(0, eq)),
                                eq == std::string::npos ? std::string() : formDecoded(pair.substr(eq + 1)));
        }
        at = end + 1;
    }
    return fields;
}

// Where a name occurs more than once in the parameters, the last value is the one kept.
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
    // The constructor is private, so std::make_shared could not reach it.
    return std::shared_ptr<Server>(new Server(dataFolder));
}

Server::Server(const std::filesystem::path& dataFolder) : files_(dataFolder) {}

// The listener's handlers use this object, and destroying a thread that is still joinable would
// end the program, so the listener is joined first.
Server::~Server() {
    stop();
}

int Server::start(int port) {
    std::lock_guard lifecycle(lifecycle_);
    // Already listening: the port in use is returned, whatever port was asked for.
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
        // The request is in the log by now, but respond() is not reached, so no handler runs for a
        // dropped request.
        if (failure && failure->kind == Failure::Kind::Drop) {
            shutdownConnections(in.local_port, in.remote_port);
            out.status = 500;
            return;
        }
        Reply reply = respond(request);
        out.status = reply.status;
        for (const auto& [name, value] : reply.headers) out.set_header(name, value);
        if (failure && failure->kind == Failure::Kind::Trickle && !reply.body.empty()) {
            // The body in pieces with pauses between them, as a slow line delivers it.
            auto body = std::make_shared<std::string>(std::move(reply.body));
            // Rounded up so that the rest gets a piece of its own: were 10 bytes cut in 4, the
            // pieces would be 3, 3, 3 and 1.
            const std::size_t piece = std::max<std::size_t>(
                1, (body->size() + Failure::kTricklePieces - 1) / std::size_t(Failure::kTricklePieces));
            // The library calls this after the lambda has returned, so the shared pointer keeps
            // the body alive. Each call writes one piece at the offset reached so far; the first
            // goes out at once, the later ones after the pause. Returning false breaks the
            // transfer off.
            out.set_content_provider(body->size(), reply.contentType,
                                     [this, body, piece, pause = failure->seconds](
                                         std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         if (offset > 0 && !failures_.waitFor(pause)) return false;
                                         return sink.write(body->data() + offset, std::min(length, piece));
                                     });
            return;
        }
        out.set_content(reply.body, reply.contentType.c_str());
    };
    http->Get(".*", serve);
    // Bodies are read here rather than by the library, which answers 413 to any form body over 8 kB
    // (the statistics upload sends far more).
    http->Post(".*", [serve](const httplib::Request& in, httplib::Response& out, const httplib::ContentReader& read) {
        auto& request = const_cast<httplib::Request&>(in);
        if (request.is_multipart_form_data()) {
            read(
                [&request](const httplib::MultipartFormData& part) {
                    request.files.emplace(part.name, part);
                    return true;
                },
                [&request](const char* data, size_t length) {
                    if (!request.files.empty()) std::prev(request.files.end())->second.content.append(data, length);
                    return true;
                });
        } else {
            std::string body;
            read([&body](const char* data, size_t length) {
                body.append(data, length);
                return true;
            });
            // The raw body is kept as well as the fields read from it, so the log and the handlers
            // see it as sent.
            request.body = std::move(body);
            // A prefix test, so a charset after the type is accepted. The fields are added behind
            // the query's values of the same name, which lets requestFrom() keep the body's.
            if (request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
                for (auto& [name, value] : formFields(request.body)) request.params.emplace(name, value);
        }
        serve(in, out);
    });

    const int bound = port == 0 ? http->bind_to_any_port(kLoopback) : (http->bind_to_port(kLoopback, port) ? port : -1);
    // Nothing has been stored yet, so after a failed bind the server still counts as stopped and
    // start() can be tried again.
    if (bound <= 0) return -1;
    failures_.restart();
    port_ = bound;
    http_ = std::move(http);
    // The thread holds a plain pointer, so http_ must stay in place until stop() has joined it.
    listener_ = std::thread([server = http_.get()] { server->listen_after_bind(); });
    // A stop() before the listener runs would not reach it and the join would wait for ever.
    while (!http_->is_running()) std::this_thread::yield();
    return bound;
}

// The order matters: waiting requests are let go first, since the join lasts until the listener's
// threads have finished. port_ is still needed to find the connections, and http_ is destroyed
// only after the join. Must not be called from a handler, which would wait for itself.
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

// Reads the atomic port without lifecycle_, so it does not block during stop() and stays true
// until that has finished.
bool Server::running() const {
    return port_ > 0;
}

int Server::port() const {
    return port_;
}

// Useful only while running; otherwise the port in it is -1.
std::string Server::baseUrl() const {
    return std::string("http://") + kLoopback + ":" + std::to_string(port_.load());
}

bool Server::handle(const std::string& path, const std::string& m, Handler handler) {
    std::lock_guard lock(mutex_);
    if (m.empty() && handlers_.count({path, m})) {
        refusedPages_.push_back(path);
        return false;
    }
    // A wrapping servlet calls handler() and then handle(), so its replacement is not reported.
    // The mark is erased after one use: a further registration must ask again or it is listed.
    if (handlers_.count({path, m}) && !askedFor_.count({path, m})) shadowedMethods_.push_back(path + " " + m);
    askedFor_.erase({path, m});
    handlers_[{path, m}] = std::move(handler);
    // From now on route() refuses an unknown method at this path instead of looking for a file.
    servletPaths_.insert(path);
    return true;
}

// Bypasses the page refusal and leaves the shadowed list alone, as this replacement is intended.
void Server::replace(const std::string& path, const std::string& m, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{path, m}] = std::move(handler);
    servletPaths_.insert(path);
}

void Server::setGuard(Guard guard) {
    std::lock_guard lock(mutex_);
    guard_ = std::move(guard);
}

std::vector<std::string> Server::refusedPages() const {
    std::lock_guard lock(mutex_);
    return refusedPages_;
}

std::vector<std::string> Server::shadowedMethods() const {
    std::lock_guard lock(mutex_);
    return shadowedMethods_;
}

Server::Handler Server::handler(const std::string& path, const std::string& m) const {
    std::lock_guard lock(mutex_);
    auto it = handlers_.find({path, m});
    if (it == handlers_.end()) return Handler();
    // Noted only when a handler was found; handle() reads the mark to tell wrapping from
    // shadowing.
    askedFor_.insert({path, m});
    return it->second;
}

bool Server::isServlet(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return servletPaths_.count(path) > 0;
}

void Server::setFailure(const std::string& path, const std::string& m, const Failure& failure) {
    failures_.set(path, m, failure);
}

void Server::clearFailure(const std::string& path, const std::string& m) {
    failures_.clear(path, m);
}

void Server::clearFailures() {
    failures_.clearAll();
}

void Server::releaseHung() {
    failures_.release();
}

int Server::hungCount() const {
    return failures_.hungCount();
}

std::vector<Request> Server::requests() const {
    return log_.all();
}

std::vector<Request> Server::requestsFor(const std::string& path, const std::string& m) const {
    return log_.matching(path, m);
}

void Server::clearLog() {
    log_.clear();
}

// Delay and Hang wait before route(), so the handler's effects come late too; HoldAnswer runs the
// handler first. Called directly, without the listener, Drop yields a 500 and Trickle the whole
// body at once.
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
            case Failure::Kind::HoldAnswer: {
                // Done already; only the answer waits.
                Reply reply = route(request);
                failures_.waitReleased();
                return reply;
            }
            case Failure::Kind::Drop:  // needs the socket; the listener plays it
                return Reply::text("", 500);
            // Status 200 on purpose: a client that checks only the status goes on to parse HTML.
            case Failure::Kind::NonJson:
                return Reply::text("<html><body>Service Temporarily Unavailable</body></html>", 200,
                                   "text/html;charset=UTF-8");
            case Failure::Kind::ServerError:
                return Reply::text("Internal Server Error", 500);
            case Failure::Kind::Refuse:
                return Reply::failure(failure->reason.empty() ? "服务暂时不可用" : failure->reason);
            // Here the reason is the complete body, sent as JSON without being checked.
            case Failure::Kind::Body:
                return Reply::text(failure->reason, 200, "application/json;charset=UTF-8");
            case Failure::Kind::Trickle:  // the listener plays it while writing the body
                break;
        }
    }
    return route(request);
}

Reply Server::route(const Request& request) const {
    Handler handler;
    Guard guard;
    bool servlet = false;
    {
        // Handler and guard are copied under the lock and called after it, so a handler can
        // register or look up others without deadlock, and a slow one does not hold up other
        // requests.
        std::lock_guard lock(mutex_);
        auto it = handlers_.find({request.path, request.param("m")});
        if (it != handlers_.end()) handler = it->second;
        servlet = servletPaths_.count(request.path) > 0;
        guard = guard_;
    }
    if (handler) {
        try {
            // Inside the try, so a std::exception from the guard also becomes a 500. Static files
            // and unknown methods never reach the guard.
            if (guard)
                if (auto refusal = guard(request)) return *refusal;
            return handler(request);
        } catch (const std::exception&) {
            return Reply::text("Internal Server Error", 500);
        }
    }
    if (servlet) return Reply::failure("不支持的方法: " + request.param("m"));
    return files_.serve(request);
}

}  // namespace standin
