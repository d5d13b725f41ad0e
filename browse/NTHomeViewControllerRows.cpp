// The home page's rows, their heights, the banner header and what taps on them do.
#include <algorithm>

#include "browse/NTHomeViewController.h"
#include "core/data/ReadPlist.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/ServletAddress.h"
#include "core/net/SyncConnection.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ListFailureNotice.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Text.h"
#include "platform/net/URLRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Layer.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr float kTitleLimit = 60;
constexpr float kRowBase = 50;
constexpr float kHeadingRowHeight = 30;
constexpr const char* kUnreadTitle = "#333333";
constexpr const char* kReadTitle = "#AAAAAA";

const Json& itemAt(const Json& list, long position) {
    static const Json none;
    if (!list.is_array() || position < 0 || std::size_t(position) >= list.size()) return none;
    return list[std::size_t(position)];
}

long countOf(const Json& list) {
    return list.is_array() ? long(list.size()) : 0;
}

std::string text(const Json& item, const char* key) {
    return jsonText(item, key).value_or("");
}

// A resource picture picked by hand: the double-resolution file when the delegate's screen check says so.
std::string deviceName(const std::string& stem) {
    // A screen shown without the application (a test's) takes the small pictures.
    const bool large = servicesInstalled() && services::device()->deviceBounds();
    return stem + (large ? "@2x.png" : ".png");
}

std::shared_ptr<const Image> devicePicture(const std::string& stem) {
    return ViewEnvironment::imageAtResourcePath(deviceName(stem));
}

// The rows a subview of the home cell does not use keep it at a zero frame.
void hide(const std::shared_ptr<View>& view) {
    view->setFrame({});
}

}  // namespace

// ---- heights

float NTHomeViewController::titleHeight(const std::string& title, float width) {
    return TextMetrics::sizeWithFont(title, Font::systemFontOfSize(16), {width, 0}, LineBreakMode::WordWrap).height;
}

std::vector<std::string> NTHomeViewController::pictureAddresses(const Json& item) {
    std::vector<std::string> out;
    for (const auto& attach : jsonArray(item, "attachList"))
        if (text(attach, "attachtype") == "image") out.push_back(text(attach, "attachpath"));
    return out;
}

std::string NTHomeViewController::thumbnailAddress(const std::string& picture) {
    const auto slash = picture.find_last_of('/');
    const auto dot = picture.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return picture + ".m." + (hasExtension ? picture.substr(dot + 1) : "");
}

float NTHomeViewController::leftArticleRowHeight(const Json& item, float screenWidth) {
    const float width = pictureAddresses(item).empty() ? screenWidth - 30 : screenWidth - 110;
    return std::min(titleHeight(text(item, "itemName"), width), kTitleLimit) + kRowBase;
}

float NTHomeViewController::rightArticleRowHeight(const Json& item, float screenWidth) {
    return std::min(titleHeight(text(item, "itemName"), screenWidth - 40), kTitleLimit) + kRowBase;
}

long NTHomeViewController::pickRowCount(long showNum, long count) {
    return std::max(0L, std::min(showNum, count));
}

bool NTHomeViewController::showsMoreRow(long showNum, long count) {
    return showNum < kMaxPicks && count > showNum;
}

// ---- sections and rows

long NTHomeViewController::numberOfSectionsInTableView(TableView& table) {
    return isLeft(table) ? 2 : 1;
}

long NTHomeViewController::tableViewNumberOfRowsInSection(TableView& table, long section) {
    const auto& list = static_cast<const UNewTableView&>(table);
    if (!isLeft(table)) return countOf(list.TableData());
    if (section == 0) {
        const long picks = countOf(list.FirTableData());
        if (picks == 0) return 0;
        return pickRowCount(showNum_, picks) + (showsMoreRow(showNum_, picks) ? 1 : 0);
    }
    const long feed = countOf(list.SecTableData());
    return feed == 0 ? 0 : feed + 1;
}

float NTHomeViewController::tableViewHeightForRowAtIndexPath(TableView& table, const IndexPath& path) {
    const auto& list = static_cast<const UNewTableView&>(table);
    const float width = ViewEnvironment::screenSize().width;
    if (!isLeft(table)) return rightArticleRowHeight(itemAt(list.TableData(), path.row), width);
    if (path.section == 0) {
        if (path.row >= pickRowCount(showNum_, countOf(list.FirTableData()))) return kHeadingRowHeight;
        return leftArticleRowHeight(itemAt(list.FirTableData(), path.row), width);
    }
    if (path.row == 0) return kHeadingRowHeight;
    return leftArticleRowHeight(itemAt(list.SecTableData(), path.row - 1), width);
}

std::shared_ptr<CleaningTableView0Cell> NTHomeViewController::dequeueCell(TableView& table) {
    auto cell = std::dynamic_pointer_cast<CleaningTableView0Cell>(
        table.dequeueReusableCell(CleaningTableView0Cell::kReuseIdentifier));
    if (!cell)
        cell = CleaningTableView0Cell::initTableCellWithStyle(TableViewCellStyle::Default,
                                                              CleaningTableView0Cell::kReuseIdentifier);
    return cell;
}

std::shared_ptr<TableViewCell> NTHomeViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                    const IndexPath& path) {
    const auto& list = static_cast<const UNewTableView&>(table);
    auto cell = dequeueCell(table);
    if (!isLeft(table)) {
        fillRightArticle(*cell, itemAt(list.TableData(), path.row));
    } else if (path.section == 0) {
        if (path.row < pickRowCount(showNum_, countOf(list.FirTableData())))
            fillLeftArticle(*cell, itemAt(list.FirTableData(), path.row));
        else
            fillMore(*cell);
    } else if (path.row == 0) {
        fillHeading(*cell);
    } else {
        fillLeftArticle(*cell, itemAt(list.SecTableData(), path.row - 1));
    }
    return cell;
}

bool NTHomeViewController::hasFavorite(const Json& item) const {
    return services::hasFavoriteID(text(item, "itemUID"));
}

void NTHomeViewController::fillLeftArticle(CleaningTableView0Cell& cell, const Json& item) {
    const float W = ViewEnvironment::screenSize().width;
    for (const auto& view :
         std::vector<std::shared_ptr<View>>{cell.lineView(), cell.lastPerson(), cell.lastTime(), cell.collectImage(),
                                            cell.collectNumLabel(), cell.ShowMoreBtn(), cell.HeaderLabel()})
        hide(view);
    cell.setUserInteractionEnabled(true);

    const std::string itemID = text(item, "itemID");
    const bool read = std::find(isReadArray_.begin(), isReadArray_.end(), itemID) != isReadArray_.end();
    cell.titleLabel()->setText(text(item, "itemName"));
    cell.titleLabel()->setTextColor(colorWithHexString(read ? kReadTitle : kUnreadTitle));
    cell.timeLabel()->setText(text(item, "showDate"));
    cell.groupLabel()->setText(text(item, "itemGroupName"));

    if (hasFavorite(item)) {
        cell.headImage()->setFrame({5, 13, 10, 10});
        cell.headImage()->setHidden(false);
        cell.headImage()->setImage(devicePicture("icon_content_sign_p"));
    } else {
        hide(cell.headImage());
    }

    const auto pictures = pictureAddresses(item);
    const float width = pictures.empty() ? W - 30 : W - 110;
    const float h = titleHeight(text(item, "itemName"), width);
    if (!pictures.empty()) {
        cell.logoImage()->setFrame({W - 80, 10, 65, 50});
        cell.logoImage()->setHidden(false);
        cell.logoImage()->setImageURL(thumbnailAddress(pictures.front()));
    } else {
        cell.logoImage()->setHidden(true);
        cell.logoImage()->setImageURL("");
        hide(cell.logoImage());
    }
    cell.titleLabel()->setFrame({20, 8, width, std::min(h, kTitleLimit)});
    cell.titleLabel()->setNumberOfLines(h > kTitleLimit ? 3 : 0);

    const Rect title = cell.titleLabel()->frame();
    cell.groupLabel()->setFrame({20, title.maxY() + 4, W - 115, 15});
    const Rect group = cell.groupLabel()->frame();
    cell.timeLabel()->setFrame({20, group.maxY() + 2, 70, 15});
    const Rect time = cell.timeLabel()->frame();

    hide(cell.groupView());
    for (const auto& attach : jsonArray(item, "attachList")) {
        if (text(attach, "attachtype") == "pdf") {
            cell.groupView()->setFrame({time.maxX() + 10, group.maxY() + 2, 30, 15});
            break;
        }
    }
    cell.lineView()->setFrame({0, time.maxY() + 4.5f, W, 0.5f});
}

void NTHomeViewController::fillHeading(CleaningTableView0Cell& cell) {
    const float W = ViewEnvironment::screenSize().width;
    for (const auto& view : cell.contentView()->subviews())
        if (view != cell.HeaderLabel() && view != cell.lineView()) hide(view);
    cell.HeaderLabel()->setText("    专科文献");
    cell.HeaderLabel()->setFrame({0, 0, W, 30});
    cell.HeaderLabel()->setTextColor(colorWithHexString("#AAAAAA"));
    cell.HeaderLabel()->setBackgroundColor(colorWithHexString("#F3F3F3"));
    cell.lineView()->setFrame({0, 29.5f, W, 0.5f});
}

void NTHomeViewController::fillMore(CleaningTableView0Cell& cell) {
    const float W = ViewEnvironment::screenSize().width;
    for (const auto& view : cell.contentView()->subviews())
        if (view != cell.ShowMoreBtn() && view != cell.lineView()) hide(view);
    const auto& button = cell.ShowMoreBtn();
    button->setFrame({0, 0, W, 29});
    button->setBackgroundColor(Color::white());
    auto more = ViewEnvironment::imageNamed("icon_list_more_n.png");
    button->setImage(more, StateNormal);
    button->setImage(more, StateHighlighted);
    button->setBackgroundImage(ViewEnvironment::imageNamed("bg_speciality_p.png"), StateHighlighted);
    button->removeAllTargets();
    std::weak_ptr<NTHomeViewController> weak = weakPage();
    button->addHandler(
        weak,
        [weak](Control&) {
            if (auto page = weak.lock()) page->showMore();
        },
        TouchUpInside);
    cell.lineView()->setFrame({0, 29.5f, W, 0.5f});
}

void NTHomeViewController::fillRightArticle(CleaningTableView0Cell& cell, const Json& item) {
    const float W = ViewEnvironment::screenSize().width;
    for (const auto& view :
         std::vector<std::shared_ptr<View>>{cell.lineView(), cell.ShowMoreBtn(), cell.groupLabel(), cell.timeLabel(),
                                            cell.logoImage(), cell.headImage(), cell.groupView()})
        hide(view);
    cell.logoImage()->setImageURL("");

    const std::string itemID = text(item, "itemID");
    const bool read = std::find(isReadArray_.begin(), isReadArray_.end(), itemID) != isReadArray_.end();
    const float h = titleHeight(text(item, "itemName"), W - 40);
    cell.titleLabel()->setText(text(item, "itemName"));
    cell.titleLabel()->setTextColor(read ? Color::rgba(0.6f, 0.6f, 0.6f) : Color::rgba(0.2f, 0.2f, 0.2f));
    cell.titleLabel()->setFrame({30, 8, W - 40, std::min(h, kTitleLimit)});
    cell.titleLabel()->setNumberOfLines(h > kTitleLimit ? 3 : 0);

    cell.collectImage()->setFrame({7, 10, 15, 15});
    cell.collectNumLabel()->setFrame({0, 33, 30, 10});
    const bool favouriteEvent = jsonBool(item, "localStatus");
    if (favouriteEvent) {
        cell.collectImage()->setImage(devicePicture(hasFavorite(item) ? "icon_content_sign_p" : "icon_content_sign_n"));
        cell.collectNumLabel()->setText(text(item, "userCollectNum"));
    } else {
        cell.collectImage()->setImage(devicePicture("icon_content_sign_p_2"));
        cell.collectNumLabel()->setText(text(item, "commentNum"));
    }

    const Rect title = cell.titleLabel()->frame();
    cell.lastPerson()->setFrame({30, title.maxY() + 4, W - 40, 15});
    cell.lastPerson()->setText(formatPlaceholders("来自 %@", {text(item, "userInfoSource")}));
    const Rect person = cell.lastPerson()->frame();
    cell.lastTime()->setFrame({30, person.maxY() + 2, W - 40, 15});
    cell.lastTime()->setText(formatPlaceholders(favouriteEvent ? "%@  收藏" : "%@  评论", {text(item, "localTime")}));
    cell.lineView()->setFrame({0, cell.lastTime()->frame().maxY() + 5.5f, W, 0.5f});
}

// ---- taps

void NTHomeViewController::showMore() {
    if (showNum_ == 2)
        showNum_ = 10;
    else if (showNum_ == 10)
        showNum_ = 20;
    if (auto left = leftTable()) left->reloadData();
    resetTableFooterFrame();
    StatisticsEventWithType("编辑推荐更多");
}

void NTHomeViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    auto keep = page();
    const auto& list = static_cast<const UNewTableView&>(table);
    const bool left = isLeft(table);
    const Json* item = nullptr;
    if (!left) {
        item = &itemAt(list.TableData(), path.row);
    } else if (path.section == 0) {
        if (path.row < pickRowCount(showNum_, countOf(list.FirTableData())))
            item = &itemAt(list.FirTableData(), path.row);
    } else if (path.row > 0) {
        item = &itemAt(list.SecTableData(), path.row - 1);
    }
    // The heading row and the more row open nothing.
    if (!item) {
        table.deselectRowAtIndexPath(path, false);
        return;
    }
    if (auto cell = std::dynamic_pointer_cast<CleaningTableView0Cell>(table.cellForRowAtIndexPath(path)))
        cell->titleLabel()->setTextColor(colorWithHexString(kReadTitle));

    const std::string itemID = text(*item, "itemID");
    if (!itemID.empty()) writeReadHistoryWithID(itemID, left ? kLeftReadList : kRightReadList);

    // Only an article whose file the lists wrote can open; looking must not create the file.
    if (ReadPlist().hasItem(itemID)) {
        StatisticsEventWithType("目录内容");
        StatisticsPageWithView("详情页");
        openArticle(itemID, path.row, left);
    } else if (left) {
        resetLeftTable();
    } else {
        resetRightTable();
    }
    table.deselectRowAtIndexPath(path, false);
}

void NTHomeViewController::openArticle(const std::string& itemID, long, bool) {
    // The article page reads the item from its file.
    navigator()->openArticle(page(), itemID);
}

// ---- banner

void NTHomeViewController::resetBannerView() {
    auto left = leftTable();
    if (!left) return;
    const float W = ViewEnvironment::screenSize().width;
    std::vector<std::string> addresses;
    if (imageData_.is_array())
        for (const auto& banner : imageData_) addresses.push_back(text(banner, "picUrl"));
    // Without banners (none came, or the load failed) no empty band stands above the heading.
    const float bannerHeight = addresses.empty() ? 0 : W * 11 / 32;

    auto container = View::create({0, 0, W, bannerHeight + 30});
    container->setBackgroundColor(Color::clear());
    cycleScrollView_.reset();
    if (!addresses.empty()) {
        cycleScrollView_ = CycleScrollView::initWithFrame({0, 0, W, bannerHeight}, CycleScrollView::Horizontal,
                                                          addresses, {}, weakPage());
        container->addSubview(cycleScrollView_);
    }
    auto heading = Label::create({0, bannerHeight, W, 30});
    heading->setText("    编辑推荐");
    heading->setFont(Font::systemFontOfSize(14));
    heading->setTextColor(colorWithHexString("#AAAAAA"));
    heading->setBackgroundColor(colorWithHexString("#F3F3F3"));
    for (float y : {0.f, 30 - 0.5f}) {
        auto line = Layer::create({0, y, W, 0.5f});
        line->setBackgroundColor(colorWithHexString("#DDDDDD"));
        heading->layer()->addSublayer(line);
    }
    container->addSubview(heading);
    left->setTableHeaderView(container);
    // Failure words shown meanwhile move under the new heading.
    ListFailureNotice::place(*left);
}

bool NTHomeViewController::pageViewIsTappable(long index) {
    const Json& banner = itemAt(imageData_, index);
    if (!banner.is_object()) return false;
    const std::string kind = text(banner, "itemObject");
    return kind == "URL" || kind == "journal" || kind == "URL_INNER" || kind == "ArchiveListViewController";
}

void NTHomeViewController::pageViewClicked(long index) {
    auto keep = page();
    StatisticsEventWithType("Banner");
    const Json& banner = itemAt(imageData_, index);
    if (!banner.is_object()) return;
    const std::string kind = text(banner, "itemObject");
    const std::string link = text(banner, "fullLink");
    if (kind == "URL") {
        StatisticsPageWithView("外部浏览器");
        if (isFetchableURL(link)) Application::shared().openURL(link);
    } else if (kind == "journal") {
        StatisticsPageWithView("期刊列表");
        navigator()->openJournal(page(), {{"itemID", text(banner, "itemID")}, {"itemName", text(banner, "itemName")}});
    } else if (kind == "URL_INNER") {
        StatisticsPageWithView("内部浏览器");
        if (isFetchableURL(link)) navigator()->openWebPage(page(), link);
    } else if (kind == "ArchiveListViewController") {
        StatisticsPageWithView("文献集列表");
        navigator()->openCollection(page(),
                                    {{"itemID", text(banner, "itemID")}, {"itemName", text(banner, "itemName")}});
    }

    // The click is reported whatever the kind; the answer is not used. The id is reply text: the
    // request form writes values as given, so it is escaped here, once.
    Json params = {{"m", "readOneBanner"}, {"idArr", percentEscape(text(banner, "itemGroupName"))}};
    const bool attached = servicesInstalled();
    const std::string key = attached ? session().ensureSessionKey() : std::string();
    if (!key.empty()) params["sessionKey"] = key;
    SyncConnection::initWithParams(params, ServletAddress::messagePush(), weakPage(), SyncAnswers{});
}

}  // namespace paperlark
