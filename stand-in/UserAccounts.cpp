/*
 * Holds accounts, password digests and login keys in maps under one mutex, and mirrors them to a
 * JSON file once keepIn has named one. A key leads to its user through keys_ and to its device
 * through devices_. The device number leads on to the chosen fields and to a sign-on offer, so
 * both outlast a change of key on that device. Methods that change stored data take the lock,
 * alter the maps and then call saveLocked, which counts on the lock being held. Sign-on offers
 * stay in memory and end with the process.
 */
#include "stand-in/UserAccounts.h"

#include <fstream>
#include <system_error>

#include "platform/foundation/Crypto.h"

namespace standin {

using nlohmann::json;

namespace {

// The usertype decides the profile: 200 fills every profile field and gives degree 4, 100 fills
// the university fields and gives degree 3, and 0 leaves them all null. Values that do not apply
// are stored as null, not left out, so every seed has the same members.
json user(long long id, const std::string& name, const std::string& mobile, const std::string& email,
          const std::string& truename, int status, int usertype, int mobileOk, int emailOk) {
    return {{"id", id},
            {"username", name},
            {"mobile", mobile},
            {"email", email},
            {"truename", truename},
            {"status", status},
            {"usertype", usertype},
            {"hospital", usertype == 200 ? json("北京协和医院") : json(nullptr)},
            {"university", usertype == 0 ? json(nullptr) : json("北京大学医学部")},
            {"mediacalspeciality", usertype == 200 ? json(1601) : json(nullptr)},
            {"position", usertype == 200 ? json(3) : json(nullptr)},
            {"universityspeciality", usertype == 0 ? json(nullptr) : json(1)},
            {"degree", usertype == 200   ? json(4)
                       : usertype == 100 ? json(3)
                                         : json(nullptr)},
            {"authenticatemobile", mobileOk},
            {"authenticateemail", emailOk}};
}

}  // namespace

// The seeds go straight into the maps without a save, as no file is named yet. keepIn later lays
// the stored accounts and digests over them.
UserAccounts::UserAccounts() {
    const std::vector<json> seeds = {
        user(kDoctorId, "doctor01", "13800000001", "doctor01@example.com", "张医生", 1, 200, 1, 1),
        user(kStudentId, "student02", "13800000002", "student02@example.com", "李同学", 1, 100, 1, 0),
        user(kNoIdentityId, "newuser03", "13800000003", "", "", -1, 0, 1, 0),
        user(kInactivePhoneId, "phone04", "13800000004", "", "", 0, 0, 0, 0),
        user(kInactiveEmailId, "mail05", "", "mail05@example.com", "", 0, 0, 0, 0),
        user(kUnverifiedPhoneId, "doctor06", "13800000006", "doctor06@example.com", "王医生", 1, 200, 0, 1),
        user(kMailOnlyId, "mail07", "13800000007", "mail07@example.com", "", 0, 0, 0, 1),
    };
    for (const auto& seed : seeds) {
        const long long id = seed["id"].get<long long>();
        accounts_[id] = seed;
        passwords_[id] = platform::sha256Hex(kPassword);
    }
}

// Merges the file into memory: stored entries overwrite those with the same id or key, and the
// others stay, so a seed absent from the file remains. A file that cannot be opened for reading is
// written at once from the current state. The counters are replaced as well, so this belongs
// before the first key is issued.
void UserAccounts::keepIn(const std::filesystem::path& file) {
    std::lock_guard lock(mutex_);
    file_ = file;
    std::ifstream in(file);
    if (!in) return saveLocked();
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object. Memory
    // then stays as it was, and the next saved change writes over the file.
    const json state = json::parse(in, nullptr, false);
    if (!state.is_object()) return;
    try {
        // A section that the file lacks counts as empty and so adds nothing.
        const json accounts = state.value("accounts", json::array());
        const json passwords = state.value("passwords", json::object());
        const json keys = state.value("keys", json::object());
        const json named = state.value("devices", json::object());
        const json chosen = state.value("chosen", json::object());
        for (const auto& account : accounts)
            if (account.is_object() && account.contains("id")) accounts_[account["id"].get<long long>()] = account;
        // Names in a JSON object are strings, so ids are turned back into numbers here. A name
        // that does not begin with a number throws and ends the reading.
        for (const auto& [id, digest] : passwords.items()) passwords_[std::stoll(id)] = digest.get<std::string>();
        for (const auto& [key, entry] : keys.items()) {
            // An entry is a pair of user and device, such as [20001, 3]. One that is too short
            // makes at() throw.
            keys_[key] = entry.at(0).get<long long>();
            devices_[key] = entry.at(1).get<unsigned long long>();
        }
        for (const auto& [identifier, device] : named.items()) named_[identifier] = device.get<unsigned long long>();
        for (const auto& [device, ids] : chosen.items())
            chosen_[std::stoull(device)] = ids.get<std::vector<long long>>();
        // The counters must continue where they stopped: from 0 again, they would repeat earlier
        // key texts and hand out device numbers already in use.
        counter_ = state.value("counter", counter_);
        deviceCounter_ = state.value("deviceCounter", deviceCounter_);
    } catch (const std::exception&) {
        // A damaged file: what was read stands, the rest starts afresh.
    }
}

// Writes the complete state on every call, however small the change. Without a file it does
// nothing, so accounts for which keepIn was never called live in memory alone.
void UserAccounts::saveLocked() const {
    if (file_.empty()) return;
    json state = {{"accounts", json::array()},      {"passwords", json::object()},
                  {"keys", json::object()},         {"devices", named_},
                  {"chosen", json::object()},       {"counter", counter_},
                  {"deviceCounter", deviceCounter_}};
    for (const auto& [id, account] : accounts_) state["accounts"].push_back(account);
    for (const auto& [id, digest] : passwords_) state["passwords"][std::to_string(id)] = digest;
    for (const auto& [device, ids] : chosen_) state["chosen"][std::to_string(device)] = ids;
    for (const auto& [key, user] : keys_) {
        auto device = devices_.find(key);
        state["keys"][key] = json::array({user, device == devices_.end() ? 0ULL : device->second});
    }
    // The state is written beside the target and then renamed over it, so the target is not left
    // half written while the output is being produced. The inner block closes the stream before
    // the rename.
    std::filesystem::path temp = file_;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << state.dump();
        if (!out) return;
    }
    std::error_code error;
    std::filesystem::rename(temp, file_, error);
}

json UserAccounts::account(long long id) const {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(id);
    return it == accounts_.end() ? json() : it->second;
}

// Goes through the accounts by rising id, so the lowest id wins when two share a value. An empty
// login is turned away first, since seeds without a mobile number or e-mail address hold empty
// strings that would match it.
std::optional<long long> UserAccounts::find(const std::string& login) const {
    if (login.empty()) return std::nullopt;
    std::lock_guard lock(mutex_);
    for (const auto& [id, account] : accounts_) {
        for (const char* field : {"mobile", "email", "username"}) {
            if (account[field].is_string() && account[field].get<std::string>() == login) return id;
        }
    }
    return std::nullopt;
}

bool UserAccounts::checkPassword(long long id, const std::string& password) const {
    std::lock_guard lock(mutex_);
    auto it = passwords_.find(id);
    // An unknown id gives the same false as a wrong password.
    return it != passwords_.end() && it->second == platform::sha256Hex(password);
}

void UserAccounts::update(long long id, const json& fields) {
    std::lock_guard lock(mutex_);
    auto it = accounts_.find(id);
    if (it == accounts_.end() || !fields.is_object()) return;
    // Replaces top-level fields whole, even where old and new values are both objects. A null is
    // stored as null and does not remove the field.
    for (const auto& [name, value] : fields.items()) it->second[name] = value;
    saveLocked();
}

void UserAccounts::setPassword(long long id, const std::string& password) {
    std::lock_guard lock(mutex_);
    if (accounts_.count(id)) passwords_[id] = platform::sha256Hex(password);
    saveLocked();
}

long long UserAccounts::add(json fields, const std::string& password) {
    std::lock_guard lock(mutex_);
    // The map is ordered, so its last entry has the highest id: after the seeds alone, the first
    // new account gets 20008.
    const long long id = accounts_.empty() ? 1 : accounts_.rbegin()->first + 1;
    if (!fields.is_object()) fields = json::object();
    // Overwrites any id the caller passed in, because keepIn files accounts under the id inside
    // the object.
    fields["id"] = id;
    accounts_[id] = std::move(fields);
    passwords_[id] = platform::sha256Hex(password);
    saveLocked();
    return id;
}

// The old key's device is looked up before the key is erased, so the new key can stay on it.
// Without a known old key, device remains 0 and a new number is drawn. Numbers start at 1, which
// leaves 0 free to mean none.
std::string UserAccounts::issueKey(long long userId, const std::string& replacing) {
    std::lock_guard lock(mutex_);
    unsigned long long device = 0;
    if (auto it = devices_.find(replacing); !replacing.empty() && it != devices_.end() && keys_.count(replacing))
        device = it->second;
    if (!replacing.empty()) {
        keys_.erase(replacing);
        devices_.erase(replacing);
    }
    if (device == 0) device = ++deviceCounter_;
    // The counter rises with every key made this way, so repeated log-ins of one user get
    // different texts, such as key-1-20001 and then key-2-20001, before hashing.
    const std::string key = platform::md5Hex("key-" + std::to_string(++counter_) + "-" + std::to_string(userId));
    keys_[key] = userId;
    devices_[key] = device;
    saveLocked();
    return key;
}

// Erases nothing, unlike issueKey: both keys then lead to one device and share its chosen fields
// and sign-on offer. An unknown sameDeviceAs gives the new key a new device.
std::string UserAccounts::issueKeyOnDevice(long long userId, const std::string& sameDeviceAs) {
    std::lock_guard lock(mutex_);
    auto it = devices_.find(sameDeviceAs);
    const unsigned long long device = it != devices_.end() ? it->second : ++deviceCounter_;
    const std::string key = platform::md5Hex("key-" + std::to_string(++counter_) + "-" + std::to_string(userId));
    keys_[key] = userId;
    devices_[key] = device;
    saveLocked();
    return key;
}

// The device is sought through the old key, then through the identifier, and is new if neither
// finds one. Just the old key can pass on a user; a match by identifier alone gives a key for user
// 0.
std::string UserAccounts::registerDevice(const std::string& identifier, const std::string& old) {
    std::lock_guard lock(mutex_);
    long long user = 0;
    unsigned long long device = 0;
    if (auto known = keys_.find(old); !old.empty() && known != keys_.end()) {
        user = known->second;
        if (auto it = devices_.find(old); it != devices_.end()) device = it->second;
        keys_.erase(old);
        devices_.erase(old);
    }
    if (device == 0 && !identifier.empty())
        if (auto named = named_.find(identifier); named != named_.end()) device = named->second;
    if (device == 0) device = ++deviceCounter_;
    // An identifier keeps the device it was first given. If it names device 2 while the old key is
    // on device 5, the new key goes on 5 and the identifier still names 2.
    if (!identifier.empty()) named_.try_emplace(identifier, device);
    const std::string key = platform::md5Hex("key-" + std::to_string(++counter_) + "-" + std::to_string(user));
    keys_[key] = user;
    devices_[key] = device;
    saveLocked();
    return key;
}

std::vector<long long> UserAccounts::chosenOnDevice(unsigned long long device) const {
    std::lock_guard lock(mutex_);
    auto it = chosen_.find(device);
    return it == chosen_.end() ? std::vector<long long>() : it->second;
}

void UserAccounts::setChosenOnDevice(unsigned long long device, std::vector<long long> ids) {
    std::lock_guard lock(mutex_);
    // deviceOf gives 0 for an unknown key, so storing under 0 would make all such keys share one
    // choice.
    if (device == 0) return;
    chosen_[device] = std::move(ids);
    saveLocked();
}

void UserAccounts::holdKey(const std::string& key, long long userId) {
    std::lock_guard lock(mutex_);
    if (key.empty()) return;
    keys_[key] = userId;
    // A new device is drawn on each call, so holding the same key again moves it away from what
    // was kept under its former device.
    devices_[key] = ++deviceCounter_;
    saveLocked();
}

// The device number and its chosen fields remain, so registering again with the same identifier
// leads back to them.
void UserAccounts::retireUserKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = keys_.find(key);
    if (it == keys_.end() || it->second == 0) return;
    keys_.erase(it);
    devices_.erase(key);
    saveLocked();
}

bool UserAccounts::knows(const std::string& key) const {
    // A device key counts as known, since an optional holding 0 has a value. No lock is taken
    // here: userOf takes it, and one thread may not lock a std::mutex twice.
    return userOf(key).has_value();
}

std::optional<long long> UserAccounts::userOf(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = keys_.find(key);
    if (it == keys_.end()) return std::nullopt;
    return it->second;
}

unsigned long long UserAccounts::deviceOf(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = devices_.find(key);
    return it == devices_.end() ? 0 : it->second;
}

void UserAccounts::offerSingleSignOn(long long userId) {
    std::lock_guard lock(mutex_);
    sso_ = userId;
}

std::optional<long long> UserAccounts::singleSignOn() const {
    std::lock_guard lock(mutex_);
    return sso_;
}

void UserAccounts::withdrawSingleSignOn() {
    std::lock_guard lock(mutex_);
    sso_.reset();
}

bool UserAccounts::offerSingleSignOnOnDevice(long long userId, const std::string& deviceKey) {
    std::lock_guard lock(mutex_);
    auto device = devices_.find(deviceKey);
    if (device == devices_.end() || !accounts_.count(userId)) return false;
    // Filed under the device and not the key, so the offer holds for every key on that device, and
    // a second offer replaces the first.
    deviceSSO_[device->second] = userId;
    return true;
}

// The device's own offer comes first. A device without one, or a key that is not known, falls back
// to the general offer.
std::optional<long long> UserAccounts::singleSignOnFor(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (auto device = devices_.find(key); device != devices_.end()) {
        if (auto offer = deviceSSO_.find(device->second); offer != deviceSSO_.end()) return offer->second;
    }
    return sso_;
}

// The general offer has to go too, or singleSignOnFor would fall back to it straight after the
// withdrawal. Offers made on other devices stay.
void UserAccounts::withdrawSingleSignOnFor(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (auto device = devices_.find(key); device != devices_.end()) deviceSSO_.erase(device->second);
    sso_.reset();
}

}  // namespace standin
