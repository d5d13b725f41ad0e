#include "app/AppNavigator.h"

#include "app/AppDelegate.h"
#include "app/BufferedNavigationController.h"
#include "article/ArticleScreens.h"
#include "article/FullTextScreens.h"
#include "article/WebScreens.h"
#include "article/WebTour.h"
#include "browse/JournalTour.h"
#include "browse/NTHomeViewControllerTour.h"
#include "browse/SearchTour.h"
#include "library/LibraryScreens.h"
#include "library/LibraryTour.h"
#include "library/MeTour.h"
#include "library/NTSpecialtiesViewController.h"
#include "platform/ui/Application.h"
#include "usercenter/ProfileTour.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UserCentreScreens.h"
#include "usercenter/UserCentreTour.h"
#include "usercenter/UserCentreTour2.h"
#include "usercenter/UserCentreTour3.h"
#include "usercenter/WebMessageTour.h"

namespace paperlark {

void AppNavigator::install() {
    Navigator::setShared(std::make_shared<AppNavigator>());
    registerScreens();
}

std::shared_ptr<platform::ViewController> AppNavigator::wrapInNavigation(
    const std::shared_ptr<platform::ViewController>& screen) {
    return BufferedNavigationController::initWithRootViewController(screen);
}

void registerScreens() {
    // One line per screen folder as its screens arrive, e.g. registerBrowseScreens();
    registerJournalScreens();
    registerUserCentreScreens();
    registerRegistrationScreens();
    registerArticleScreens();
    registerFullTextScreens();
    registerSearchScreens();
    registerWebScreens();
    registerLibraryScreens();
    registerMeScreens();
}

void addTourSteps(ScreenTour& tour) {
    addFrameTour(tour);
    addUserCentreTour(tour);
    addUserCentreTour2(tour);
    addHomeTour(tour);
    addSearchTour(tour);
    // One line per screen folder as its screens arrive, e.g. addBrowseTour(tour);
    addJournalTour(tour);
    addArticleTour(tour);
    addWebTour(tour);
    addFullTextTour(tour);
    addWebMessageTour(tour);
    addProfileTour(tour);
    addUserCentreTour3(tour);
    addLibraryTour(tour);
    addMeTour(tour);
}

void addFrameTour(ScreenTour& tour) {
    tour.add("launch", [](TourDriver& driver) {
        platform::Application::shared().launch();
        driver.advance(0);
        driver.snap("launch", "启动画面");
        // The launch picture lies 3 s and fades in 0.5 s.
        driver.advance(4);
    });
    tour.add("chooser", [](TourDriver& driver) { chooseOnFirstStart(driver); });
    tour.add("frame", [](TourDriver& driver) { driver.snap("frame", "标签页框架"); });
}

}  // namespace paperlark
