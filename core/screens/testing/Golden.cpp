/*
 * Compares a screen's text with a stored file in the "golden" folder beside the test's source, or
 * rewrites that file when PAPERLARK_UPDATE_GOLDEN is exactly "1". A mismatch reports the first
 * differing line and the whole new text.
 */
#include "core/screens/testing/Golden.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace paperlark::testing {

namespace fs = std::filesystem;

namespace {

// __FILE__ may be relative to the build folder (compiler caches rewrite it): the part after the
// leading "../" steps is then relative to the source root.
fs::path sourceFolder(const std::string& sourceFile) {
    fs::path file(sourceFile);
    if (file.is_absolute()) return file.parent_path();
    // Only leading steps are dropped: "../core/a/T.cpp" with the root "/src" gives "/src/core/a".
    // A later ".." is kept.
    fs::path rest;
    bool leading = true;
    for (const auto& part : file) {
        if (leading && (part == ".." || part == ".")) continue;
        leading = false;
        rest /= part;
    }
    const char* root = std::getenv("PAPERLARK_SOURCE_DIR");
    // An unset or empty variable means the current folder.
    return (fs::path(root && *root ? root : ".") / rest).parent_path();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

std::string goldenPath(const std::string& sourceFile, const std::string& name) {
    return (sourceFolder(sourceFile) / "golden" / (name + ".txt")).string();
}

::testing::AssertionResult matchesGolden(const std::string& sourceFile, const std::string& name,
                                         const std::string& text) {
    std::string path = goldenPath(sourceFile, name);
    // A missing last newline is added, so "a" and "a\n" match the same file; empty text stays
    // empty.
    std::string wanted = text.empty() || text.back() == '\n' ? text : text + "\n";
    const char* update = std::getenv("PAPERLARK_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        // Not checked here: if the folder is missing, the file fails to open and the check on out
        // reports it.
        std::error_code ignored;
        fs::create_directories(fs::path(path).parent_path(), ignored);
        // Binary both here and when reading, so line ends are compared as written.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << wanted;
        if (!out) return ::testing::AssertionFailure() << "could not write " << path;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ::testing::AssertionFailure()
               << "no golden file " << path << " (run with PAPERLARK_UPDATE_GOLDEN=1 to write it)\n"
               << wanted;
    std::stringstream stored;
    stored << in.rdbuf();
    if (stored.str() == wanted) return ::testing::AssertionSuccess();
    auto expected = lines(stored.str());
    auto actual = lines(wanted);
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    return ::testing::AssertionFailure() << "screen differs from " << path << " at line " << (i + 1)
                                         << "\n  golden: " << (i < expected.size() ? expected[i] : "(end)")
                                         << "\n  now:    " << (i < actual.size() ? actual[i] : "(end)")
                                         << "\nwhole screen now:\n"
                                         << wanted;
}

}  // namespace paperlark::testing
