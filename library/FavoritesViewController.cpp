/*
 * Shows the reader's favourites as a table whose loading, rows and taps run through one UserList,
 * set up once in viewDidLoad. The list is asked for again each time the screen is about to appear
 * and each time the favourites-changed notification comes in, and it is stopped when the screen
 * goes. Rows are made in two steps: favouriteCell builds the fixed views and tags them, and
 * fillFavouriteCell finds them again by those tags and puts in one article's data.
 */
#include "library/FavoritesViewController.h"

#include "core/data/Notifications.h"
#include "core/data/Services.h"
#include "core/net/AppServices.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/SetFavoriteViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kFavoritesCellIdentify = "CellIdentify";
// These tags are the only link between the views favouriteCell creates and the lookups in
// fillFavouriteCell. A tag changed on one side alone makes the lookup fail, and that part of the
// row is then silently left unfilled.
constexpr long kSignTag = 10004;
constexpr long kFavoritesTitleTag = 10001;
constexpr long kFavoritesReadTag = 10003;

// A row as wide as the screen, W points.
std::shared_ptr<TableViewCell> favouriteCell(TableView& table, float W) {
    // A recycled cell comes back with its views in place but still showing its former article, so
    // everything that differs between rows has to be set in fillFavouriteCell, not here.
    auto cell = table.dequeueReusableCell(kFavoritesCellIdentify);
    if (cell) return cell;
    cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kFavoritesCellIdentify);
    auto content = cell->contentView();
    if (auto rowBackground = ViewEnvironment::imageNamed("80ListBg.png"))
        content->setBackgroundColor(Color::patternImage(rowBackground));
    else
        content->setBackgroundColor(colorWithHexString("#FFFFFF"));
    auto sign = ImageView::createWithImage(ViewEnvironment::imageNamed("favorateSign.png"));
    sign->setFrame({10, 17, 10, 10});
    sign->setTag(kSignTag);
    content->addSubview(sign);
    // The title runs from x 25 to W - 27, which leaves 7 points before the read mark at W - 20. On
    // a 320 point screen it is 268 wide and ends at 293, with the mark at 300.
    auto title = Label::create({25, 6, W - 52, 30});
    title->setTag(kFavoritesTitleTag);
    title->setFont(Font::boldSystemFontOfSize(16));
    title->setTextColor(Color::rgba(0.2f, 0.2f, 0.2f));
    title->setBackgroundColor(Color::clear());
    content->addSubview(title);
    auto read = ImageView::create({W - 20, 15, 10, 15});
    read->setTag(kFavoritesReadTag);
    content->addSubview(read);
    // The separator fills the last half point of a 40 point row: 39.5 + 0.5 = 40.
    auto line = View::create({0, 39.5f, W, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));
    content->addSubview(line);
    return cell;
}

// The read mark is that of context's stores.
void fillFavouriteCell(TableViewCell& cell, const Json& row, AppContext& context) {
    if (auto title = std::dynamic_pointer_cast<Label>(cell.contentView()->viewWithTag(kFavoritesTitleTag)))
        title->setText(jsonText(row, "itemName").value_or(""));
    if (auto read = std::dynamic_pointer_cast<ImageView>(cell.contentView()->viewWithTag(kFavoritesReadTag))) {
        // An article without an itemUID cannot be looked up and gets the unread picture,
        // "overSign.png". One picture or the other is set on every fill, so a recycled cell does
        // not keep the mark of its former article.
        const std::string uid = jsonText(row, "itemUID").value_or("");
        read->setImage(ViewEnvironment::imageNamed(!uid.empty() && context.replies().hasRead(uid) ? "outSign.png"
                                                                                                  : "overSign.png"));
    }
}

}  // namespace

void FavoritesViewController::viewDidLoad() {
    setTitle(kTitle);
    setPageNames({kAnalyticsPage});
    ScreenBase::viewDidLoad();
    addBackButton();
    list_ = std::make_unique<UserList>(self(), UserList::favourites(weakSelf()), kTitle, "还没有收藏的文献");
    list_->cells().setCell([this](TableView& table, const Json&, long) {
        return favouriteCell(table, ViewDisplay::of(*context()).screenSize().width);
    });
    list_->cells().setCellShows(
        [this](TableViewCell& cell, const Json& row, long) { fillFavouriteCell(cell, row, *context()); });
    list_->cells().setTap([this](const Json& row, long) {
        navigator()->openArticle(self<ViewController>(), jsonText(row, "itemID").value_or(""), row);
    });
    // The screen is held weakly here, so a list that arrives after it has gone is dropped and the
    // application's favourites stay as they were.
    list_->setArrived([screen = weakSelf()](const Json& list) {
        if (auto host = screen.lock()) AppServices::of(*host->context()).favorites().favoriteListArray(list);
    });
    auto edit = Button::buttonWithType(ButtonType::Custom);
    edit->setFrame({0, 12, 60, 44});
    edit->setImage(ViewEnvironment::imageNamed("subscribe03_edit.png"), StateNormal);
    edit->setImage(ViewEnvironment::imageNamed("saveBtn.png"), StateSelected);
    edit->setBackgroundColor(Color::clear());
    addAction(*edit, &FavoritesViewController::editAction);
    navigationItem()->setRightBarButtonItems({BarButtonItem::withCustomView(edit)});
    // The observer block keeps only a weak pointer; a strong one would let the notification centre
    // keep the screen alive.
    std::weak_ptr<FavoritesViewController> weak = self<FavoritesViewController>();
    NotificationCenter::defaultCenter()->addObserver(std::weak_ptr<const void>(self()),
                                                     notifications::kFavoritesChanged, [weak](const Notification&) {
                                                         if (auto screen = weak.lock()) screen->loadData();
                                                     });
}

void FavoritesViewController::viewWillAppear(bool animated) {
    AnalyticsClient::shared().event("myliterature", title());
    ScreenBase::viewWillAppear(animated);
    // Loading at each appearance also picks up changes made on the editing screen pushed by
    // editAction. It needs list_, which exists only once viewDidLoad has run.
    loadData();
}

void FavoritesViewController::viewWillDisappear(bool animated) {
    list_->stop();
    ScreenBase::viewWillDisappear(animated);
}

void FavoritesViewController::editAction() {
    auto screen = SetFavoriteViewController::init(*context());
    screen->setTitle("整理收藏夹");
    navigator()->push(self<ViewController>(), screen, true);
}

}  // namespace paperlark
