/*
 * Ties the screen folders to the navigation core. Installing attaches a fresh navigator to the
 * context first and then runs the folders' registrations on that same context. The navigator is
 * asked later for a wrapper when a screen needs a navigation controller around it.
 */
#include "app/AppNavigator.h"

#include "app/BufferedNavigationController.h"
#include "article/ArticleScreens.h"
#include "article/FullTextScreens.h"
#include "article/WebScreens.h"
#include "browse/BrowseScreens.h"
#include "library/LibraryScreens.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UserCentreScreens.h"

namespace paperlark {

void AppNavigator::install(AppContext& context) {
    Navigator::attachTo(context, std::make_shared<AppNavigator>());
    registerScreens(context);
}

std::shared_ptr<platform::ViewController> AppNavigator::wrapInNavigation(
    const std::shared_ptr<platform::ViewController>& screen) {
    // A new controller is built per call with the screen as its root, so wrapped screens share
    // neither a stack nor a queue of held-back moves.
    return BufferedNavigationController::initWithRootViewController(screen);
}

void registerScreens(AppContext& context) {
    // One line per screen folder as its screens arrive, e.g. registerBrowseScreens(context);
    registerJournalScreens(context);
    registerUserCentreScreens(context);
    registerRegistrationScreens(context);
    registerArticleScreens(context);
    registerFullTextScreens(context);
    registerSearchScreens(context);
    registerWebScreens(context);
    registerLibraryScreens(context);
    registerMeScreens(context);
}

}  // namespace paperlark
