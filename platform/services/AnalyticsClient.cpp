/*
 * Keeps a process-wide log of analytics calls as text. The reporting methods format one line each
 * and pass it to record(), which appends it under the mutex, so calls from several threads are
 * stored whole and in the order they got the lock. Readers receive copies and can walk them while
 * others go on recording.
 */
#include "platform/services/AnalyticsClient.h"

namespace platform {

AnalyticsClient& AnalyticsClient::shared() {
    static AnalyticsClient client;
    return client;
}

void AnalyticsClient::reset() {
    std::lock_guard guard(mutex_);
    calls_.clear();
}

void AnalyticsClient::record(std::string line) {
    std::lock_guard guard(mutex_);
    calls_.push_back(std::move(line));
}

void AnalyticsClient::startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId) {
    record("start " + appKey + " " + std::to_string(reportPolicy) + " " + channelId);
}

void AnalyticsClient::checkUpdate() {
    record("checkUpdate");
}
void AnalyticsClient::event(const std::string& eventId) {
    record("event " + eventId);
}
void AnalyticsClient::event(const std::string& eventId, const std::string& label) {
    record("event " + eventId + " " + label);
}
void AnalyticsClient::beginLogPageView(const std::string& pageName) {
    record("beginPage " + pageName);
}
void AnalyticsClient::endLogPageView(const std::string& pageName) {
    record("endPage " + pageName);
}

std::vector<std::string> AnalyticsClient::calls() const {
    std::lock_guard guard(mutex_);
    return calls_;
}

std::vector<std::string> AnalyticsClient::events() const {
    std::vector<std::string> out;
    // calls() takes the mutex itself, so it must not be held here: std::mutex cannot be locked
    // twice by one thread. "event tap red" becomes "tap red".
    for (const auto& line : calls())
        if (line.rfind("event ", 0) == 0) out.push_back(line.substr(6));
    return out;
}

}  // namespace platform
