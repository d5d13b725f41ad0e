/*
 * Fills the context's screen table with factories, so that other code can open these screens by
 * kind without including their classes. Each factory captures nothing and builds its screen from
 * the context it is handed when called.
 */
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
    ScreenTable::of(context).add(ScreenKind::kCollection, [](AppContext& context, const platform::Json& collection) {
        // This is the one factory here that uses its second argument: the collection whose
        // articles the screen lists. The others leave theirs unnamed and ignore it.
        return ArchiveListViewController::initWithCollection(context, collection);
    });
}

void registerMeScreens(AppContext& context) {
    ScreenTable::of(context).add(ScreenKind::kMe, [](AppContext& context, const platform::Json&) {
        return NewInfoViewController::init(context);
    });
    ScreenTable::of(context).add(ScreenKind::kSettings, [](AppContext& context, const platform::Json&) {
        return NewSettingViewController::init(context);
    });
    ScreenTable::of(context).add(ScreenKind::kMore, [](AppContext& context, const platform::Json&) {
        return NewMoreViewController::init(context);
    });
    ScreenTable::of(context).add(ScreenKind::kWallpapers, [](AppContext& context, const platform::Json&) {
        auto grid = TitlePicViewController::init(context);
        // The wallpaper grid gets its title here, before the caller receives it.
        grid->setTitle("主题壁纸");
        return grid;
    });
}

}  // namespace paperlark
