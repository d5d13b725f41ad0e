#pragma once

#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace platform {

// The application's preferences: JSON values by key, kept as a property list in
// Library/Preferences/<bundle identifier>.plist under the sandbox. Every change is handed at once to the
// writer thread, which writes it atomically and durably in order (the caller never waits for the disk;
// the queue is written before the process ends normally); synchronize() waits until it is on the disk,
// and refuses to run on the main thread, which never waits for the writer (the process stops there).
class UserDefaults {
public:
    static UserDefaults& standard();
    // Forgets the values in memory; the next access reads the file of the current sandbox.
    static void reset();

    nlohmann::json get(const std::string& key);  // null when absent
    bool contains(const std::string& key);
    std::string string(const std::string& key);  // "" unless a text
    bool boolean(const std::string& key);        // a bool, or a non-zero number
    std::int64_t integer(const std::string& key);
    nlohmann::json dictionary();  // all values

    // Setting null removes the key (a property list has no null).
    void set(const std::string& key, const nlohmann::json& value);
    void remove(const std::string& key);
    bool synchronize();

    std::string path();

private:
    UserDefaults() = default;
    nlohmann::json& values();
    bool save();

    std::mutex mutex_;
    std::optional<nlohmann::json> values_;
    bool dirty_ = false;
};

}  // namespace platform
