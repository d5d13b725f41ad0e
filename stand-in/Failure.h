#pragma once

#include <optional>
#include <string>

namespace standin {

// A failure the stand-in plays instead of (or before) the normal answer of one method or file.
struct Failure {
    enum class Kind {
        Delay,        // wait `seconds` of real time, then answer normally
        Hang,         // wait until released (or the server stops), then answer normally
        Drop,         // close the connection without any reply
        NonJson,      // answer 200 with a body that is not JSON
        ServerError,  // answer HTTP 500
        Refuse,       // answer the envelope with result false and `reason`
        Body,         // answer 200 with `reason` as the whole body (a broken or hostile reply)
        Trickle,      // answer normally, the body in eight pieces `seconds` of real time apart (a slow line)
        HoldAnswer,   // act on the request at once, hold its answer until released (or the server stops)
    };
    Kind kind = Kind::Refuse;
    double seconds = 0;
    std::string reason;

    static Failure delay(double seconds) { return {Kind::Delay, seconds, {}}; }
    static Failure hang() { return {Kind::Hang, 0, {}}; }
    static Failure holdAnswer() { return {Kind::HoldAnswer, 0, {}}; }
    static Failure drop() { return {Kind::Drop, 0, {}}; }
    static Failure nonJson() { return {Kind::NonJson, 0, {}}; }
    static Failure serverError() { return {Kind::ServerError, 0, {}}; }
    static Failure refuse(const std::string& reason) { return {Kind::Refuse, 0, reason}; }
    static Failure body(const std::string& text) { return {Kind::Body, 0, text}; }
    static Failure trickle(double seconds) { return {Kind::Trickle, seconds, {}}; }
    static constexpr int kTricklePieces = 8;

    // Names used on the command line and by the control servlet: "delay", "hang", "holdanswer", "drop",
    // "nonjson", "500", "refuse", "body", "trickle".
    static std::optional<Kind> kindNamed(const std::string& name);
};

}  // namespace standin
