#include "tour/TourSteps.h"

#include "account/SyncJsonRequest.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "library/NTSpecialtiesViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/net/URLConnection.h"

namespace paperlark {

platform::Json homeListArticles() {
    const std::string key = session().getSessionKey();
    auto request = platform::URLRequest::requestWithURL(
        ServletAddress::literature() + "?m=GetLiteratureByUserOrDeviceID&pageIndex=0&pageSize=20&sessionKey=" + key,
        15);
    request.method = "POST";
    const auto reply = platform::parseJson(platform::URLConnection::sendSynchronous(request).body);
    return reply ? platform::jsonArray(*reply, "obj") : platform::Json::array();
}

void standinControl(const std::string& query) {
    SyncJsonRequest::send(platform::Settings::shared().servicesHost() + "/standin/control?" + query, "POST", 10);
}

namespace {

constexpr const char* kChoiceServlet = "/UserService/UserDataNewServlet";
constexpr const char* kHomeListServlet = "/MorvenleafWirelessServiceForLiterature/LiteratureDataServlet";

// The message bar (the overlay's "提示框") when one shows.
std::shared_ptr<platform::View> findMessage(const std::shared_ptr<platform::View>& root) {
    if (!root || root->isHidden()) return nullptr;
    if (root->accessibilityLabel() == "提示框") return root;
    for (const auto& sub : root->subviews())
        if (auto found = findMessage(sub)) return found;
    return nullptr;
}

void chooseOnFirstStart(TourDriver& d) {
    if (!std::dynamic_pointer_cast<NTSpecialtiesViewController>(d.window()->rootViewController())) return;
    d.snap("chooser", "首次启动：选择感兴趣的专科");
    d.tapText("内科");
    d.advance(0.5);
    d.tapText("心血管内科");
    d.tapText("呼吸内科");
    d.advance(0.3);
    d.snap("chooser-panel", "首次启动：内科的子专科，已选 2/6");
    d.tapText("内科");
    d.tapText("妇产科");
    d.advance(0.3);
    d.snap("chooser-chosen", "首次启动：已选的专科");
    // The save is lost on the way: the home page's message bar says what failed; the choice goes again
    // with the next list.
    // The home page's first list reply is slow too: the list shows that it loads.
    const std::string control = platform::Settings::shared().servicesHost() + "/standin/control?m=";
    SyncJsonRequest::send(
        control + "setFailure&mode=drop&targetPath=" + std::string(kChoiceServlet) + "&targetM=SaveSpecialtyByDeviceID",
        "POST", 10);
    SyncJsonRequest::send(control + "setFailure&mode=hang&targetPath=" + std::string(kHomeListServlet) +
                              "&targetM=GetLiteratureByUserOrDeviceID",
                          "POST", 10);
    d.tapText(NTSpecialtiesViewController::kSaveTitle);
    d.waitUntil([&] { return findMessage(d.window()) != nullptr; }, 20);
    // A moment later, as the reader sees it: the message over the list that shows it loads.
    d.advance(1);
    if (findMessage(d.window())) d.snap("chooser-save-lost", "首页：兴趣专科保存失败的提示条");
    // The message gone, the list still waits for its first answer.
    d.advance(7);
    d.snap("home-first-load", "首页：第一次加载等待回答时显示加载中");
    SyncJsonRequest::send(control + "clearFailures", "POST", 10);
    SyncJsonRequest::send(control + "release", "POST", 10);
    d.waitForReplies();
    d.advance(3);
}

}  // namespace

void addTourSteps(ScreenTour& tour) {
    addFrameTour(tour);
    addUserCentreTour(tour);
    addUserCentreTour2(tour);
    addHomeTour(tour);
    addSearchTour(tour);
    addJournalTour(tour);
    addArticleTour(tour);
    addWebTour(tour);
    addFullTextTour(tour);
    addSkippableBindingTour(tour);
    addProfileTour(tour);
    addUserCentreTour3(tour);
    addLibraryTour(tour);
    addEmptyKeywordsTour(tour);
    addListFailureTour(tour);
    addListStatesTour(tour);
    addMeTour(tour);
    addRefusalsTour(tour);
    addLongFullTextTour(tour);
    addWebFailureTour(tour);
    addWebMessageTour(tour);
    addAccountStatesTour(tour);
    addLaterStartTour(tour);
    addChooserKeyWaitTour(tour);
}

void addFrameTour(ScreenTour& tour) {
    tour.add("launch", [](TourDriver& driver) {
        driver.launch();
        driver.snap("launch", "启动画面");
        // The launch picture lies 3 s and fades in 0.5 s.
        driver.advance(4);
    });
    tour.add("chooser", [](TourDriver& driver) { chooseOnFirstStart(driver); });
    tour.add("frame", [](TourDriver& driver) { driver.snap("frame", "标签页框架"); });
}

}  // namespace paperlark
