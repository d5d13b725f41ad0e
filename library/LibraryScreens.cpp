#include "library/LibraryScreens.h"

#include "core/screens/Navigator.h"
#include "library/ArchiveListViewController.h"
#include "library/NewInfoViewController.h"
#include "library/NewMoreViewController.h"
#include "library/NewSettingViewController.h"
#include "library/TitlePicViewController.h"

namespace paperlark {

void registerLibraryScreens() {
    ScreenRegistry::add(ScreenKind::kCollection, [](const platform::Json& collection) {
        return ArchiveListViewController::initWithCollection(collection);
    });
}

void registerMeScreens() {
    ScreenRegistry::add(ScreenKind::kMe, [](const platform::Json&) { return NewInfoViewController::init(); });
    ScreenRegistry::add(ScreenKind::kSettings, [](const platform::Json&) { return NewSettingViewController::init(); });
    ScreenRegistry::add(ScreenKind::kMore, [](const platform::Json&) { return NewMoreViewController::init(); });
    ScreenRegistry::add(ScreenKind::kWallpapers, [](const platform::Json&) {
        auto grid = TitlePicViewController::init();
        grid->setTitle("主题壁纸");
        return grid;
    });
}

}  // namespace paperlark
