#include "browse/BrowseScreens.h"

#include "browse/JournalListViewController.h"
#include "browse/NTSearchViewController.h"

namespace paperlark {

void registerJournalScreens() {
    JournalListViewController::registerScreen();
}

void registerSearchScreens() {
    NTSearchViewController::registerScreen();
}

}  // namespace paperlark
