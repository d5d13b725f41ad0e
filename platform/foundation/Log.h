#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Json.h"

namespace platform {

// The system log. Every line is masked before it goes anywhere: values of login keys, passwords, codes
// and device information (in key=value, "key":"value", "key": value and key: value forms) and every
// registered secret become "***". Lines go to stderr and, while capturing is on, to a list tests read.
class Log {
public:
    static void line(std::string_view text);
    static std::string mask(std::string_view text);

    // Text that must never appear in a log, e.g. the cipher password; its percent-escaped form is masked
    // too. Empty text is ignored.
    static void addSecret(std::string_view secret);

    static void setEchoToStderr(bool echo);
    static void setCapturing(bool capturing);
    static std::vector<std::string> captured();
    static void clearCaptured();
    // Forgets secrets and captured lines and restores the defaults (echo on, capturing off).
    static void reset();
};

namespace detail {
inline std::string logText(std::string_view v) {
    return std::string(v);
}
inline std::string logText(const std::string& v) {
    return v;
}
inline std::string logText(const char* v) {
    return v ? std::string(v) : std::string("(null)");
}
inline std::string logText(const Json& v) {
    return formatObject(&v);
}
inline std::string logText(const Json* v) {
    return formatObject(v);
}
inline std::string logText(bool v) {
    return v ? "1" : "0";
}
template <typename T>
requires std::is_arithmetic_v<T> std::string logText(T v) {
    const Json value(v);
    return formatObject(&value);
}
}  // namespace detail

// log("loaded %@ items from %@", count, url): each "%@" takes the next argument's text.
inline void log(std::string_view text) {
    Log::line(text);
}
template <typename... Args>
void log(std::string_view format, const Args&... args) {
    Log::line(formatPlaceholders(format, {detail::logText(args)...}));
}

}  // namespace platform
