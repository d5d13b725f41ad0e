#pragma once

#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// The system's configuration: service hosts, keys of outside services and the cipher password.
// Defaults come from the resource "settings.default.json"; a config file (JSON object) given with
// load() overrides them key by key. Secrets here are never logged.
class Settings {
public:
    static Settings& shared();

    // Defaults, then the members of the JSON object in path. False (defaults kept) when the file
    // is missing or not a JSON object.
    bool load(const std::string& path);
    void reset();  // defaults only

    // Any setting by key; null when unknown. text() gives "" for a missing or non-text value and
    // the decimal text of a number.
    nlohmann::json value(const std::string& key) const;
    std::string text(const std::string& key) const;
    void set(const std::string& key, const nlohmann::json& value);

    // Every host is "scheme://host[:port]" without a trailing slash. A host setting left empty
    // means baseUrl(); an empty baseUrl means http://127.0.0.1:<port>.
    int port() const;
    std::string baseUrl() const;
    std::string host(const std::string& key) const;
    std::string servicesHost() const { return host("servicesHost"); }
    std::string staticPageHost() const { return host("staticPageHost"); }
    std::string sharePageHost() const { return host("sharePageHost"); }
    std::string statisticsHost() const { return host("statisticsHost"); }
    std::string updateHost() const { return host("updateHost"); }
    std::string storeLookupUrl() const;  // default baseUrl() + "/lookup"
    // Points every host at url (tests: the in-process stand-in service); clears host overrides.
    void setServiceBase(const std::string& url);

    std::string storeAppId() const { return text("storeAppId"); }
    std::string analyticsAppKey() const { return text("analyticsAppKey"); }
    std::string pushApiKey() const { return text("pushApiKey"); }
    std::string weChatAppId() const { return text("weChatAppId"); }
    std::string cipherPassword() const { return text("cipherPassword"); }

private:
    Settings();
    static nlohmann::json defaults();

    mutable std::mutex mutex_;
    nlohmann::json values_;
};

}  // namespace platform
