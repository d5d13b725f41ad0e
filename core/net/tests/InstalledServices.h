#pragma once

#include <memory>

#include "core/data/AppContext.h"
#include "core/net/AppServices.h"

// The installed context's services, for tests of the layers below the screens (product code asks the
// services of its own context, AppServices::of).
namespace paperlark {

// Sets the installed context's services; null drops them.
inline void installServices(const std::shared_ptr<AppServices>& services) {
    AppServices::attachTo(*AppContext::installed(), services);
}

namespace services {
// The installed context's favourites, never null.
inline std::shared_ptr<FavoriteStore> favorites() {
    return AppServices::favoritesOf(*AppContext::installed());
}
}  // namespace services

}  // namespace paperlark
