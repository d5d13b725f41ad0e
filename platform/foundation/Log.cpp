#include "platform/foundation/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/foundation/Regex.h"
#include "platform/foundation/Text.h"

namespace platform {

namespace {

// Names whose values never reach a log, in any letter case, when not part of a longer name.
constexpr std::string_view kKeys =
    "sessionKey|password|pwd|userpassword|newpassword|oldpassword|oldUserPassword|newUserPassword|code|checkcode|"
    "verifycode|verification|InvitationCode|deviceInfo";

// Not part of a longer name: no letter or digit before it, unless that is the end of a percent-escape
// ("%26sessionKey" inside an encoded query).
constexpr std::string_view kKeyStart = "(?:(?<![A-Za-z0-9])|(?<=%[0-9A-Fa-f]{2}))";

// $1 quote around the key (matched again after it), $2 key, $3 separator, $4 quote opening the value.
const Regex& assignmentPattern() {
    // key=value: a bare value runs to "&", white space or a quote.
    static const Regex regex(std::string(kKeyStart) + "([\"']?)(" + std::string(kKeys) +
                                 ")\\1(\\s*=\\s*)(?:(\")(?:[^\"\\\\]|\\\\.)*\"|[^&\\s\"']+)",
                             true);
    return regex;
}

const Regex& colonPattern() {
    // "key": value and key: value: a bare value runs to white space, a separator or a closing bracket.
    static const Regex regex(std::string(kKeyStart) + "([\"']?)(" + std::string(kKeys) +
                                 ")\\1(\\s*:\\s*)(?:(\")(?:[^\"\\\\]|\\\\.)*\"|[^\\s\"',;&}\\]]+)",
                             true);
    return regex;
}

const Regex& encodedPattern() {
    // The same pairs percent-encoded (a query or a log inside a query): key%3Dvalue, %22key%22%3A%22value%22.
    // A value runs to the next encoded separator, quote or space, or to a plain one.
    static const Regex regex(std::string(kKeyStart) + "((?:%22)?)(" + std::string(kKeys) +
                                 ")\\1((?:%20|\\+)*%3[ADad](?:%20|\\+)*)((?:%22)?)"
                                 "(?:(?!%2[26Cc]|%7[Dd]|%5[Dd]|%20|%0[AaDd])[^&\\s\"'+])+",
                             true);
    return regex;
}

struct State {
    std::mutex mutex;
    std::vector<std::string> secrets;  // longest first, so a secret inside another is not left half shown
    std::vector<std::string> captured;
    bool echo = true;
    bool capturing = false;
};

State& state() {
    static State s;
    return s;
}

void addSecretLocked(State& s, std::string text) {
    if (text.empty() || std::find(s.secrets.begin(), s.secrets.end(), text) != s.secrets.end()) return;
    s.secrets.push_back(std::move(text));
    std::stable_sort(s.secrets.begin(), s.secrets.end(),
                     [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

}  // namespace

std::string Log::mask(std::string_view text) {
    std::vector<std::string> secrets;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        secrets = s.secrets;
    }
    std::string out(text);
    for (const auto& secret : secrets) out = replaceAll(out, secret, "***");
    out = assignmentPattern().replaceAll(out, "$1$2$1$3$4***$4");
    out = colonPattern().replaceAll(out, "$1$2$1$3$4***$4");
    out = encodedPattern().replaceAll(out, "$1$2$1$3$4***");
    return out;
}

void Log::line(std::string_view text) {
    std::string masked = mask(text);
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fwrite(masked.data(), 1, masked.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.capturing) s.captured.push_back(std::move(masked));
}

void Log::addSecret(std::string_view secret) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    addSecretLocked(s, std::string(secret));
    addSecretLocked(s, percentEscape(secret));
}

void Log::setEchoToStderr(bool echo) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::setCapturing(bool capturing) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.capturing = capturing;
}

std::vector<std::string> Log::captured() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.captured;
}

void Log::clearCaptured() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.captured.clear();
}

void Log::reset() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.secrets.clear();
    s.captured.clear();
    s.echo = true;
    s.capturing = false;
}

}  // namespace platform
