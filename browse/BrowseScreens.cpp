/*
 * Each function hands the given context to one controller's own registerScreen, so callers need
 * not include the controllers' headers.
 */
#include "browse/BrowseScreens.h"

#include "browse/JournalListViewController.h"
#include "browse/NTSearchViewController.h"

namespace paperlark {

void registerJournalScreens(AppContext& context) {
    JournalListViewController::registerScreen(context);
}

void registerSearchScreens(AppContext& context) {
    NTSearchViewController::registerScreen(context);
}

}  // namespace paperlark
