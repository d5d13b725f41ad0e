/*
 * Finds the user centre's files, trying its own resource folder before the general bundle lookup.
 */
#include "account/MyBundle.h"

#include <filesystem>

#include "platform/foundation/Bundle.h"

namespace paperlark {

std::optional<std::string> myLibraryResourcesBundle() {
    for (const auto& root : platform::Bundle::main().resourceRoots()) {
        const std::filesystem::path folder = std::filesystem::path(root) / "QDVUserResource.bundle";
        std::error_code error;
        // The first root holding the folder wins; with the error_code form, a root that can't be
        // examined is passed over instead of throwing.
        if (std::filesystem::is_directory(folder, error)) return folder.string();
    }
    return std::nullopt;
}

std::optional<std::string> userCenterResource(const std::string& fileName) {
    if (auto folder = myLibraryResourcesBundle()) {
        const std::filesystem::path inFolder = std::filesystem::path(*folder) / fileName;
        std::error_code error;
        if (std::filesystem::is_regular_file(inFolder, error)) return inFolder.string();
    }
    const std::filesystem::path name(fileName);
    // extension() keeps its dot, so "userInfo.db" is looked up as "userInfo" with type "db".
    std::string type = name.extension().string();
    if (!type.empty()) type.erase(0, 1);
    return platform::Bundle::main().pathForResource(name.stem().string(), type);
}

}  // namespace paperlark
