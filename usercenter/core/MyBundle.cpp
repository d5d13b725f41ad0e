/*
 * Looks through the application's resource roots in order and returns the first that holds the
 * bundle folder, or nothing; a file-system error counts as not found.
 */
#include "usercenter/core/MyBundle.h"

#include <filesystem>

#include "platform/foundation/Bundle.h"

namespace paperlark {

std::optional<std::string> myLibraryResourcesBundle() {
    for (const auto& root : platform::Bundle::main().resourceRoots()) {
        const std::filesystem::path folder = std::filesystem::path(root) / "QDVUserResource.bundle";
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) return folder.string();
    }
    return std::nullopt;
}

}  // namespace paperlark
