#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

using nlohmann::json;

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    return defaults;
}

void UserDefaults::reset() {
    auto& defaults = standard();
    std::lock_guard lock(defaults.mutex_);
    defaults.values_.reset();
    defaults.dirty_ = false;
}

std::string UserDefaults::path() {
    return Sandbox::preferences() + "/" + Sandbox::safeFileName(Bundle::main().bundleIdentifier() + ".plist");
}

json& UserDefaults::values() {
    if (!values_) values_ = PropertyList::readObject(path());
    return *values_;
}

// Written by the writer thread, durably, in the order of the changes; reading the file meanwhile
// gives the values queued.
bool UserDefaults::save() {
    dirty_ = !PropertyList::writeLater(path(), values());
    return !dirty_;
}

json UserDefaults::get(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto& all = values();
    auto it = all.find(key);
    return it == all.end() ? json() : *it;
}

bool UserDefaults::contains(const std::string& key) {
    std::lock_guard lock(mutex_);
    return values().contains(key);
}

std::string UserDefaults::string(const std::string& key) {
    json value = get(key);
    return value.is_string() ? value.get<std::string>() : std::string();
}

bool UserDefaults::boolean(const std::string& key) {
    json value = get(key);
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    return false;
}

std::int64_t UserDefaults::integer(const std::string& key) {
    json value = get(key);
    if (value.is_number_integer()) return value.get<std::int64_t>();
    // Clamped: a real beyond the integer range (a damaged file) must not overflow the cast.
    if (value.is_number_float()) return jsonIntValue(value);
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    return 0;
}

json UserDefaults::dictionary() {
    std::lock_guard lock(mutex_);
    return values();
}

void UserDefaults::set(const std::string& key, const json& value) {
    if (value.is_null()) {
        remove(key);
        return;
    }
    // A value too deep to write would make every later save of the defaults fail: keep the old one.
    json stored = PropertyList::withoutNulls(value);
    if (stored.is_null()) return;
    std::lock_guard lock(mutex_);
    values()[key] = std::move(stored);
    save();
}

void UserDefaults::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (values().erase(key) > 0) save();
}

bool UserDefaults::synchronize() {
    refuseOnMainThread("waiting for the disk writer");
    std::lock_guard lock(mutex_);
    const bool saved = dirty_ ? save() : true;
    CacheFiles::settle(path());
    return saved;
}

}  // namespace platform
