// Steps several areas of the tour take the same way: an article opened from the home list, a word of its
// abstract selected, a log-in on the me page, a banner of one kind opened.
#include "article/CycleContentViewController.h"
#include "browse/CycleScrollView.h"
#include "browse/NTHomeViewController.h"
#include "core/data/ApplicationConfig.h"
#include "core/data/Session.h"
#include "core/views/UNewTableView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tour/TourSteps.h"

namespace paperlark {

namespace {

// The first article of the home list without pictures: its page lays out its abstract at once.
std::string plainHomeArticle() {
    for (const auto& item : homeListArticles()) {
        bool picture = false;
        for (const auto& a : platform::jsonArray(item, "attachList"))
            picture = picture || platform::jsonText(a, "attachtype") == "image";
        if (!picture) return platform::jsonText(item, "itemName").value_or("");
    }
    return "";
}

}  // namespace

std::shared_ptr<CycleContentViewController> openPlainHomeArticle(TourDriver& d) {
    d.closeFlows();
    d.backToTabs();
    if (!d.tapTab("首页")) return nullptr;
    d.settle();
    const std::string title = plainHomeArticle();
    if (title.empty() || !d.tapRowTitled(title)) {
        d.missing("an article on the home list");
        return nullptr;
    }
    d.advance(1);
    auto nav = d.tabNavigation();
    auto article = nav ? std::dynamic_pointer_cast<CycleContentViewController>(nav->topViewController()) : nullptr;
    if (!article) {
        d.missing("the article page");
        return nullptr;
    }
    d.waitForReplies();
    d.advance(1);
    return article;
}

bool selectInAbstract(TourDriver& d, const std::shared_ptr<CycleContentViewController>& article) {
    ApplicationConfig::update([](platform::Json&) {}, true);
    auto text = labelledView<platform::TextView>(article, "摘要");
    auto scroll = labelledView<platform::ScrollView>(article, "文献内容");
    if (!text || !scroll) {
        d.missing("the abstract");
        return false;
    }
    // The abstract's first line brought up under the bar, then held there.
    d.dragView(scroll, text->frame().origin.y - 80 - scroll->contentOffset().y);
    d.longPressAt(text->convertPointToView({40, 12}, nullptr));
    return true;
}

std::shared_ptr<platform::ViewController> openAccountFromMe(TourDriver& d, const std::string& button) {
    // The me page offers 登录 and 注册 to a reader who is logged out: one logged in logs out there first.
    d.closeFlows();
    d.backToTabs();
    openMe(d);
    auto me = d.tabTopScreen();
    if (me && !buttonTitled(me->view(), button) && buttonTitled(me->view(), "退出登录")) {
        d.tap(buttonTitled(me->view(), "退出登录"));
        d.advance(0.5);
        d.tapText("退出");
        // The page shows the reader logged out once the device has its fresh key.
        d.waitUntil([&] { return buttonTitled(me->view(), button) != nullptr; }, 20);
        d.advance(2);
    }
    auto tapped = me ? buttonTitled(me->view(), button) : nullptr;
    if (!tapped) {
        d.missing(button + " on the me page");
        return nullptr;
    }
    d.tap(tapped);
    d.advance(1);
    auto screen = d.visibleScreen();
    if (!screen || screen == me) {
        d.missing("the screen " + button + " opens on the me page");
        return nullptr;
    }
    return screen;
}

bool logInFromMe(TourDriver& d, const std::string& account) {
    d.closeFlows();
    d.backToTabs();
    if (session().isLoggedIn()) return false;
    auto screen = openAccountFromMe(d, "登录");
    auto fields =
        screen ? shownViews<platform::TextField>(screen->view()) : std::vector<std::shared_ptr<platform::TextField>>{};
    if (fields.size() < 2) {
        d.missing("the log-in fields");
        return false;
    }
    d.retypeText(fields[0], account);
    d.retypeText(fields[1], TourDriver::kPassword);
    fields[1]->resignFirstResponder();
    d.advance(0.5);
    auto submit = buttonTitled(screen->view(), "登录");
    if (!submit) {
        d.missing("the log-in button");
        return false;
    }
    d.tap(submit);
    return true;
}

std::shared_ptr<platform::ViewController> openBanner(
    TourDriver& d, const std::function<bool(const std::shared_ptr<platform::ViewController>&)>& wanted) {
    // The banner heads the home list: the list is dragged back to its top first.
    auto home = std::dynamic_pointer_cast<NTHomeViewController>(d.tabTopScreen());
    if (auto list = home ? home->leftTable() : nullptr; list && list->contentOffset().y > 0) {
        d.dragView(list, -list->contentOffset().y - 10);
        d.advance(1);
    }
    // The banner turns by itself every few seconds: what it opens is looked at as each page comes round.
    for (int turn = 0; turn < 12; ++turn) {
        auto banner = findView<CycleScrollView>(d.window());
        if (!banner) {
            d.missing("the home page's banner");
            return nullptr;
        }
        auto nav = d.tabNavigation();
        const std::size_t depth = nav ? nav->viewControllers().size() : 0;
        d.tap(banner);
        d.advance(1);
        if (nav && nav->viewControllers().size() > depth) {
            auto opened = nav->topViewController();
            if (wanted(opened)) return opened;
            d.tapBack();
            d.advance(1);
            d.backToTabs();
        }
        d.advance(CycleScrollView::kTickSeconds);
    }
    d.missing("the banner asked for");
    return nullptr;
}

}  // namespace paperlark
