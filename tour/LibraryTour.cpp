#include "tour/TourSteps.h"

#include <vector>

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/screens/Navigator.h"
#include "library/ArchiveTableViewCell.h"
#include "library/FavoritesViewController.h"
#include "library/KeywordRowCell.h"
#include "library/KeywordViewController.h"
#include "library/NTArchivesViewController.h"
#include "library/NTMyViewController.h"
#include "library/PopView.h"
#include "library/SetFavoriteViewController.h"
#include "library/SetKeywordViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextField.h"

namespace paperlark {

namespace {

// The sample account the tour logs in with, and its password.
constexpr const char* kLibraryAccount = "13800000001";

// Selects a tab by its title, whatever badge it shows.
bool selectTab(TourDriver& d, const std::string& title) {
    d.backToTabs();
    if (!d.tapTab(title)) return false;
    d.advance(0.5);
    return true;
}

// Taps the button drawn at the right end of the navigation bar; false when there is none.
bool tapBarButtonOnTheRight(TourDriver& d) {
    auto bar = findView<platform::NavigationBar>(d.window());
    if (!bar) return false;
    for (const auto& view : bar->subviews()) {
        auto button = std::dynamic_pointer_cast<platform::Button>(view);
        if (!button || button->isHidden() || button->frame().x() < bar->bounds().width() / 2) continue;
        d.tap(button);
        return true;
    }
    d.missing("a button at the right end of the bar");
    return false;
}

// Taps the delete control of an editing table's first row and, after a picture of the red button, the
// button itself; false when the row shows no control.
bool deleteFirstRow(TourDriver& d, const std::shared_ptr<platform::TableView>& table, const std::string& name,
                    const std::string& caption) {
    auto cell = table ? table->cellForRowAtIndexPath(platform::IndexPath::indexPathForRow(0, 0)) : nullptr;
    if (!cell || !cell->editingControl()) {
        d.missing("the delete control of an editing table's row");
        return false;
    }
    d.tap(cell->editingControl());
    d.advance(0.5);
    d.snap(name, caption);
    return d.tapText("删除");
}

void push(TourDriver& d, const std::shared_ptr<platform::ViewController>& screen) {
    Navigator::of(d.screenContext())->push(d.tabTopScreen(), screen, false);
    d.advance(0.5);
    d.settle();
}

}  // namespace

void addLibraryTour(ScreenTour& tour) {
    tour.add("collections", [](TourDriver& d) {
        if (!selectTab(d, NTArchivesViewController::kTitle)) return;
        d.settle();
        d.snap("collections", "文献集：专科推荐");
        d.tapText(NTArchivesViewController::kRightTitle);
        d.settle();
        d.snap("collections-all", "文献集：全部专辑");
        if (auto page = std::dynamic_pointer_cast<NTArchivesViewController>(d.tabTopScreen())) {
            snapLoadMoreWhileHeld(d, page->rightTable(), "getLiteraturegroupBySpecialty", "collections-load-more",
                                  "文献集：全部专辑上拉加载更多（等待下一页）");
            page->rightTable()->setContentOffset({0, 0});
            d.advance(1);
        }
        d.tapText(NTArchivesViewController::kLeftTitle);
        d.advance(1);
    });
    tour.add("collection", [](TourDriver& d) {
        if (!std::dynamic_pointer_cast<NTArchivesViewController>(d.tabTopScreen())) return;
        // All collections, in their own order: the first two are new, the third has no articles yet.
        d.tapText(NTArchivesViewController::kRightTitle);
        d.settle();
        auto shown = [&d] {
            std::vector<std::shared_ptr<ArchiveTableViewCell>> out;
            const float width = d.window()->bounds().width();
            for (const auto& card : shownViews<ArchiveTableViewCell>(d.window())) {
                const float x = card->convertPointToView({0, 0}, nullptr).x;
                if (x >= 0 && x < width) out.push_back(card);
            }
            return out;
        };
        auto cards = shown();
        if (cards.empty()) return;
        // Opening the first collection marks it opened.
        d.tap(cards.front()->cellButton());
        d.settle();
        d.snap("collection", "一个文献集的文献");
        d.goBack();
        d.settle();
        d.snap("collections-opened", "文献集：打开过的新文献集不再标新");
        cards = shown();
        if (cards.size() >= 3) {
            d.tap(cards[2]->cellButton());
            d.settle();
            d.snap("collection-empty", "一个还没有文献的文献集");
            d.goBack();
            d.settle();
        }
        d.tapText(NTArchivesViewController::kLeftTitle);
        d.advance(1);
    });
    tour.add("my-literature", [](TourDriver& d) {
        // The page as a reader who has not logged in sees it, whatever the steps before did.
        if (session().isLoggedIn()) logOutOfSession(session());
        if (!selectTab(d, NTMyViewController::kTitle)) return;
        d.settle();
        d.snap("my-literature-out", "我的文献：未登录");
        // Log in through the panel's button, as a reader would.
        if (!d.tapText("登 录")) return;
        d.advance(1);
        auto fields = shownViews<platform::TextField>(d.window());
        if (fields.size() < 2) return;
        d.retypeText(fields[0], kLibraryAccount);
        d.retypeText(fields[1], TourDriver::kPassword);
        for (const auto& button : shownViews<platform::Button>(d.window())) {
            if (button->titleForState(platform::StateNormal) != "登录") continue;
            d.tap(button);
            break;
        }
        d.waitUntil([] { return session().isLoggedIn(); });
        d.advance(1);
        d.settle();
        d.snap("my-literature", "我的文献：我的收藏");
        d.tapText(NTMyViewController::kRightTitle);
        d.settle();
        d.snap("my-literature-keywords", "我的文献：主题词与关联文献数");
    });
    tour.add("keyword-articles", [](TourDriver& d) {
        auto rows = shownViews<KeywordRowCell>(d.window());
        if (rows.empty()) return;
        d.tap(rows.front());
        d.settle();
        d.snap("keyword-articles", "一个主题词的文献");
        d.goBack();
    });
    tour.add("keyword-list", [](TourDriver& d) {
        if (!std::dynamic_pointer_cast<NTMyViewController>(d.tabTopScreen())) return;
        // Nothing in the application opens the followed-keywords page: it is pushed over the tab.
        // The hint shows for a moment after the screen comes into view: pictured with the list in.
        Navigator::of(d.screenContext())
            ->push(d.tabTopScreen(), KeywordViewController::init(*contextOf(d.tabTopScreen())), false);
        d.advance(0.3);
        d.waitForReplies();
        d.waitForPictures();
        d.snap("keyword-list", "关注主题：设定主题词的提示");
        d.advance(2);
        d.goBack();
    });
    tour.add("keyword-edit", [](TourDriver& d) {
        auto tab = std::dynamic_pointer_cast<NTMyViewController>(d.tabTopScreen());
        if (!tab) return;
        // The keyword page's edit button on the bar.
        if (!tapBarButtonOnTheRight(d)) return;
        d.advance(1);
        d.settle();
        auto screen = std::dynamic_pointer_cast<SetKeywordViewController>(d.tabTopScreen());
        if (!screen) return;
        d.retypeText(screen->textField(), "脓毒症");
        d.tap(labelledView<platform::Button>(screen, "添加"));
        d.settle();
        d.snap("keyword-edit", "整理主题词：添加了“脓毒症”");
        if (deleteFirstRow(d, screen->tableView(), "keyword-edit-delete", "整理主题词：删除一个主题词")) d.settle();
        d.goBack();
        d.settle();
        d.snap("my-literature-keywords-after", "我的文献：主题词随整理更新");
    });
    tour.add("favourites", [](TourDriver& d) {
        if (!std::dynamic_pointer_cast<NTMyViewController>(d.tabTopScreen())) return;
        // Nothing in the application opens the favourites page: it is pushed over the tab.
        push(d, FavoritesViewController::init(*contextOf(d.tabTopScreen())));
        d.snap("favourites", "收藏");
        auto list = d.tabTopScreen();
        const auto items = list ? list->navigationItem()->rightBarButtonItems()
                                : std::vector<std::shared_ptr<platform::BarButtonItem>>{};
        if (items.empty()) return;
        d.tap(items.front()->customView());
        d.advance(1);
        d.settle();
        d.snap("favourites-edit", "整理收藏夹");
        if (auto edit = std::dynamic_pointer_cast<SetFavoriteViewController>(d.tabTopScreen())) {
            if (deleteFirstRow(d, edit->tableView(), "favourites-edit-delete", "整理收藏夹：删除一篇收藏")) {
                d.settle();
                d.snap("favourites-deleted", "整理收藏夹：删除成功");
                d.tapText("确定");
                d.settle();
            }
            // The others go the same way, so the tab is left without favourites.
            for (int left = 30; left > 0 && edit->tableView()->numberOfRowsInSection(0) > 0; --left) {
                auto cell = edit->tableView()->cellForRowAtIndexPath(platform::IndexPath::indexPathForRow(0, 0));
                if (!cell || !cell->editingControl()) break;
                d.tap(cell->editingControl());
                d.advance(0.5);
                if (!d.tapText("删除")) break;
                d.settle();
                d.tapText("确定");
                d.settle();
            }
        }
        d.goBack();
        d.goBack();
        d.settle();
        if (d.tapText(NTMyViewController::kLeftTitle)) {
            d.settle();
            d.snap("my-literature-empty", "我的文献：登录后没有收藏");
            d.tapText(NTMyViewController::kRightTitle);
            d.settle();
        }
    });
    tour.add("pop-menu", [](TourDriver& d) {
        auto menu = PopView::initWithFrame();
        menu->setHasTitle(true);
        menu->show();
        d.advance(0.5);
        d.snap("pop-menu", "主题词页的弹出菜单");
        menu->hidden();
        d.advance(0.5);
    });
}

}  // namespace paperlark
