/*
 * Formats and parses dates through one ICU formatter built in the constructor. When the pattern or
 * the zone is refused the pointer stays null, and formatting then gives an empty string and
 * parsing nullopt. The format and parse calls hold the mutex, because both change the formatter's
 * inner calendar even though the methods are const.
 */
#include "platform/foundation/DateFormat.h"

#include <cmath>

#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/IcuText.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

DateFormat::DateFormat(std::string_view pattern, std::string_view timeZoneId) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status)) return;
    if (!timeZoneId.empty()) {
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toUnicode(timeZoneId)));
        // ICU answers an id it does not know with its unknown zone, which behaves like GMT;
        // without this check a misspelt id would quietly give GMT times.
        if (!zone || *zone == icu::TimeZone::getUnknown()) return;
        format->adoptTimeZone(zone.release());
    }
    // A lenient formatter would roll 2024-02-30 over to 1 March instead of refusing it.
    format->setLenient(false);
    format_ = std::move(format);
}

DateFormat::~DateFormat() = default;

void DateFormat::prepareInBackground() {
    BackgroundThreads::detachReusingThread("date-prepare", [] {
        const DateFormat format("yyyy-MM-dd HH:mm:ss");
        (void)format.stringFromDate(0);
    });
}

std::string DateFormat::stringFromDate(double secondsSince1970) const {
    if (!format_ || !std::isfinite(secondsSince1970)) return {};
    std::lock_guard lock(mutex_);
    icu::UnicodeString text;
    format_->format(static_cast<UDate>(secondsSince1970 * 1000.0), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::optional<double> DateFormat::dateFromString(std::string_view text) const {
    if (!format_) return std::nullopt;
    auto input = toUnicode(text);
    std::lock_guard lock(mutex_);
    icu::ParsePosition position(0);
    UDate date = format_->parse(input, position);
    // Parsing stops where the pattern ends, so the index must be compared with the length to
    // refuse trailing text.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    return date / 1000.0;
}

std::string DateFormat::stringFromNow() const {
    return stringFromDate(now());
}

double DateFormat::now() {
    return RunLoop::main().clock().wallTime();
}

}  // namespace platform
