#include "library/ArchiveListViewController.h"

#include "account/Statistics.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/services/AnalyticsClient.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<ArchiveListViewController> ArchiveListViewController::initWithCollection(AppContext& context,
                                                                                         const Json& collection) {
    auto screen = init(context);
    screen->setTitle(jsonText(collection, "itemName").value_or(""));
    screen->setIndex(jsonText(collection, "itemID").value_or(""));
    screen->setIsPresent(jsonBool(collection, "isPresent"));
    return screen;
}

std::string ArchiveListViewController::dayListName(const std::string& collectionId) {
    return "文献集" + collectionId;
}

namespace {

// Texts a row of the list never shows; the article page reads them from the item's own file.
constexpr const char* kArchiveRowDroppedKeys[] = {"descriptionchn",      "description", "fullLink",
                                                  "literaturereference", "url",         "mapUrl"};

}  // namespace

void ArchiveListViewController::viewDidLoad() {
    setOfflineCopyName(dayListName(index_));
    setPageSize(20);
    // Until the reply comes, the collection's last day copy stands in for a missing stored reply.
    source()->setOfflineCopyWhileWaiting(true);
    // The collection's list is the reply's "obj", whatever its "result" says.
    source()->setListWhateverTheFlag(true);
    setPageNames({kAnalyticsPage});
    addBackButton();
    getReadHistoryWithListName(readListName());
    // Under the table until the first rows come; shown above it while the collection is empty.
    myBgImageView_ = ImageView::create(view()->bounds());
    myBgImageView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    myBgImageView_->setContentMode(ContentMode::Center);
    myBgImageView_->setImage(ViewEnvironment::imageNamed("pic_bg_archive_empty.png"));
    myBgImageView_->setHidden(true);
    myBgImageView_->setAccessibilityLabel("空专辑图片");
    myBgImageView_->setUserInteractionEnabled(false);  // a pull on an empty collection still refreshes
    ListScreen::viewDidLoad();
    view()->addSubview(myBgImageView_);
    setUpArticleList();
}

Json ArchiveListViewController::rowsOfReply(const Json& reply) const {
    Json rows = ListScreen::rowsOfReply(reply);
    if (!rows.is_array()) return rows;
    for (auto& row : rows)
        if (row.is_object())
            for (const char* key : kArchiveRowDroppedKeys) row.erase(key);
    return rows;
}

void ArchiveListViewController::rowsDidChange() {
    if (myBgImageView_) myBgImageView_->setHidden(!answeredEmpty());
}

void ArchiveListViewController::backAction() {
    Statistics::insertEventWithEventController(kPageName, "返回");
    ArticleListScreen::backAction();
}

Color ArchiveListViewController::readTitleColor() const {
    return colorWithHexString("#AAAAAA");
}

Rect ArchiveListViewController::cropOfThumbnail(Size size) const {
    const float w = size.width, h = size.height;
    // The middle two thirds of the height, unless the picture is one of the two known wide shapes.
    if ((w == 200 && h > 150) || w > 1.5f * h) return thumbnailCrop(size);
    return {0, h / 6, w, 2 * h / 3};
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
