#pragma once

#include <memory>
#include <string>
#include <vector>

#include "article/ArticleScreens.h"
#include "article/CycleContentViewController.h"
#include "article/MyScrollView.h"
#include "article/soundView.h"
#include "core/data/ReadPlist.h"
#include "core/data/testing/TestSession.h"
#include "core/net/AppServices.h"
#include "core/net/tests/InstalledServices.h"
#include "core/screens/Navigator.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/RemoteImageView.h"
#include "platform/foundation/PropertyList.h"
#include "platform/media/AudioStreamer.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/ShareMenu.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/TextView.h"
#include "stand-in/UserAccounts.h"

namespace paperlark::testing {

// The article page on the screen fixture: the application's stores, a hand-set reader, the article kind
// registered, a plain root screen to push from, the silent audio sink.
class ArticlePageTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        displayTheScreen();  // the article's screens lay themselves out for the phone's screen
        installServices(share);
        // Keys the service issued: it refuses a user's write from a key it does not know.
        user->deviceKey = services.accounts->issueKey(0);
        user->userKey = services.accounts->issueKey(standin::UserAccounts::kDoctorId);
        Session::install(user);
        platform::ShareMenu::shared().reset();
        platform::PhotoAlbum::shared().reset();
        platform::EditMenu::sharedMenu().setMenuItems({});
        platform::AudioStreamer::setOutput(platform::AudioStreamer::Output::Silent);
        registerArticleScreens(*context);
        root = PlaceholderScreen::init(*context, "root");
        nav = showInNavigation(root);
    }
    void TearDown() override {
        page.reset();
        share->replies().closeDatabase();
        platform::TextView::setOnlyCopyInEditMenu(false);
        ScreenTest::TearDown();
    }

    // An article of the stand-in's catalog, changed by `edit`.
    platform::Json article(std::size_t index) const { return services.catalog->articles()[index]; }
    platform::Json firstArticle(const std::function<bool(const platform::Json&)>& test) const {
        for (const auto& a : services.catalog->articles())
            if (test(a)) return a;
        ADD_FAILURE() << "no such article";
        return platform::Json::object();
    }
    void writeItemFile(const platform::Json& item) {
        const std::string id = platform::jsonText(item, "itemID").value_or("");
        ASSERT_TRUE(platform::PropertyList::write(ReadPlist::init()->getListPath(id), item));
    }
    // Opens the page the way a list does: through the navigator, from the item file or a handed row.
    std::shared_ptr<CycleContentViewController> open(const std::string& itemID, const platform::Json& row = nullptr) {
        EXPECT_TRUE(Navigator::of(*context)->openArticle(root, itemID, row));
        advance(1);
        page = std::dynamic_pointer_cast<CycleContentViewController>(nav->topViewController());
        EXPECT_NE(page, nullptr);
        return page;
    }

    // The back button at the left of the top screen's bar, tapped.
    void tapBack(const std::shared_ptr<platform::ViewController>& screen) {
        const auto& items = screen->navigationItem()->leftBarButtonItems();
        ASSERT_FALSE(items.empty());
        ASSERT_NE(items.back()->customView(), nullptr);
        tap(items.back()->customView());
    }
    // Every view of type T under root (root included), back to front, with the accessibility label when
    // one is given: what the page draws, as the reader meets it.
    template <class T>
    static std::vector<std::shared_ptr<T>> allIn(const std::shared_ptr<platform::View>& root,
                                                 const std::string& label = {}) {
        std::vector<std::shared_ptr<T>> out;
        if (!root) return out;
        if (auto typed = std::dynamic_pointer_cast<T>(root);
            typed && (label.empty() || root->accessibilityLabel() == label))
            out.push_back(typed);
        for (const auto& sub : root->subviews())
            for (auto& found : allIn<T>(sub, label)) out.push_back(std::move(found));
        return out;
    }
    // The page's scrolling content, its first picture, its floating back-to-top button, its abstract.
    std::shared_ptr<MyScrollView> pageScroll() const { return findLabelIn<MyScrollView>(page, "文献内容"); }
    std::shared_ptr<RemoteImageView> picture() const { return findLabelIn<RemoteImageView>(page, "文献图片"); }
    std::shared_ptr<platform::Button> topButton() const { return findLabelIn<platform::Button>(page, "回到顶部"); }
    std::shared_ptr<platform::TextView> abstractView() const { return findLabelIn<platform::TextView>(page, "摘要"); }
    // The picture has arrived: it shows the picture itself, no longer the loading placeholder.
    bool pictureArrived() const {
        auto shown = picture();
        return shown && shown->image() && shown->image() != shown->placeholderImage();
    }
    // The audio players and the link buttons, top down.
    std::vector<std::shared_ptr<soundView>> players() const { return allIn<soundView>(page->view()); }
    std::vector<std::shared_ptr<platform::Button>> linkButtons() const {
        return allIn<platform::Button>(page->view(), "页内链接");
    }
    // The banner's own picture (inside the banner's background at the page's end).
    std::shared_ptr<RemoteImageView> bannerPicture() const { return findLabelIn<RemoteImageView>(page, "横幅图片"); }

    // The article page's bottom bar, where it is drawn (the navigation's tool bar).
    std::shared_ptr<ToolBarView> articleBar() const { return findLabel<ToolBarView>("文章工具栏", false); }
    // The text size picked in the page's "Aa" panel: the panel opened from the bar when it is not
    // showing, then its smaller or larger button.
    void pickTextSize(bool larger) {
        auto panel = findLabel<NTNavMoreView>("更多选项", false);
        if (!panel || panel->isHidden())
            for (const auto& item : page->navigationItem()->rightBarButtonItems())
                if (item->customView()) tap(item->customView());
        panel = findLabel<NTNavMoreView>("更多选项", false);
        ASSERT_NE(panel, nullptr);
        ASSERT_FALSE(panel->isHidden());
        tap(panel->box()->viewWithTag(larger ? 2046 : 1024));
    }

    std::shared_ptr<AppServices> share = std::make_shared<AppServices>();
    std::shared_ptr<TestSession> user = std::make_shared<TestSession>();
    std::shared_ptr<PlaceholderScreen> root;
    std::shared_ptr<platform::NavigationController> nav;
    std::shared_ptr<CycleContentViewController> page;
};

}  // namespace paperlark::testing
