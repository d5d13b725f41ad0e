#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace standin {

// What users wrote (favourites, comments, subscriptions, keywords) kept in the data folder, so that a
// restart of the service over the same folder keeps it as it keeps the accounts: one JSON file a part,
// "<name>.json". A store names its part and how to take back what the file holds; after each change
// it writes its whole state. Until keepIn is called nothing is read or written (tests start afresh).
// Thread-safe: stores call write with their own lock held, so a part's writes never cross.
class KeptState {
public:
    using Restore = std::function<void(const nlohmann::json&)>;

    // Registers a part; when a folder is kept already, what its file holds is restored now.
    void add(const std::string& name, const Restore& restore);
    // Reads every registered part's file in folder (a missing or damaged file restores nothing) and
    // writes there from now on.
    void keepIn(const std::filesystem::path& folder);
    // Replaces the part's file with state; nothing when no folder is kept.
    void write(const std::string& name, const nlohmann::json& state) const;

    static std::filesystem::path fileOf(const std::filesystem::path& folder, const std::string& name) {
        return folder / (name + ".json");
    }

private:
    static void restoreFrom(const std::filesystem::path& file, const Restore& restore);

    mutable std::mutex mutex_;
    std::filesystem::path folder_;
    std::map<std::string, Restore> parts_;
};

}  // namespace standin
