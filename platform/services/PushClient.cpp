/*
 * Records what the application hands to the push client and answers channel bindings from preset
 * values. One process-wide instance holds all the state, and each method that touches it locks the
 * same mutex, because binding callbacks run on threads of their own. Setters and recorders write
 * under that lock, getters return copies, and a bind takes a snapshot before its thread starts.
 * Since the instance outlives a single test, reset() is what separates one test's records from the
 * next.
 */
#include "platform/services/PushClient.h"

#include "platform/foundation/BackgroundThreads.h"

namespace platform {

PushClient& PushClient::shared() {
    static PushClient client;
    return client;
}

// Repeats the header's member initialisers by hand, so a field added there needs a line here too.
// A bind already under way keeps its own copies and still answers.
void PushClient::reset() {
    std::lock_guard guard(mutex_);
    setUp_ = false;
    facility_ = true;
    bindingFails_ = false;
    apiKey_.clear();
    launchOptions_ = nlohmann::json::object();
    appId_ = "paperlark-push";
    userId_ = "7001";
    channelId_ = "3301";
    tokens_.clear();
    received_.clear();
    binds_ = unbinds_ = 0;
}

void PushClient::setupWithApiKey(const std::string& apiKey, const nlohmann::json& launchOptions) {
    std::lock_guard guard(mutex_);
    setUp_ = true;
    apiKey_ = apiKey;
    // Null, an array or a plain value is stored as {}, so launchOptions() yields an object in
    // every case.
    launchOptions_ = launchOptions.is_object() ? launchOptions : nlohmann::json::object();
}

void PushClient::registerDeviceToken(const std::string& token) {
    std::lock_guard guard(mutex_);
    tokens_.push_back(token);
}

bool PushClient::hasPushFacility() const {
    std::lock_guard guard(mutex_);
    return setUp_ && facility_;
}

void PushClient::bindChannel(BindSuccess success, BindFailure failure) {
    std::string appId, userId, channelId;
    bool fails;
    {
        std::lock_guard guard(mutex_);
        // Counts requests, so a bind that ends in failure is included.
        ++binds_;
        appId = appId_;
        userId = userId_;
        channelId = channelId_;
        fails = bindingFails_;
    }
    // The closure owns its copies, so it runs without the lock: a callback may call back into this
    // client, and a later setBindingIds() leaves this answer unchanged. An empty callback is
    // skipped.
    auto bind = [fails, appId, userId, channelId, success = std::move(success), failure = std::move(failure)] {
        if (fails) {
            if (failure) failure("binding refused");
        } else if (success) {
            success(appId, userId, channelId);
        }
    };
    detachThread("push-bind", std::move(bind));
}

void PushClient::unbindChannel() {
    std::lock_guard guard(mutex_);
    ++unbinds_;
}

void PushClient::handleNotification(const nlohmann::json& payload) {
    std::lock_guard guard(mutex_);
    received_.push_back(payload);
}

void PushClient::setPushFacilityAvailable(bool available) {
    std::lock_guard guard(mutex_);
    facility_ = available;
}

void PushClient::setBindingIds(std::string appId, std::string userId, std::string channelId) {
    std::lock_guard guard(mutex_);
    appId_ = std::move(appId);
    userId_ = std::move(userId);
    channelId_ = std::move(channelId);
}

void PushClient::setBindingFails(bool fails) {
    std::lock_guard guard(mutex_);
    bindingFails_ = fails;
}

std::string PushClient::apiKey() const {
    std::lock_guard guard(mutex_);
    return apiKey_;
}

nlohmann::json PushClient::launchOptions() const {
    std::lock_guard guard(mutex_);
    return launchOptions_;
}

std::vector<std::string> PushClient::deviceTokens() const {
    std::lock_guard guard(mutex_);
    return tokens_;
}

std::vector<nlohmann::json> PushClient::receivedNotifications() const {
    std::lock_guard guard(mutex_);
    return received_;
}

int PushClient::bindCount() const {
    std::lock_guard guard(mutex_);
    return binds_;
}

int PushClient::unbindCount() const {
    std::lock_guard guard(mutex_);
    return unbinds_;
}

}  // namespace platform
