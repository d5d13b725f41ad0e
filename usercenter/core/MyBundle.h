#pragma once

#include <optional>
#include <string>

namespace paperlark {

// The user centre's resource folder "QDVUserResource.bundle" among the application's resources
// (screen layouts, the reference database "userInfo.db", the empty statistics database).
std::optional<std::string> myLibraryResourcesBundle();

}  // namespace paperlark
