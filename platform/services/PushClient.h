#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// The outside push client, as a recording stand-in: it keeps what the application handed it (API key,
// launch options, device token, received messages) and answers a channel binding with the ids tests
// set. A binding answers on a background thread of its own, as the real client does.
class PushClient {
public:
    using BindSuccess =
        std::function<void(const std::string& appId, const std::string& userId, const std::string& channelId)>;
    using BindFailure = std::function<void(const std::string& error)>;

    static PushClient& shared();
    void reset();

    void setupWithApiKey(const std::string& apiKey, const nlohmann::json& launchOptions);
    void registerDeviceToken(const std::string& token);
    // Whether the push facility is there (the client was set up and tests did not switch it off).
    bool hasPushFacility() const;
    void bindChannel(BindSuccess success, BindFailure failure);
    void unbindChannel();
    void handleNotification(const nlohmann::json& payload);

    // Tests.
    void setPushFacilityAvailable(bool available);
    void setBindingIds(std::string appId, std::string userId, std::string channelId);
    void setBindingFails(bool fails);
    std::string apiKey() const;
    nlohmann::json launchOptions() const;
    std::vector<std::string> deviceTokens() const;
    std::vector<nlohmann::json> receivedNotifications() const;
    int bindCount() const;
    int unbindCount() const;

private:
    PushClient() = default;

    mutable std::mutex mutex_;
    bool setUp_ = false;
    bool facility_ = true;
    bool bindingFails_ = false;
    std::string apiKey_;
    nlohmann::json launchOptions_ = nlohmann::json::object();
    std::string appId_ = "paperlark-push", userId_ = "7001", channelId_ = "3301";
    std::vector<std::string> tokens_;
    std::vector<nlohmann::json> received_;
    int binds_ = 0, unbinds_ = 0;
};

}  // namespace platform
