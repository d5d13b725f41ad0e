/*
 * Changes how the running server behaves, through requests to the control path or a rule given as
 * text. Both routes build a failure with the same parser and put its target through the same check
 * before the server stores it, so a mode or limit changed there changes for both. The other
 * requests pass straight on to the server.
 */
#include "stand-in/servlets/ControlServlet.h"

#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/StoreLookupServlet.h"

#include <cstdlib>
#include <optional>

namespace standin {
namespace {

// The limit itself is accepted: 3600 passes, 3600.5 does not.
constexpr double kMaxDelaySeconds = 3600;

// Gives nullopt for an unknown mode or a bad number of seconds, which callers must turn into a
// refusal. Modes that take no argument ignore the one they are given.
std::optional<Failure> failureFrom(const std::string& mode, const std::string& argument) {
    const auto kind = Failure::kindNamed(mode);
    if (!kind) return std::nullopt;
    Failure failure{*kind, 0, {}};
    if (*kind == Failure::Kind::Delay || *kind == Failure::Kind::Trickle) {
        char* end = nullptr;
        // strtod stops at the first character it cannot use: "2.5s" leaves end on the "s" and is
        // refused, "2.5" leaves it on the terminator. The range test below is a negated "within
        // bounds" so that "nan", which strtod parses, fails it too.
        failure.seconds = std::strtod(argument.c_str(), &end);
        // Bounded, so that no wait outlives a test run or overflows the clock.
        if (argument.empty() || *end != '\0' || !(failure.seconds >= 0 && failure.seconds <= kMaxDelaySeconds))
            return std::nullopt;
    }
    if (*kind == Failure::Kind::Refuse || *kind == Failure::Kind::Body) failure.reason = argument;
    return failure;
}

// A failure on the control endpoint itself would leave nothing able to lift it.
bool isTarget(const std::string& target) {
    // The empty test has to come first, since front() on an empty string is undefined.
    return !target.empty() && target.front() == '/' && target != paths::kControl;
}

}  // namespace

void ControlServlet::install(Server& server) {
    const std::string path = paths::kControl;
    // The server owns these handlers, so it outlives every call of them.
    Server* self = &server;
    server.handle(path, "setFailure", [self](const Request& request) {
        const std::string mode = request.param("mode");
        // The mode decides which parameter carries the argument: mode "trickle" with seconds "2"
        // passes "2" on, mode "body" passes the text of "body".
        const auto failure = failureFrom(mode, request.param(mode == "delay" || mode == "trickle" ? "seconds"
                                                             : mode == "body"                     ? "body"
                                                                                                  : "reason"));
        const std::string target = request.param("targetPath");
        // Both checks come before the server is touched, so a refused request leaves the failures
        // already set as they were.
        if (!failure || !isTarget(target)) return Reply::failure("参数错误");
        self->setFailure(target, request.param("targetM"), *failure);
        return Reply::success(nullptr);
    });
    server.handle(path, "clearFailures", [self](const Request&) {
        self->clearFailures();
        return Reply::success(nullptr);
    });
    server.handle(path, "release", [self](const Request&) {
        self->releaseHung();
        return Reply::success(nullptr);
    });
    server.handle(path, "ignoreRange", [self](const Request& request) {
        // Any value but "1", a missing one included, turns the setting off.
        self->setIgnoreRange(request.param("value") == "1");
        return Reply::success(nullptr);
    });
    server.handle(path, "setStoreVersion", [self](const Request& request) {
        const std::string version = request.param("version");
        if (version.empty()) return Reply::failure("参数错误");
        // This runs inside one of the server's own handlers, so installing has to work while a
        // request is being served.
        StoreLookupServlet::install(*self, version);
        return Reply::success(nullptr);
    });
    server.handle(path, "clearLog", [self](const Request&) {
        self->clearLog();
        return Reply::success(nullptr);
    });
}

bool ControlServlet::applyFailureRule(Server& server, const std::string& rule) {
    const auto equals = rule.find('=');
    if (equals == std::string::npos) return false;
    // "/a/b#getX=delay:2" comes apart as target "/a/b", m "getX", mode "delay" and argument "2".
    // The split is at the first "=", so an argument may hold more of them but the path may not.
    std::string target = rule.substr(0, equals);
    const std::string action = rule.substr(equals + 1);
    std::string m;
    if (const auto hash = target.find('#'); hash != std::string::npos) {
        m = target.substr(hash + 1);
        target.resize(hash);
    }
    if (!isTarget(target)) return false;
    const auto colon = action.find(':');
    // Without a colon, substr(0, npos) takes the whole action as the mode and the argument is
    // empty, which "delay" refuses. A later colon stays in the argument.
    const auto failure =
        failureFrom(action.substr(0, colon), colon == std::string::npos ? "" : action.substr(colon + 1));
    if (!failure) return false;
    server.setFailure(target, m, *failure);
    return true;
}

}  // namespace standin
