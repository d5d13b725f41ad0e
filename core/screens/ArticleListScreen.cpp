/*
 * Provides the rows of an article list: it measures them, builds and fills their cells, marks what
 * has been read and opens the chosen article. The ids already read are kept in isReadArray_, which
 * is loaded from the shelf under the list's name, consulted for each cell and written back when a
 * row is chosen. It has to be loaded before cells are filled, or read titles look unread. Row
 * height and cell layout are computed separately from the same title measurement, so a change to
 * one needs the matching change in the other.
 */
#include "core/screens/ArticleListScreen.h"

#include <algorithm>
#include <vector>

#include "account/Statistics.h"
#include "core/data/Notifications.h"
#include "core/data/ReadPlist.h"
#include "core/data/Services.h"
#include "core/net/AppServices.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kCellIdentify = "CellIdentify";
// The tags find the parts of a cell again when it is reused, so they must differ from one another
// within a cell.
constexpr long kFavouriteTag = 10001;
constexpr long kThumbnailTag = 10002;
constexpr long kTitleTag = 10003;
constexpr long kFullTextTag = 10006;
constexpr long kDateTag = 10007;
constexpr long kGroupTag = 10008;
constexpr long kSeparatorTag = 1024;

bool hasAttachment(const Json& row, const char* type) {
    for (const auto& attach : jsonArray(row, "attachList"))
        if (jsonText(attach, "attachtype") == type) return true;
    return false;
}

// A row shows at most 60 points of title: no more than four lines are measured.
float titleHeight(const std::string& text, float width) {
    return TextMetrics::sizeWithFont(text, Font::systemFontOfSize(16), {width, 0}, LineBreakMode::WordWrap, 4).height;
}

template <typename T>
std::shared_ptr<T> tagged(const std::shared_ptr<TableViewCell>& cell, long tag) {
    // Gives null both when no view has the tag and when the view is of another type, so callers
    // have to check the result.
    return std::dynamic_pointer_cast<T>(cell->contentView()->viewWithTag(tag));
}

}  // namespace

float ArticleListScreen::rowHeightFor(const Json& row, float screenWidth) {
    // Must agree with the title width in cellForRow. On a screen 320 wide the title gets 210
    // points beside a picture and 290 without one.
    const float width = hasAttachment(row, "image") ? screenWidth - 110 : screenWidth - 30;
    // The 50 points are what cellForRow places around the title: 8 above it, 4 + 15 for the group,
    // 2 + 15 for the date, then 5.5 and a line of 0.5. With the title capped at 60, the tallest
    // row is 110.
    return 50 + std::min(titleHeight(jsonText(row, "itemName").value_or(""), width), 60.f);
}

std::string ArticleListScreen::thumbnailAddress(const Json& row) {
    for (const auto& attach : jsonArray(row, "attachList")) {
        if (jsonText(attach, "attachtype") != "image") continue;
        const std::string path = jsonText(attach, "attachpath").value_or("");
        // The first image decides: if it has no path, later attachments are not tried and the row
        // has no thumbnail.
        if (path.empty()) return {};
        const auto dot = path.find_last_of('.');
        const auto slash = path.find_last_of('/');
        // A dot before the last slash belongs to a folder and not to an extension. "a/b.jpg"
        // becomes "a/b.jpg.m.jpg", while "a.b/c" has no extension and becomes "a.b/c.m.".
        const std::string extension =
            dot == std::string::npos || (slash != std::string::npos && dot < slash) ? "" : path.substr(dot + 1);
        return (path + ".m.").append(extension);
    }
    return {};
}

Rect ArticleListScreen::thumbnailCrop(Size size) {
    const float w = size.width, h = size.height;
    // Cuts 195 by 150 from the middle, the same proportions as the 65 by 50 frame in cellForRow. A
    // picture of 200 by 200 gives {2.5, 25, 195, 150}. This has to be tested first, because such a
    // picture would otherwise fall to the last case.
    if (w == 200 && h > 150) return {(w - 195) / 2, (h - 150) / 2, 195, 150};
    // Wider than 3:2: the full height stays and both sides are cut equally. 300 by 100 gives {75,
    // 0, 150, 100}.
    if (w > 1.5f * h) return {(w - 1.5f * h) / 2, 0, 1.5f * h, h};
    // The remaining pictures keep their full width and lose equal parts above and below. 90 by 90
    // gives {0, 15, 90, 60}.
    return {0, (h - 2 * w / 3) / 2, w, 2 * w / 3};
}

// One source for the grey of read titles, so a row looks the same whether it has just been chosen
// or is drawn again later.
Color ArticleListScreen::readTitleColor() const {
    return Color::rgba(0.6f, 0.6f, 0.6f);
}

void ArticleListScreen::writeReadHistoryWithID(const std::string& itemID, const std::string& listName) {
    // An id is added once, however often the article is opened, so the list keeps the order of
    // first reading. It is written again even when nothing was added.
    if (std::find(isReadArray_.begin(), isReadArray_.end(), Json(itemID)) == isReadArray_.end())
        isReadArray_.push_back(itemID);
    // On the read-list shelf: the name is a journal's title or a collection's id.
    PropertyList::writeLater(ReadPlist().getShelfPath(ReadPlist::kReadListShelf, listName), isReadArray_);
}

void ArticleListScreen::getReadHistoryWithListName(const std::string& listName) {
    Json list = ReadPlist().getShelfList(ReadPlist::kReadListShelf, listName, formatPlaceholders("%@已读", {listName}));
    // Anything but an array, such as a missing list, starts an empty one. The searches and
    // push_back elsewhere rely on isReadArray_ being an array.
    isReadArray_ = list.is_array() ? list : Json::array();
}

void ArticleListScreen::rowsDidChange() {
    // The empty picture is for an answer without rows: a failure says why instead.
    const bool empty = answeredEmpty();
    if (!myBgImageView_) {
        // The picture is made only when it is first needed. Before the view is loaded there is
        // nothing to add it to, so a later call has to make it.
        if (!empty || !isViewLoaded()) return;
        auto picture = ViewEnvironment::imageNamed(kEmptyListPicture);
        const Size size = picture ? picture->size() : Size{160, 120};
        const Rect bounds = view()->bounds();
        // Centred across, with a third of the free height above it. For a view of 320 by 480 and
        // the fallback size of 160 by 120 that is x 80 and y 120.
        myBgImageView_ = ImageView::create(
            {(bounds.width() - size.width) / 2, (bounds.height() - size.height) / 3, size.width, size.height});
        myBgImageView_->setImage(picture);
        myBgImageView_->setBackgroundColor(Color::clear());
        // The picture lies over the list, so it lets touches through and the list below can still
        // be pulled.
        myBgImageView_->setUserInteractionEnabled(false);
        myBgImageView_->setAutoresizingMask(FlexibleLeftMargin | FlexibleRightMargin);
        view()->addSubview(myBgImageView_);
    }
    // Also reached on later calls, which hide the picture when rows arrive and show it again when
    // an answer has none.
    myBgImageView_->setHidden(!empty);
}

void ArticleListScreen::setUpArticleList() {
    // The table's own lines are off because cellForRow draws a separator in each cell.
    table()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // The handler holds the screen weakly, so it does not keep it alive and does nothing once the
    // screen is gone.
    auto weak = weakSelf<ArticleListScreen>();
    auto swipe = SwipeGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->backAction();
    });
    view()->addGestureRecognizer(swipe);
    std::weak_ptr<TableView> table = this->table();
    // The table itself is the observer, and it is held weakly as well. Reloading fills the visible
    // cells again, which is how their favourite marks follow the change.
    NotificationCenter::defaultCenter()->addObserver(table, notifications::kFavoritesChanged,
                                                     [table](const Notification&) {
                                                         if (auto list = table.lock()) list->reloadData();
                                                     });
}

float ArticleListScreen::heightForRow(const Json& row, long) {
    return rowHeightFor(row, ViewDisplay::of(*context()).screenSize().width);
}

std::shared_ptr<TableViewCell> ArticleListScreen::cellForRow(TableView& table, const Json& row, long) {
    const float W = ViewDisplay::of(*context()).screenSize().width;
    // A reused cell still shows its previous article. Whatever depends on the row is therefore set
    // again below in both cases, present and absent; a branch left out would let the old mark or
    // picture show through.
    auto cell = table.dequeueReusableCell(kCellIdentify);
    if (!cell) {
        cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kCellIdentify);
        auto content = cell->contentView();
        content->setBackgroundColor(colorWithHexString("#FFFFFF"));
        auto favourite = ImageView::create();
        favourite->setTag(kFavouriteTag);
        favourite->setBackgroundColor(Color::clear());
        auto title = Label::create();
        title->setTag(kTitleTag);
        title->setTextColor(colorWithHexString("#333333"));
        title->setFont(Font::boldSystemFontOfSize(16));
        title->setBackgroundColor(Color::clear());
        auto fullText = ImageView::create();
        fullText->setTag(kFullTextTag);
        fullText->setImage(ViewEnvironment::imageNamed("icon_content_sign_n_3.png"));
        auto date = Label::create();
        date->setTag(kDateTag);
        date->setFont(Font::boldSystemFontOfSize(11));
        date->setTextColor(colorWithHexString("#AAAAAA"));
        date->setBackgroundColor(Color::clear());
        auto group = Label::create();
        group->setTag(kGroupTag);
        group->setFont(Font::systemFontOfSize(11));
        group->setTextColor(colorWithHexString("#AAAAAA"));
        group->setBackgroundColor(Color::clear());
        auto separator = View::create();
        separator->setTag(kSeparatorTag);
        separator->setBackgroundColor(colorWithHexString("#DDDDDD"));
        auto thumbnail = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed("picplaceholder.png"),
                                                                   weakSelf<ArticleListScreen>());
        thumbnail->setDevice(context()->stores().device);
        thumbnail->setTag(kThumbnailTag);
        thumbnail->setBackgroundColor(Color::clear());
        for (const std::shared_ptr<View>& v :
             std::vector<std::shared_ptr<View>>{favourite, title, fullText, date, group, separator, thumbnail})
            content->addSubview(v);
        auto selected = View::create({0, 0, W, 90});
        selected->setBackgroundColor(colorWithHexString("#F3F3F3"));
        cell->setSelectedBackgroundView(selected);
    }
    const std::string itemID = jsonText(row, "itemID").value_or("");
    auto title = tagged<Label>(cell, kTitleTag);
    auto date = tagged<Label>(cell, kDateTag);
    auto group = tagged<Label>(cell, kGroupTag);
    auto favourite = tagged<ImageView>(cell, kFavouriteTag);
    auto thumbnail = tagged<RemoteImageView>(cell, kThumbnailTag);
    auto fullText = tagged<ImageView>(cell, kFullTextTag);
    auto separator = cell->contentView()->viewWithTag(kSeparatorTag);
    // A cell that lacks one of its parts is returned as it is, since the lines below use the
    // pointers without further checks.
    if (!title || !date || !group || !favourite || !thumbnail || !fullText || !separator) return cell;

    title->setText(jsonText(row, "itemName").value_or(""));
    date->setText(jsonText(row, "showDate").value_or(""));
    group->setText(jsonText(row, "itemGroupName").value_or(""));
    const bool read = std::find(isReadArray_.begin(), isReadArray_.end(), Json(itemID)) != isReadArray_.end();
    // Set for unread rows too, because a reused title may still be grey. The value 0.2 is the
    // #333333 given at creation: 0.2 × 255 = 51, which is hexadecimal 33.
    title->setTextColor(read ? readTitleColor() : Color::rgba(0.2f, 0.2f, 0.2f));

    // Favourites are looked up by itemUID, whereas the read mark above goes by itemID. The two ids
    // are not interchangeable.
    if (AppServices::of(*context()).favorites().hasFavoriteID(jsonText(row, "itemUID").value_or(""))) {
        favourite->setFrame({5, 13, 10, 10});
        favourite->setImage(ViewEnvironment::imageNamed("icon_content_sign_p.png"));
    } else {
        favourite->setFrame({});
    }

    float titleWidth = W - 30;
    const std::string address = thumbnailAddress(row);
    if (!address.empty()) {
        thumbnail->setFrame({W - 80, 10, 65, 50});
        thumbnail->setHidden(false);
        thumbnail->setImageURL(address);
        // Leaves a gap of 10 before the picture. With W = 320 the title runs from 20 to 230 and
        // the picture from 240 to 305.
        titleWidth = W - 110;
    } else {
        thumbnail->setFrame({});
        thumbnail->setHidden(true);
        thumbnail->setImageURL("");
    }
    float h = titleHeight(title->text(), titleWidth);
    // From 60 points on, the title is cut to three lines, the same cap that rowHeightFor applies.
    // Shorter titles get no line limit, as they fit the measured height.
    if (h >= 60) {
        h = 60;
        title->setNumberOfLines(3);
    } else {
        title->setNumberOfLines(0);
    }
    title->setFrame({20, 8, titleWidth, h});
    const float titleBottom = 8 + h;
    group->setFrame({20, titleBottom + 4, W - 115, 15});
    date->setFrame({20, titleBottom + 4 + 15 + 2, 70, 15});
    // Ends exactly at the bottom of the row. With h = 40 the date starts at 69 and the line at
    // 89.5, and its 0.5 reaches the row height of 90.
    separator->setFrame({0, date->frame().y() + 15 + 5.5f, W, 0.5f});
    // Sits on the date's line, 10 points to the right of where the date ends (20 + 70 = 90).
    // Without a PDF the empty frame removes the sign that a reused cell may still show.
    fullText->setFrame(hasAttachment(row, "pdf") ? Rect(100, titleBottom + 4 + 15 + 2, 30, 15) : Rect());
    return cell;
}

std::optional<Rect> ArticleListScreen::partOfPictureToShow(RemoteImageView&, Size pictureSize) {
    return cropOfThumbnail(pictureSize);
}

void ArticleListScreen::didSelectRow(const Json& row, long index) {
    Statistics::insertEventWithEventController(statisticsPageName(), "目录内容");
    Statistics::pageWithCurrentView(statisticsPageName(), "详情页");
    const std::string itemID = jsonText(row, "itemID").value_or("");
    writeReadHistoryWithID(itemID, readListName());
    // Recolours the title at once without a reload. If there is no cell for the row, nothing is
    // lost: the id is already in isReadArray_, and cellForRow picks the colour from it.
    if (auto cell = table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(index, 0)))
        if (auto label = tagged<Label>(cell, kTitleTag)) label->setTextColor(readTitleColor());
    // Without the stored item the page would be empty: it gets the row instead.
    const bool stored = ReadPlist().hasItem(itemID);
    // An article that is already stored is opened by its id alone, with an empty value in place of
    // the row.
    navigator()->openArticle(self<ViewController>(), itemID, stored ? Json() : row);
}

// The event goes to two recorders, each with its own page name, so a new list screen has to supply
// both names.
void ArticleListScreen::willRefresh() {
    Statistics::insertEventWithEventController(statisticsPageName(), "下拉刷新");
    AnalyticsClient::shared().event("Reload", analyticsPageName());
}

void ArticleListScreen::willLoadMore() {
    Statistics::insertEventWithEventController(statisticsPageName(), "上拉加载更多");
    AnalyticsClient::shared().event("ReloadMore", analyticsPageName());
}

}  // namespace paperlark
