#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace platform {

// Date formatting and parsing with ICU patterns ("yyyy-MM-dd HH:mm:ss", "MM-dd HH:mm", ...) in the
// en_US_POSIX locale. Times are seconds since 1970. The zone is the local one unless a zone id such as
// "Asia/Shanghai" or "UTC" is given. Safe to share between threads.
class DateFormat {
public:
    explicit DateFormat(std::string_view pattern, std::string_view timeZoneId = {});
    ~DateFormat();
    DateFormat(const DateFormat&) = delete;
    DateFormat& operator=(const DateFormat&) = delete;

    bool isValid() const { return format_ != nullptr; }
    std::string stringFromDate(double secondsSince1970) const;
    // The whole text must match the pattern; nullopt otherwise.
    std::optional<double> dateFromString(std::string_view text) const;
    // "Now" on the main loop's wall clock, so tests can move it.
    std::string stringFromNow() const;

    static double now();

    // Makes a formatter on a background thread now: the first formatter of a process reads the local
    // zone and the locale's calendar data, which the later ones find ready.
    static void prepareInBackground();

private:
    std::unique_ptr<icu::SimpleDateFormat> format_;
    mutable std::mutex mutex_;
};

}  // namespace platform
