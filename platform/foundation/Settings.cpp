/*
 * Answers configuration lookups from one JSON object that a mutex guards. The object starts as
 * built-in values, the bundled resource is laid over them, and load() lays a config file over
 * both. The typed getters go through value(), which copies one member out under the lock, so a
 * getter that reads two settings locks twice and may see a change made in between.
 */
#include "platform/foundation/Settings.h"

#include <cstdlib>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"

namespace platform {

using nlohmann::json;

namespace {

// Emptied together by setServiceBase(); a key missing here would keep its own override and go on
// pointing at the old host.
const char* const hostKeys[] = {"servicesHost",   "staticPageHost", "sharePageHost",
                                "statisticsHost", "updateHost",     "storeLookupUrl"};

std::optional<json> readJsonObject(const std::string& path) {
    auto text = Sandbox::readFile(path);
    if (!text) return std::nullopt;
    // With exceptions off, bad JSON gives a discarded value, which is no object and so ends as
    // nullopt too.
    json parsed = json::parse(*text, nullptr, false);
    if (!parsed.is_object()) return std::nullopt;
    return parsed;
}

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace

Settings& Settings::shared() {
    static Settings settings;
    return settings;
}

Settings::Settings() : values_(defaults()) {}

json Settings::defaults() {
    json values = {{"port", 8080}, {"baseUrl", ""}};
    if (auto path = Bundle::main().pathForResource("settings.default", "json")) {
        if (auto file = readJsonObject(*path)) values.update(*file);
    }
    return values;
}

bool Settings::load(const std::string& path) {
    json values = defaults();
    auto file = readJsonObject(path);
    // Merges top-level members only: a nested object in the file replaces the default one whole.
    if (file) values.update(*file);
    // Taken after the file is read and parsed, so readers never wait for the disk.
    std::lock_guard lock(mutex_);
    values_ = std::move(values);
    return file.has_value();
}

void Settings::reset() {
    json values = defaults();
    std::lock_guard lock(mutex_);
    values_ = std::move(values);
}

json Settings::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? json() : *it;
}

std::string Settings::text(const std::string& key) const {
    json v = value(key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return v.dump();
    return {};
}

void Settings::set(const std::string& key, const json& v) {
    std::lock_guard lock(mutex_);
    values_[key] = v;
}

int Settings::port() const {
    json v = value("port");
    if (v.is_number_integer() && v.get<std::int64_t>() > 0 && v.get<std::int64_t>() < 65536) return v.get<int>();
    // A text port works too: "9000" gives 9000, while "0" or "70000" falls through to 8080.
    if (v.is_string()) {
        // Not a number, or out of range, reads as a value outside the ports.
        const long p = std::strtol(v.get<std::string>().c_str(), nullptr, 10);
        if (p > 0 && p < 65536) return static_cast<int>(p);
    }
    return 8080;
}

std::string Settings::baseUrl() const {
    std::string base = text("baseUrl");
    if (!base.empty()) return withoutTrailingSlash(base);
    return "http://127.0.0.1:" + std::to_string(port());
}

std::string Settings::host(const std::string& key) const {
    std::string value = text(key);
    return value.empty() ? baseUrl() : withoutTrailingSlash(value);
}

std::string Settings::storeLookupUrl() const {
    std::string value = text("storeLookupUrl");
    return value.empty() ? baseUrl() + "/lookup" : value;
}

void Settings::setServiceBase(const std::string& url) {
    std::lock_guard lock(mutex_);
    values_["baseUrl"] = url;
    // Empty makes host() fall back to the new base, and storeLookupUrl() to that base plus
    // "/lookup".
    for (const char* key : hostKeys) values_[key] = "";
}

}  // namespace platform
