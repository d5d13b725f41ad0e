#include "library/NTMyViewController.h"
#include <set>

#include "account/Statistics.h"
#include "core/data/Notifications.h"
#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/CareTitleViewController.h"
#include "library/KeywordRowCell.h"
#include "library/SetKeywordViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kMyCellIdentify = "CellIdentify";

}  // namespace

// ---- set-up and life cycle

void NTMyViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto me = self<NTMyViewController>();
    std::weak_ptr<NTMyViewController> weak = me;

    setUpBar(kTitle);
    rightBtnVie_ =
        NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_compose_n.png", "icon_header_compose_n.png");
    rightBtnVie_->BarBtn()->addHandler(
        weak,
        [weak](Control&) {
            if (auto screen = weak.lock()) screen->setAction();
        },
        TouchUpInside);
    rightBtnVie_->BarBtn()->setAccessibilityLabel("整理关键词");

    setUpTables(kLeftTitle, kRightTitle, kRowHeight, false);
    // The lists draw the tables; the panels' log-in button still reaches this screen.
    for (const auto& table : {leftTable(), rightTable()})
        if (table) table->setLoginTarget(me);
    newSource(true);
    newSource(false);
    scrollTable()->selectTheOne(0);

    auto center = NotificationCenter::defaultCenter();
    const std::weak_ptr<const void> owner = me;
    Session::onLoginChanged(owner, [weak] {
        if (auto screen = weak.lock()) screen->NeedReloadAll();
    });
    center->addObserver(owner, notifications::kFavoritesChanged, [weak](const Notification&) {
        // Unless the page already shows them (the answer it shared with the application).
        if (auto screen = weak.lock(); screen && !screen->showsTheFavourites()) screen->NeedReloadLeft();
    });
    center->addObserver(owner, notifications::kThemeChanged, [weak](const Notification&) {
        if (auto screen = weak.lock()) screen->NeedReloadRight();
    });
}

void NTMyViewController::NeedReloadAll() {
    isLeftNeedReload_ = isRightNeedReload_ = true;
    if (appearanceState() != platform::AppearanceState::Appeared) return;
    if (scrollTable() && scrollTable()->selectIndex() == 0)
        NeedloadFavView();
    else if (scrollTable() && scrollTable()->selectIndex() == 1)
        NeedLoadMyThemeView();
}

void NTMyViewController::NeedReloadRight() {
    isRightNeedReload_ = true;
    if (appearanceState() == platform::AppearanceState::Appeared) NeedLoadMyThemeView();
}

void NTMyViewController::viewWillAppear(bool animated) {
    TwoListsScreen::viewWillAppear(animated);
    if (isLeftNeedReload_ && scrollTable() && scrollTable()->selectIndex() == 0)
        NeedloadFavView();
    else if (isRightNeedReload_ && scrollTable() && scrollTable()->selectIndex() == 1)
        NeedLoadMyThemeView();
}

void NTMyViewController::NeedloadFavView() {
    if (scrollTable() && scrollTable()->selectIndex() == 0) loadPage(true);
}

void NTMyViewController::NeedLoadMyThemeView() {
    if (scrollTable() && scrollTable()->selectIndex() == 1) loadPage(false);
}

void NTMyViewController::changeSelectView(const std::optional<std::string>&) {
    auto left = leftTable();
    auto right = rightTable();
    if (!left || !right) return;
    const bool leftShown = scrollTable()->selectIndex() == 0;
    if (!leftShown && (!hasRows(false) || isRightNeedReload_)) loadPage(false);
    if (leftShown && (!hasRows(true) || isLeftNeedReload_)) loadPage(true);
    event(leftShown ? kLeftTitle : kRightTitle);
    navigationItem()->setRightBarButtonItems(leftShown ? std::vector<std::shared_ptr<BarButtonItem>>{}
                                                       : rightBtnVie_->items());
    // The bar shows the new items at once, not only at the next push or pop.
    if (auto navigation = navigationController())
        if (auto bar = navigation->navigationBar()) bar->refresh();
}

void NTMyViewController::showPanel(bool left) {
    auto table = left ? leftTable() : rightTable();
    if (!table) return;
    if (sourceOf(left)->isLoading()) {
        // The request goes with the list: the header stops waiting.
        finishHeader(left);
        platform::Application::shared().setNetworkActivityIndicatorVisible(false);
    }
    // A list without rows: those of an earlier user go.
    newSource(left);
    const bool loggedIn = context()->session().isLoggedIn();
    if (left)
        table->haveNothingFav(loggedIn);
    else
        table->haveNothingSetting(loggedIn);
}

void NTMyViewController::loadPage(bool left) {
    auto table = left ? leftTable() : rightTable();
    if (!table) return;
    auto& current = context()->session();
    if (!current.isLoggedIn()) {
        // Nothing of a user loads while nobody is logged in; the page stays pending.
        showPanel(left);
        return;
    }
    const std::string owner = current.loggedInUserID();
    if (owner != rowsOwner_) {
        // Another user's rows never stay on screen.
        newSource(true);
        newSource(false);
        rowsOwner_ = owner;
    }
    table->haveconnect();
    (left ? isLeftNeedReload_ : isRightNeedReload_) = false;
    reloadPage(left);
}

// ---- lists

void NTMyViewController::newSource(bool left) {
    // The favourites are asked of their store, which makes the request.
    auto source = ListSource::create([left](long) -> Json {
        return left ? Json::object() : Json{{"m", "GetUserKeywordList"}};
    });
    if (left) {
        // The favourites the application asked for (a log-in asks once) are the page's too.
        std::weak_ptr<FavoriteStore> store = AppServices::favoritesOf(*context());
        source->setFetch([store](const Json&, NTDataService::Completion done,
                                 NTDataService::CachedReply cached) -> std::function<void()> {
            auto favorites = store.lock();
            if (!favorites) return [] {};
            return favorites->askFavoritesPage(std::move(done), std::move(cached));
        });
    }
    setSource(left, source);
}

bool NTMyViewController::showsTheFavourites() {
    const auto binding = list(true);
    if (!binding) return false;
    std::set<std::string> shown;
    for (const auto& row : binding->rows()) shown.insert(jsonText(row, "itemUID").value_or(""));
    std::set<std::string> held;
    for (const auto& id : AppServices::of(*context()).favorites().favoriteArray())
        held.insert(jsonTextValue(id).value_or(""));
    return shown == held;
}

// ---- replies

// The whole list comes in one reply: it replaces what the page showed, stored copy included.
void NTMyViewController::rowsShown(bool left, UNewTableView& table) {
    if (hasRows(left)) table.haveconnect();
}

// The rows shown (a stored copy) stay; an empty list says it failed, not that it is empty.
void NTMyViewController::loadFailed(bool, UNewTableView& table) {
    table.haveconnect();
}

void NTMyViewController::pageLoaded(bool left, UNewTableView& table) {
    if (hasRows(left))
        table.haveconnect();
    else if (left)
        table.haveNothingFav(context()->session().isLoggedIn());
    else
        table.haveNothingSetting(context()->session().isLoggedIn());
}

// ---- pulling

void NTMyViewController::pulledDown(bool left) {
    if (!context()->session().isLoggedIn()) {
        // Logged out there is nothing to load: the header goes back at once.
        finishHeader(left);
        return;
    }
    TwoListsScreen::pulledDown(left);
}

// ---- rows

std::shared_ptr<TableViewCell> NTMyViewController::cellFor(bool left, TableView& table, const Json& row, long) {
    const float W = ViewDisplay::of(*context()).screenSize().width;
    if (!left) {
        auto cell =
            std::dynamic_pointer_cast<KeywordRowCell>(table.dequeueReusableCell(KeywordRowCell::kReuseIdentifier));
        return cell ? cell : KeywordRowCell::make(W);
    }
    auto cell = table.dequeueReusableCell(kMyCellIdentify);
    if (!cell) {
        cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kMyCellIdentify);
        auto line = View::create({0, 39.5f, W, 0.5f});
        line->setBackgroundColor(colorWithHexString("#DDDDDD"));
        cell->contentView()->addSubview(line);
    }
    cell->contentView()->setBackgroundColor(colorWithHexString("#FFFFFF"));
    auto selected = View::create({0, 0, W, 90});
    selected->setBackgroundColor(colorWithHexString("#F3F3F3"));
    cell->setSelectedBackgroundView(selected);
    auto label = cell->textLabel();
    label->setFont(Font::systemFontOfSize(16));
    label->setTextColor(colorWithHexString("#333333"));
    label->setBackgroundColor(Color::clear());
    label->setText(jsonText(row, "itemName").value_or(""));
    return cell;
}

void NTMyViewController::cellShows(bool, TableViewCell& cell, const Json& row, long) {
    auto* keyword = dynamic_cast<KeywordRowCell*>(&cell);
    if (keyword && !row.is_null()) keyword->fill(row);
}

void NTMyViewController::tapped(bool left, const Json& row, long) {
    if (left) {
        event("收藏目录内容");
        const std::string itemID = jsonText(row, "itemID").value_or("");
        // Without the stored item the page would be empty: it gets the row instead.
        const bool stored = ReadPlist().hasItem(itemID);
        navigator()->openArticle(self<ViewController>(), itemID, stored ? Json() : row);
        Statistics::pageWithCurrentView(kTitle, "详情页");
        return;
    }
    event("主题词目录内容");
    const std::string keyword = jsonText(row, "keyword").value_or("");
    auto screen = CareTitleViewController::init(*context());
    screen->setTitle(keyword);
    screen->setKeyword(keyword);
    navigator()->push(self<ViewController>(), screen, true);
    Statistics::pageWithCurrentView(kTitle, "主题词页");
}

// ---- buttons and the user centre

void NTMyViewController::setAction() {
    event("编辑");
    if (context()->session().isLoggedIn()) {
        auto screen = SetKeywordViewController::init(*context());
        screen->setTitle("整理关键词");
        navigator()->push(self<ViewController>(), screen, true);
        Statistics::pageWithCurrentView(kTitle, "整理关键词");
    } else {
        navigator()->showLoginPrompt(self<ViewController>());
    }
}

void NTMyViewController::LoginAction() {
    navigator()->openLogin(self<ViewController>());
}

// The session announces the log-in; the tab hears it through its observer.
void NTMyViewController::UserInfoSucceedwithData(const Json&, int) {}

}  // namespace paperlark
