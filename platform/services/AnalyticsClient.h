#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace platform {

// The outside usage-analytics client, as a recording stand-in: every call is kept, in order, as one
// line ("start KEY POLICY CHANNEL", "checkUpdate", "event ID [LABEL]", "beginPage NAME", "endPage NAME").
class AnalyticsClient {
public:
    static AnalyticsClient& shared();
    void reset();

    void startWithAppkey(const std::string& appKey, int reportPolicy, const std::string& channelId);
    // The client's own new-version check; the stand-in only records it.
    void checkUpdate();
    void event(const std::string& eventId);
    void event(const std::string& eventId, const std::string& label);
    void beginLogPageView(const std::string& pageName);
    void endLogPageView(const std::string& pageName);

    std::vector<std::string> calls() const;
    // Events only, as "ID" or "ID LABEL".
    std::vector<std::string> events() const;

private:
    AnalyticsClient() = default;
    void record(std::string line);

    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

}  // namespace platform
