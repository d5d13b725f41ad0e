#pragma once

#include <mutex>
#include <string>

namespace platform {

// The phone the application runs on. Values are settable for tests; the identifier is made once per
// sandbox and kept in Library, so it stays the same across launches.
class Device {
public:
    static Device& current();

    std::string systemVersion() const;   // default "8.0"
    double systemVersionNumber() const;  // leading number of systemVersion(), e.g. 8.0
    std::string model() const;           // default "Phone"
    std::string machineName() const;     // default "Phone1,1"
    std::string name() const;            // default "Paperlark Phone"
    std::string pushToken() const;       // empty until the push service gives one
    void setSystemVersion(const std::string& version);
    void setModel(const std::string& model);
    void setMachineName(const std::string& machine);
    void setPushToken(const std::string& token);

    // Upper-case UUID with dashes, e.g. "6F1C2A4E-...".
    std::string identifierForVendor();

    // Default values; the identifier is read again from the (current) sandbox at next use.
    void reset();

private:
    Device() = default;

    mutable std::mutex mutex_;
    std::string systemVersion_ = "8.0";
    std::string model_ = "Phone";
    std::string machineName_ = "Phone1,1";
    std::string pushToken_;
    std::string identifier_;
};

}  // namespace platform
