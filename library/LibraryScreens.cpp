#include "library/LibraryScreens.h"

#include "core/data/AppContext.h"
#include "core/screens/Navigator.h"
#include "library/ArchiveListViewController.h"
#include "library/NewInfoViewController.h"
#include "library/NewMoreViewController.h"
#include "library/NewSettingViewController.h"
#include "library/TitlePicViewController.h"

namespace paperlark {

void registerLibraryScreens(AppContext& context) {
    context.screens().add(ScreenKind::kCollection, [](AppContext&, const platform::Json& collection) {
        return ArchiveListViewController::initWithCollection(collection);
    });
}

void registerMeScreens(AppContext& context) {
    context.screens().add(ScreenKind::kMe,
                          [](AppContext&, const platform::Json&) { return NewInfoViewController::init(); });
    context.screens().add(ScreenKind::kSettings,
                          [](AppContext&, const platform::Json&) { return NewSettingViewController::init(); });
    context.screens().add(ScreenKind::kMore,
                          [](AppContext&, const platform::Json&) { return NewMoreViewController::init(); });
    context.screens().add(ScreenKind::kWallpapers, [](AppContext&, const platform::Json&) {
        auto grid = TitlePicViewController::init();
        grid->setTitle("主题壁纸");
        return grid;
    });
}

}  // namespace paperlark
