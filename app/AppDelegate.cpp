#include "app/AppDelegate.h"
#include "app/AppNavigator.h"

#include "app/UserCentreBridge.h"
#include "core/data/ApplicationConfig.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using platform::Json;

namespace {

std::mutex slotMutex;
std::shared_ptr<AppDelegate> delegateSlot;
std::shared_ptr<AppDelegate> instanceSlot;

// A login key shorter than this is not taken over from an older install's settings file.
constexpr std::size_t kMinTakeOverKeyLength = 11;

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::init() {
    std::shared_ptr<AppDelegate> delegate(new AppDelegate());
    {
        std::lock_guard guard(slotMutex);
        delegateSlot = delegate;
        instanceSlot = delegate;
    }
    setSharedShare(delegate);
    AppNavigator::install();
    return delegate;
}

void AppDelegate::resetShared() {
    std::shared_ptr<AppDelegate> previous;
    {
        std::lock_guard guard(slotMutex);
        previous = std::move(delegateSlot);
        instanceSlot.reset();
    }
    setSharedShare(nullptr);
    ViewEnvironment::reset();
    Navigator::setShared(nullptr);
    ScreenRegistry::reset();
    // A request of the old delegate must not outlive it (it keeps itself alive while it runs).
    if (previous) previous->cancelFavoritesRequest();
}

std::shared_ptr<AppDelegate> sharedAppDelegate() {
    {
        std::lock_guard guard(slotMutex);
        if (delegateSlot) return delegateSlot;
    }
    return AppDelegate::init();
}

std::shared_ptr<AppDelegate> appDelegateInstance() {
    {
        std::lock_guard guard(slotMutex);
        if (instanceSlot) return instanceSlot;
    }
    return sharedAppDelegate();
}

// --- Login state and user fields.

std::string AppDelegate::getSessionKey() {
    auto key = UserCentreBridge::shared()->getSessionKey();
    return key && !key->empty() ? *key : std::string("null");
}

void AppDelegate::setLogin() {
    ApplicationConfig::set("isLogin", 1, true);
    // The binding is a blocking request: it runs on a thread of its own, never on the main loop.
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    platform::detachThread("push-binding", [weak] {
        if (auto self = weak.lock()) self->bingUserData();
    });
}

bool AppDelegate::isLogin() {
    const bool isNew = UserCentreBridge::shared()->isLogin();
    const auto contents = ApplicationConfig::read();
    const bool isOld = platform::jsonBool(contents.dictionary, "isLogin");
    if (isNew && isOld) {
        ApplicationConfig::update(
            [](Json& dictionary) {
                dictionary.erase("isLogin");
                dictionary.erase("sessionKey");
            },
            false);
        return true;
    }
    if (isNew) return true;
    if (!isOld) return false;
    // A login made by an older version: its key moves to the protected store and leaves the file at
    // once (a key too short to be usable is dropped too, rather than kept in clear).
    if (contents.dictionary.contains("sessionKey")) {
        const auto key = platform::jsonText(contents.dictionary, "sessionKey");
        if (key && key->size() >= kMinTakeOverKeyLength) UserCentreBridge::shared()->setSessionKey(*key);
        ApplicationConfig::set("sessionKey", nullptr, false);
    }
    return true;
}

void AppDelegate::logout() {
    ApplicationConfig::update(
        [](Json& dictionary) {
            for (const char* key : {"isLogin", "sessionKey", "UserStatus", "userID"}) dictionary.erase(key);
        },
        false);
    UserCentreBridge::shared()->getLogoutSessionKey();
    loadFavoriteData();
}

long long AppDelegate::getUserStatus() { return UserCentreBridge::shared()->getUserStatus(); }
long long AppDelegate::getUserType() { return UserCentreBridge::shared()->getUserType(); }
bool AppDelegate::isCanSSO() { return UserCentreBridge::shared()->isCanSSO(); }
std::optional<std::string> AppDelegate::getUserID() { return UserCentreBridge::shared()->getUserID(); }
std::optional<std::string> AppDelegate::getUserName() { return UserCentreBridge::shared()->getUserName(); }
std::optional<std::string> AppDelegate::getUserEmail() { return UserCentreBridge::shared()->getUserEmail(); }
std::optional<std::string> AppDelegate::getUserMobile() { return UserCentreBridge::shared()->getUserMobile(); }
std::optional<std::string> AppDelegate::getUserTrueName() { return UserCentreBridge::shared()->getUserTrueName(); }
std::optional<std::string> AppDelegate::getUserHospitalOrUniversity() {
    return UserCentreBridge::shared()->getUserHospitalOrUniversity();
}

// --- Network and screen.

bool AppDelegate::isConnect() { return platform::Reachability::shared().isReachable(); }

bool AppDelegate::isWiFiConnect() {
    if (!isLoadImageOn3G()) return true;
    return platform::Reachability::shared().isViaWiFi() && isConnect();
}

bool AppDelegate::deviceBoundsForMode(const std::optional<std::pair<int, int>>& pixels) {
    if (!pixels) return true;
    return !(pixels->first == 320 && pixels->second == 640);
}

bool AppDelegate::deviceBounds() {
    const auto& screen = platform::Screen::main();
    if (screen.currentMode() == platform::ScreenMode::None) return deviceBoundsForMode(std::nullopt);
    const auto size = screen.currentModeSize();
    return deviceBoundsForMode(std::make_pair(static_cast<int>(size.width), static_cast<int>(size.height)));
}

// --- Settings flags.

bool AppDelegate::flag(const std::string& key) { return ApplicationConfig::boolValue(key); }
void AppDelegate::setFlag(const std::string& key, bool value) { ApplicationConfig::set(key, value, true); }

void AppDelegate::writeVersionWith(bool hasNewVersion) { setFlag("isHasNewVer", hasNewVersion); }
bool AppDelegate::isHaveNewVersion() { return flag("isHasNewVer"); }
void AppDelegate::setLoadImageOn3GWith(bool wifiOnly) { setFlag("isLoadImgOn3G", wifiOnly); }
bool AppDelegate::isLoadImageOn3G() { return flag("isLoadImgOn3G"); }
void AppDelegate::setGetMessageWith(bool messagesOff) { setFlag("isGetMessage", messagesOff); }
bool AppDelegate::isGetMessage() { return flag("isGetMessage"); }

void AppDelegate::setBrightness(const std::string& key) {
    ApplicationConfig::set(key, static_cast<double>(platform::Screen::main().brightness()), false);
}

double AppDelegate::getBrightness(const std::string& key) {
    const auto contents = ApplicationConfig::read();
    if (contents.state == ApplicationConfig::State::Missing) return -1;
    return platform::jsonDouble(contents.dictionary, key);
}

bool AppDelegate::isSpecialtySuccess() { return flag("isSprcialty"); }

void AppDelegate::setgetMessage() {
    ApplicationConfig::update(
        [](Json& dictionary) {
            const bool has = dictionary.contains("isgetMessage");
            const bool now = has ? !platform::jsonBool(dictionary, "isgetMessage") : true;
            dictionary["isgetMessage"] = now ? "1" : "0";
        },
        true);
    // Binding or unbinding the push channel joins here with the push messages.
}

bool AppDelegate::getMessage() { return flag("isgetMessage"); }

// --- Small memory flags and values.

void AppDelegate::setWarnIsNotConnected(bool shown) {
    std::lock_guard guard(mutex_);
    isNotConnectWarn_ = shown;
}

bool AppDelegate::warnIsNotConnected() {
    std::lock_guard guard(mutex_);
    return isNotConnectWarn_;
}

bool AppDelegate::hasCycleContentHelp() { return cycleContentHelpFlag_; }
void AppDelegate::setCycleContentHelp(bool flag) { cycleContentHelpFlag_ = flag; }

void AppDelegate::setLiteratureIdArray(const Json& list) {
    literatureIdArray_ = list.is_array() ? list : Json::array();
}

Json AppDelegate::literatureIdArray() { return literatureIdArray_; }

void AppDelegate::setJournalCurrentSeg(long long index) { currentJournalSegIndex_ = index; }

long long AppDelegate::journalCurrentSeg() {
    if (currentJournalSegIndex_ == 0) currentJournalSegIndex_ = 2;
    return currentJournalSegIndex_;
}

bool AppDelegate::isSKNULL() { return isSKNULL_; }

platform::UserDefaults& AppDelegate::userDefaults() { return platform::UserDefaults::standard(); }

std::any AppDelegate::netWorkQueue() { return netWorkQueue_; }
void AppDelegate::setNetWorkQueue(std::any queue) { netWorkQueue_ = std::move(queue); }

}  // namespace paperlark
