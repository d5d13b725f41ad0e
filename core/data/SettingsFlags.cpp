/*
 * Keeps user settings at two levels. The stored flags pass through flag and setFlag, or go
 * straight to ApplicationConfig where a toggle must read and write in one step or a missing file
 * matters. The later members live in the object itself, take no lock, and start from their
 * defaults in a new object. The keys "isGetMessage" and "isgetMessage" differ only in case and are
 * two separate settings, each with its own reader.
 */
#include "core/data/SettingsFlags.h"

#include "core/data/ApplicationConfig.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using platform::Json;

namespace {
bool flag(const std::string& key) {
    return ApplicationConfig::boolValue(key);
}
// The last argument lets the write create a missing settings file. setBrightness passes false
// instead, so it stores nothing until the file exists.
void setFlag(const std::string& key, bool value) {
    ApplicationConfig::set(key, value, true);
}
}  // namespace

// --- Stored flags.

void SettingsFlags::writeVersionWith(bool hasNewVersion) {
    setFlag("isHasNewVer", hasNewVersion);
}
bool SettingsFlags::isHaveNewVersion() {
    return flag("isHasNewVer");
}
void SettingsFlags::setLoadImageOn3GWith(bool wifiOnly) {
    setFlag("isLoadImgOn3G", wifiOnly);
}
bool SettingsFlags::isLoadImageOn3G() {
    return flag("isLoadImgOn3G");
}
void SettingsFlags::setGetMessageWith(bool messagesOff) {
    setFlag("isGetMessage", messagesOff);
}
bool SettingsFlags::isGetMessage() {
    return flag("isGetMessage");
}

void SettingsFlags::setgetMessage() {
    ApplicationConfig::update(
        [](Json& dictionary) {
            // A missing key counts as off, so the first toggle turns it on: no key gives "1", the
            // next call gives "0", the one after "1" again.
            const bool has = dictionary.contains("isgetMessage");
            const bool now = has ? !platform::jsonBool(dictionary, "isgetMessage") : true;
            // Stored as text, where setFlag stores a boolean, so readers of this key must accept
            // both forms of value.
            dictionary["isgetMessage"] = now ? "1" : "0";
        },
        true);
    // The flag is read back after the update rather than carried out of the lambda, so the push
    // registration follows what the settings hold.
    if (getMessage()) {
        platform::PushClient::shared().bindChannel([](const std::string&, const std::string&, const std::string&) {},
                                                   [](const std::string&) {});
        platform::Application::shared().registerForRemoteNotificationTypes(
            platform::RemoteNotificationAlert | platform::RemoteNotificationBadge | platform::RemoteNotificationSound);
    } else {
        platform::PushClient::shared().unbindChannel();
        platform::Application::shared().unregisterForRemoteNotifications();
    }
}

bool SettingsFlags::getMessage() {
    return flag("isgetMessage");
}

void SettingsFlags::setBrightness(const std::string& key) {
    ApplicationConfig::set(key, static_cast<double>(platform::Screen::main().brightness()), false);
}

// -1 means there is no settings file at all. A stored 0 and a missing key both come back as 0 and
// can't be told apart.
double SettingsFlags::getBrightness(const std::string& key) {
    const auto contents = ApplicationConfig::read();
    if (contents.state == ApplicationConfig::State::Missing) return -1;
    return platform::jsonDouble(contents.dictionary, key);
}

bool SettingsFlags::isSpecialtySuccess() {
    return flag("isSprcialty");
}

// --- Memory flags and values.

namespace {
constexpr const char* kMemoryFlags = "the memory flags";
}

void SettingsFlags::setWarnIsNotConnected(bool shown) {
    platform::assertMainThread(kMemoryFlags);
    isNotConnectWarn_ = shown;
}

bool SettingsFlags::warnIsNotConnected() {
    platform::assertMainThread(kMemoryFlags);
    return isNotConnectWarn_;
}

bool SettingsFlags::hasCycleContentHelp() {
    platform::assertMainThread(kMemoryFlags);
    return cycleContentHelpFlag_;
}

void SettingsFlags::setCycleContentHelp(bool flag) {
    platform::assertMainThread(kMemoryFlags);
    cycleContentHelpFlag_ = flag;
}

// Anything but an array is replaced by an empty one, so readers can rely on getting an array.
void SettingsFlags::setLiteratureIdArray(const Json& list) {
    platform::assertMainThread(kMemoryFlags);
    literatureIdArray_ = list.is_array() ? list : Json::array();
}

Json SettingsFlags::literatureIdArray() {
    platform::assertMainThread(kMemoryFlags);
    return literatureIdArray_;
}

void SettingsFlags::setJournalCurrentSeg(long long index) {
    platform::assertMainThread(kMemoryFlags);
    currentJournalSegIndex_ = index;
}

// 0 stands for "not chosen yet". The first read replaces it with 2 in the field itself, so setting
// 0 has the same effect as resetting to 2.
long long SettingsFlags::journalCurrentSeg() {
    platform::assertMainThread(kMemoryFlags);
    if (currentJournalSegIndex_ == 0) currentJournalSegIndex_ = 2;
    return currentJournalSegIndex_;
}

bool SettingsFlags::isSKNULL() {
    return isSKNULL_;
}

platform::UserDefaults& SettingsFlags::userDefaults() {
    return platform::UserDefaults::standard();
}

}  // namespace paperlark
