#pragma once

#include <optional>
#include <string>

namespace paperlark {

// The user centre's resource folder "QDVUserResource.bundle" among the application's resources
// (screen layouts, the reference database "userInfo.db", the empty statistics database).
std::optional<std::string> myLibraryResourcesBundle();

// A file of the user centre's resources: from its resource folder when there is one, else from the
// application's resources, where the build puts the shipped databases.
std::optional<std::string> userCenterResource(const std::string& fileName);

}  // namespace paperlark
