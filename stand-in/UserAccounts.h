#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// The user service's accounts and login keys. Seeded with one account for each case the screens meet;
// keys are issued per device registration and per log-in and checked on every request.
// Thread-safe: handlers run on listener threads.
class UserAccounts {
public:
    static constexpr const char* kPassword = "abc123";
    // Seeded accounts (log in with the mobile number or the e-mail address and kPassword).
    static constexpr long long kDoctorId = 20001;           // complete doctor
    static constexpr long long kStudentId = 20002;          // complete student
    static constexpr long long kNoIdentityId = 20003;       // identity not chosen (status -1)
    static constexpr long long kInactivePhoneId = 20004;    // not activated, registered by phone
    static constexpr long long kInactiveEmailId = 20005;    // not activated, registered by e-mail
    static constexpr long long kUnverifiedPhoneId = 20006;  // complete doctor without a verified phone
    static constexpr long long kMailOnlyId = 20007;         // not activated, only the e-mail verified

    UserAccounts();

    // Whether id is one of the seeded accounts above (a registered account comes after them).
    static bool isSeeded(long long id) { return id >= kDoctorId && id <= kMailOnlyId; }

    // Keeps accounts, passwords (as digests) and login keys in file: what it holds is read now, and
    // every change is written back, so a restart with the same data folder keeps its sessions.
    void keepIn(const std::filesystem::path& file);

    // The account object as the service sends it (without a key); null when unknown.
    nlohmann::json account(long long id) const;
    // Finds an account by mobile number, e-mail address or user name.
    std::optional<long long> find(const std::string& login) const;
    bool checkPassword(long long id, const std::string& password) const;
    void update(long long id, const nlohmann::json& fields);
    void setPassword(long long id, const std::string& password);
    // A new account made of fields (given an id after every other); its id.
    long long add(nlohmann::json fields, const std::string& password);

    // Keys: a device key (user 0) or a user's key. Issuing for a user replaces the given old key.
    // Every key belongs to a device: a replacing key stays on the old key's device, any other key
    // starts a new one.
    std::string issueKey(long long userId, const std::string& replacing = {});
    // A further key for userId on the device of sameDeviceAs (which stays valid).
    std::string issueKeyOnDevice(long long userId, const std::string& sameDeviceAs);
    // A device's registration: a known old key is renewed for its user on its device; any other
    // registration gets a device key (user 0) on the device its stable identifier names, the one
    // registered before under it when there is one (an empty identifier names none: a new device).
    std::string registerDevice(const std::string& identifier, const std::string& old);
    // A key of the caller's naming held for userId (0: a device key) on a device of its own: the fixed keys
    // of a test that sends requests below the user centre.
    void holdKey(const std::string& key, long long userId);
    // A log-out: a user's key is known no more (a device key stays: it is the device's own).
    void retireUserKey(const std::string& key);
    bool knows(const std::string& key) const;
    // The user the key belongs to; 0 for a device key, nullopt for an unknown key.
    std::optional<long long> userOf(const std::string& key) const;
    // The device a key was issued on; 0 for an unknown key.
    unsigned long long deviceOf(const std::string& key) const;

    // The fields of medicine chosen on a device (its first start's choice), kept with the device, so a
    // later key of the same device reads them too.
    std::vector<long long> chosenOnDevice(unsigned long long device) const;
    void setChosenOnDevice(unsigned long long device, std::vector<long long> ids);

    // Single sign-on: the account offered to every device until withdrawn.
    void offerSingleSignOn(long long userId);
    std::optional<long long> singleSignOn() const;
    void withdrawSingleSignOn();
    // A session of another application on the device of deviceKey; it wins over the offer to every
    // device. Withdrawing for a key ends that device's session and the offer to every device.
    bool offerSingleSignOnOnDevice(long long userId, const std::string& deviceKey);
    std::optional<long long> singleSignOnFor(const std::string& key) const;
    void withdrawSingleSignOnFor(const std::string& key);

private:
    // With mutex_ held.
    void saveLocked() const;

    mutable std::mutex mutex_;
    std::filesystem::path file_;
    std::map<long long, nlohmann::json> accounts_;
    std::map<long long, std::string> passwords_;
    std::map<std::string, long long> keys_;
    std::map<std::string, unsigned long long> devices_;            // key -> device
    std::map<std::string, unsigned long long> named_;              // stable identifier -> device
    std::map<unsigned long long, std::vector<long long>> chosen_;  // device -> fields of medicine
    std::map<unsigned long long, long long> deviceSSO_;            // device -> offered user
    std::optional<long long> sso_;
    unsigned long long counter_ = 0;
    unsigned long long deviceCounter_ = 0;
};

}  // namespace standin
