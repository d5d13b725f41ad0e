#include "library/ArchiveListViewController.h"

#include "platform/services/AnalyticsClient.h"
#include "usercenter/core/Statistics.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<ArchiveListViewController> ArchiveListViewController::initWithCollection(const Json& collection) {
    auto screen = init();
    screen->setTitle(jsonText(collection, "itemName").value_or(""));
    screen->setIndex(jsonText(collection, "itemID").value_or(""));
    screen->setIsPresent(jsonBool(collection, "isPresent"));
    return screen;
}

std::string ArchiveListViewController::dayListName(const std::string& collectionId) {
    return "文献集" + collectionId;
}

void ArchiveListViewController::viewDidLoad() {
    setOfflineCopyName(dayListName(index_));
    setPageSize(20);
    setPageNames({kAnalyticsPage});
    addBackButton();
    getReadHistoryWithListName(readListName());
    ListScreen::viewDidLoad();
    setUpArticleList();
}

Json ArchiveListViewController::requestParameters(long pageIndex) {
    return {{"m", "GetLiteratureListByGroupID"}, {"pageIndex", pageIndex}, {"groupId", index_}};
}

void ArchiveListViewController::viewWillAppear(bool animated) {
    AnalyticsClient::shared().event("archives", title());
    ListScreen::viewWillAppear(animated);
}

void ArchiveListViewController::viewWillDisappear(bool animated) {
    Statistics::pageWithView(kPageName, std::to_string(secondsSinceAppeared()));
    ListScreen::viewWillDisappear(animated);
}

}  // namespace paperlark
