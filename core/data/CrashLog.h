#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace paperlark {

// The crash log Caches/"log.txt": one entry per uncaught exception, newest last. The file keeps only
// its newest kMaxBytes (cut at an entry start where one is in reach), so the whole-log report stays
// bounded.
class CrashLog {
public:
    static constexpr std::size_t kMaxBytes = std::size_t{64} * 1024;

    struct Exception {
        std::string name;
        std::string reason;
        std::vector<std::string> callStackSymbols;
    };

    static std::string path();
    static std::string entryFor(const Exception& exception);
    // Appends the entry and a line break, writes the file atomically and returns the whole log text
    // (even when the write failed).
    static std::string append(const Exception& exception);
    static std::string read();  // "" when missing or unreadable
    static std::string capped(const std::string& text);
};

}  // namespace paperlark
