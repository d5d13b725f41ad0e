/*
 * Saves each part's state as JSON and hands it back through the part's restore callback. add and
 * keepIn may come in either order: whichever comes second triggers the restore. The mutex covers
 * only the folder and the map of parts; callbacks and file work run outside it.
 */
#include "stand-in/KeptState.h"

#include <cstdio>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace standin {

using nlohmann::json;

void KeptState::restoreFrom(const std::filesystem::path& file, const Restore& restore) {
    std::ifstream in(file);
    if (!in) return;
    // With exceptions turned off, a syntax error yields a discarded value, so an empty or cut-off
    // file is skipped like a missing one.
    const json state = json::parse(in, nullptr, false);
    if (state.is_discarded()) return;
    try {
        restore(state);
    } catch (const json::exception& error) {
        // A damaged part: what was taken back stands, the rest starts afresh.
        std::fprintf(stderr, "stand-in: %s partly restored: %s\n", file.string().c_str(), error.what());
    }
}

void KeptState::add(const std::string& name, const Restore& restore) {
    std::filesystem::path folder;
    {
        std::lock_guard lock(mutex_);
        parts_[name] = restore;
        folder = folder_;
    }
    if (!folder.empty()) restoreFrom(fileOf(folder, name), restore);
}

void KeptState::keepIn(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, Restore>> parts;
    {
        std::lock_guard lock(mutex_);
        folder_ = folder;
        parts.assign(parts_.begin(), parts_.end());
    }
    // Restoring takes each store's own lock: never under ours, which write takes with theirs held.
    for (const auto& [name, restore] : parts) restoreFrom(fileOf(folder, name), restore);
}

void KeptState::write(const std::string& name, const json& state) const {
    std::filesystem::path folder;
    {
        std::lock_guard lock(mutex_);
        folder = folder_;
    }
    if (folder.empty()) return;
    const std::filesystem::path file = fileOf(folder, name);
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        // The state goes to a side file first, so a failed write leaves the previous file as it
        // was. The block closes the stream before the rename.
        std::ofstream out(temp, std::ios::trunc);
        out << state.dump();
        if (!out) return;
    }
    // With an error_code a failed rename does not throw into the calling store; the old file
    // stays.
    std::error_code error;
    std::filesystem::rename(temp, file, error);
}

}  // namespace standin
