/*
 * Measures and draws the rows of both home page lists on one reusable cell class. The height
 * methods and the fill methods must agree on text width and title cap, or the labels and the
 * separator would not fit the row. A cell may come back from another kind of row, so a fill method
 * also clears views it does not use. The ids in read_ decide an article's title colour:
 * readHistory loads them, recordRead adds to them and writes them out, and isRead answers the fill
 * methods. The counting helpers and itemAt keep row numbers within the lists.
 */
#include "browse/HomeRows.h"

#include <algorithm>

#include "core/data/AppContext.h"
#include "core/data/ReadPlist.h"
#include "core/data/Services.h"
#include "core/net/AppServices.h"
#include "core/net/FavoriteStore.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr float kTitleLimit = 60;
// Room for what surrounds the title: 8 above it, then gaps of 4 and 2 with two 15-point labels,
// which makes 44, and the rest for the separator. A title measured at 100 is capped at 60, so its
// row is 110 high.
constexpr float kRowBase = 50;
constexpr const char* kUnreadTitle = "#333333";
constexpr const char* kReadTitle = "#AAAAAA";

std::string rowText(const Json& item, const char* key) {
    return jsonText(item, key).value_or("");
}

// A resource picture picked by hand: the double-resolution file when the delegate's screen check says so.
std::shared_ptr<const Image> devicePicture(AppContext& context, const std::string& stem) {
    const bool large = context.device().deviceBounds();
    return ViewEnvironment::imageAtResourcePath(stem + (large ? "@2x.png" : ".png"));
}

// The rows a subview of the home cell does not use keep it at a zero frame.
void hide(const std::shared_ptr<View>& view) {
    // Leaves the hidden flag and the content alone, so giving the view a frame again is enough to
    // bring it back unless setHidden was used.
    view->setFrame({});
}

// An item without an id is never a favourite.
bool hasFavorite(AppContext& context, const Json& item) {
    const std::string uid = rowText(item, "itemUID");
    return !uid.empty() && AppServices::of(context).favorites().hasFavoriteID(uid);
}

}  // namespace

// ---- heights

float HomeRows::titleHeight(const std::string& title, float width) {
    return TextMetrics::sizeWithFont(title, Font::systemFontOfSize(16), {width, 0}, LineBreakMode::WordWrap).height;
}

// Keeps the order of attachList, which matters because the left row shows the first address as its
// thumbnail.
std::vector<std::string> HomeRows::pictureAddresses(const Json& item) {
    std::vector<std::string> out;
    for (const auto& attach : jsonArray(item, "attachList"))
        if (rowText(attach, "attachtype") == "image") out.push_back(rowText(attach, "attachpath"));
    return out;
}

std::string HomeRows::thumbnailAddress(const std::string& picture) {
    const auto slash = picture.find_last_of('/');
    const auto dot = picture.find_last_of('.');
    // A dot before the last slash belongs to a folder, not to an extension. "a/b.jpg" becomes
    // "a/b.jpg.m.jpg", while "a.b/c" has no extension and becomes "a.b/c.m.".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return picture + ".m." + (hasExtension ? picture.substr(dot + 1) : "");
}

float HomeRows::leftArticleRowHeight(const Json& item, float screenWidth) {
    // These widths must match the ones in fillLeftArticle, or the title would wrap differently
    // from what was measured. On a 320-point screen they are 290 without a picture and 210 with
    // one.
    const float width = pictureAddresses(item).empty() ? screenWidth - 30 : screenWidth - 110;
    return std::min(titleHeight(rowText(item, "itemName"), width), kTitleLimit) + kRowBase;
}

float HomeRows::rightArticleRowHeight(const Json& item, float screenWidth) {
    return std::min(titleHeight(rowText(item, "itemName"), screenWidth - 40), kTitleLimit) + kRowBase;
}

long HomeRows::pickRowCount(long showNum, long count) {
    // With showNum 10 and 7 picks this gives 7; with 25 picks it gives 10. A negative value counts
    // as 0.
    return std::max(0L, std::min(showNum, count));
}

bool HomeRows::showsMoreRow(long showNum, long count) {
    // With showNum 2, two picks need no more row because none is left to reveal. Once showNum
    // reaches kMaxPicks the row stays away, however many picks remain.
    return showNum < kMaxPicks && count > showNum;
}

const Json& HomeRows::itemAt(const Json& list, long position) {
    static const Json none;
    // The sign is tested before the cast, which would turn -1 into a huge index. A bad position
    // gives the shared null value, so callers can read fields without a check. Otherwise the
    // reference points into list and must not be kept past a change to it.
    if (!list.is_array() || position < 0 || std::size_t(position) >= list.size()) return none;
    return list[std::size_t(position)];
}

// ---- cells

std::shared_ptr<CleaningTableView0Cell> HomeRows::dequeueCell(TableView& table, AppContext& context) {
    // The cast gives null both when the table has no cell to reuse and when the cell is of another
    // class; either way a new one is made.
    auto cell = std::dynamic_pointer_cast<CleaningTableView0Cell>(
        table.dequeueReusableCell(CleaningTableView0Cell::kReuseIdentifier));
    if (!cell)
        cell = CleaningTableView0Cell::initTableCellWithStyle(TableViewCellStyle::Default,
                                                              CleaningTableView0Cell::kReuseIdentifier, context);
    return cell;
}

void HomeRows::fillLeftArticle(CleaningTableView0Cell& cell, const Json& item, AppContext& context) const {
    const float W = ViewDisplay::of(context).screenSize().width;
    // Clears what a heading, a more row or a right article may have left on the cell. The
    // separator gets its real frame at the end, once the labels above it are placed.
    for (const auto& view :
         std::vector<std::shared_ptr<View>>{cell.lineView(), cell.lastPerson(), cell.lastTime(), cell.collectImage(),
                                            cell.collectNumLabel(), cell.ShowMoreBtn(), cell.HeaderLabel()})
        hide(view);
    cell.setUserInteractionEnabled(true);

    cell.titleLabel()->setText(rowText(item, "itemName"));
    cell.titleLabel()->setTextColor(colorWithHexString(isRead(rowText(item, "itemID")) ? kReadTitle : kUnreadTitle));
    cell.timeLabel()->setText(rowText(item, "showDate"));
    cell.groupLabel()->setText(rowText(item, "itemGroupName"));

    if (hasFavorite(context, item)) {
        cell.headImage()->setFrame({5, 13, 10, 10});
        cell.headImage()->setHidden(false);
        cell.headImage()->setImage(devicePicture(context, "icon_content_sign_p"));
    } else {
        hide(cell.headImage());
    }

    const auto pictures = pictureAddresses(item);
    // On a 320-point screen the title runs from 20 to 230 beside a picture at 240 to 305, or from
    // 20 to 310 without one.
    const float width = pictures.empty() ? W - 30 : W - 110;
    const float h = titleHeight(rowText(item, "itemName"), width);
    if (!pictures.empty()) {
        cell.logoImage()->setFrame({W - 80, 10, 65, 50});
        // An earlier article without pictures set the hidden flag, and a new frame alone would not
        // undo that.
        cell.logoImage()->setHidden(false);
        cell.logoImage()->setImageURL(thumbnailAddress(pictures.front()));
    } else {
        cell.logoImage()->setHidden(true);
        // Drops the address an earlier article left on this cell, so its picture does not stay
        // with this one.
        cell.logoImage()->setImageURL("");
        hide(cell.logoImage());
    }
    cell.titleLabel()->setFrame({20, 8, width, std::min(h, kTitleLimit)});
    // The limit of three lines goes with the capped height; a title that fits has no line limit.
    cell.titleLabel()->setNumberOfLines(h > kTitleLimit ? 3 : 0);

    // From here down, positions follow from the view above. With a title height of 40, the group
    // label spans 52 to 67, the time 69 to 84 and the separator 88.5 to 89, inside a row of 90.
    const Rect title = cell.titleLabel()->frame();
    cell.groupLabel()->setFrame({20, title.maxY() + 4, W - 115, 15});
    const Rect group = cell.groupLabel()->frame();
    cell.timeLabel()->setFrame({20, group.maxY() + 2, 70, 15});
    const Rect time = cell.timeLabel()->frame();

    // Hidden first, then placed right of the time label at the first "pdf" attachment. More of
    // them change nothing, so the loop stops there.
    hide(cell.groupView());
    for (const auto& attach : jsonArray(item, "attachList")) {
        if (rowText(attach, "attachtype") == "pdf") {
            cell.groupView()->setFrame({time.maxX() + 10, group.maxY() + 2, 30, 15});
            break;
        }
    }
    cell.lineView()->setFrame({0, time.maxY() + 4.5f, W, 0.5f});
}

void HomeRows::fillHeading(CleaningTableView0Cell& cell, float W) {
    // Goes through the content view's subviews instead of a fixed list, so a subview added to the
    // cell later is hidden here too.
    for (const auto& view : cell.contentView()->subviews())
        if (view != cell.HeaderLabel() && view != cell.lineView()) hide(view);
    cell.HeaderLabel()->setText("    专科文献");
    cell.HeaderLabel()->setFrame({0, 0, W, 30});
    cell.HeaderLabel()->setTextColor(colorWithHexString("#AAAAAA"));
    cell.HeaderLabel()->setBackgroundColor(colorWithHexString("#F3F3F3"));
    cell.lineView()->setFrame({0, 29.5f, W, 0.5f});
}

void HomeRows::fillMore(CleaningTableView0Cell& cell, float W, const std::weak_ptr<void>& owner,
                        std::function<void()> tapped) {
    for (const auto& view : cell.contentView()->subviews())
        if (view != cell.ShowMoreBtn() && view != cell.lineView()) hide(view);
    const auto& button = cell.ShowMoreBtn();
    button->setFrame({0, 0, W, 29});
    button->setBackgroundColor(Color::white());
    auto more = ViewEnvironment::imageNamed("icon_list_more_n.png");
    button->setImage(more, StateNormal);
    button->setImage(more, StateHighlighted);
    button->setBackgroundImage(ViewEnvironment::imageNamed("bg_speciality_p.png"), StateHighlighted);
    // A reused button still has the handler of its last fill. With two handlers, one tap would run
    // HomeLeftList::showMore twice and take the picks from 2 straight to 20.
    button->removeAllTargets();
    button->addHandler(
        owner, [tapped = std::move(tapped)](Control&) { tapped(); }, TouchUpInside);
    cell.lineView()->setFrame({0, 29.5f, W, 0.5f});
}

void HomeRows::fillRightArticle(CleaningTableView0Cell& cell, const Json& item, AppContext& context) const {
    const float W = ViewDisplay::of(context).screenSize().width;
    for (const auto& view :
         std::vector<std::shared_ptr<View>>{cell.lineView(), cell.ShowMoreBtn(), cell.groupLabel(), cell.timeLabel(),
                                            cell.logoImage(), cell.headImage(), cell.groupView()})
        hide(view);
    // A zero frame does not clear the picture address, so it is emptied separately.
    cell.logoImage()->setImageURL("");

    const bool read = isRead(rowText(item, "itemID"));
    const float h = titleHeight(rowText(item, "itemName"), W - 40);
    cell.titleLabel()->setText(rowText(item, "itemName"));
    cell.titleLabel()->setTextColor(read ? Color::rgba(0.6f, 0.6f, 0.6f) : Color::rgba(0.2f, 0.2f, 0.2f));
    cell.titleLabel()->setFrame({30, 8, W - 40, std::min(h, kTitleLimit)});
    cell.titleLabel()->setNumberOfLines(h > kTitleLimit ? 3 : 0);

    cell.collectImage()->setFrame({7, 10, 15, 15});
    cell.collectNumLabel()->setFrame({0, 33, 30, 10});
    // Chooses between two kinds of row: true shows userCollectNum, the favourite sign and "收藏";
    // false shows commentNum, another icon and "评论".
    const bool favouriteEvent = jsonBool(item, "localStatus");
    if (favouriteEvent) {
        cell.collectImage()->setImage(
            devicePicture(context, hasFavorite(context, item) ? "icon_content_sign_p" : "icon_content_sign_n"));
        cell.collectNumLabel()->setText(rowText(item, "userCollectNum"));
    } else {
        cell.collectImage()->setImage(devicePicture(context, "icon_content_sign_p_2"));
        cell.collectNumLabel()->setText(rowText(item, "commentNum"));
    }

    const Rect title = cell.titleLabel()->frame();
    cell.lastPerson()->setFrame({30, title.maxY() + 4, W - 40, 15});
    cell.lastPerson()->setText(formatPlaceholders("来自 %@", {rowText(item, "userInfoSource")}));
    const Rect person = cell.lastPerson()->frame();
    cell.lastTime()->setFrame({30, person.maxY() + 2, W - 40, 15});
    cell.lastTime()->setText(
        formatPlaceholders(favouriteEvent ? "%@  收藏" : "%@  评论", {rowText(item, "localTime")}));
    // Ends exactly at the row's bottom edge: a title height of 20 puts the time label at 49 to 64
    // and the separator at 69.5 to 70, and rightArticleRowHeight gives 70.
    cell.lineView()->setFrame({0, cell.lastTime()->frame().maxY() + 5.5f, W, 0.5f});
}

// Recolours the cell in place, without reloading the table. If there is no cell for the path
// nothing happens; a later fill takes the colour from isRead, so the id must be recorded as well.
void HomeRows::showOpened(TableView& table, const IndexPath& path) {
    if (auto cell = std::dynamic_pointer_cast<CleaningTableView0Cell>(table.cellForRowAtIndexPath(path)))
        cell->titleLabel()->setTextColor(colorWithHexString(kReadTitle));
}

// ---- read lists

bool HomeRows::isRead(const std::string& itemID) const {
    return std::find(read_.begin(), read_.end(), itemID) != read_.end();
}

void HomeRows::readHistory(const std::string& name) {
    // Cleared before reading, so a stored value that is not an array leaves no ids of an earlier
    // list behind.
    read_.clear();
    const Json list = ReadPlist().getPlistList(name);
    if (!list.is_array()) return;
    // Entries that give no text are skipped, and the rest of the list still loads.
    for (const auto& id : list)
        if (auto item = jsonTextValue(id)) read_.push_back(*item);
}

void HomeRows::recordRead(const std::string& itemID, const std::string& name) {
    if (!isRead(itemID)) read_.push_back(itemID);
    // Writes the whole of read_ over the stored list, even when the id was already known. Call
    // readHistory with the same name first, or the ids stored earlier are lost. Memory changes at
    // once and the file later, so isRead is right before the write is done.
    PropertyList::writeLater(ReadPlist().getListPath(name), Json(read_));
}

}  // namespace paperlark
