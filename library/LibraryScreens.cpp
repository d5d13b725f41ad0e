#include "library/LibraryScreens.h"

#include "core/screens/Navigator.h"
#include "library/ArchiveListViewController.h"

namespace paperlark {

void registerLibraryScreens() {
    ScreenRegistry::add(ScreenKind::kCollection, [](const platform::Json& collection) {
        return ArchiveListViewController::initWithCollection(collection);
    });
}

}  // namespace paperlark
