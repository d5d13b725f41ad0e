// The article page as a reader taps it: what each tappable block opens, the floating buttons beside
// the picture's badge and the players, the room at the page's end, the source row, the banner's
// picture, the lowest brightness and a video that cannot be played.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "article/WebScreens.h"
#include "article/tests/ArticlePageTest.h"
#include "platform/foundation/Reachability.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/render/DisplayFrame.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextMetrics.h"
#include "stand-in/Failure.h"
#include "stand-in/SampleAV.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;

namespace paperlark::testing {
namespace {

class ArticlePageTaps : public ArticlePageTest {
protected:
    void SetUp() override {
        ArticlePageTest::SetUp();
        registerWebScreens();
    }
    static std::string typeOf(const Json& attach) { return jsonText(attach, "attachtype").value_or(""); }
    // An attachment of the catalog of this type (the first one found).
    Json attachmentOf(const std::string& type, const std::function<bool(const Json&)>& test = {}) const {
        for (const auto& a : services.catalog->articles())
            for (const auto& at : jsonArray(a, "attachList"))
                if (typeOf(at) == type && (!test || test(at))) return at;
        ADD_FAILURE() << "no " << type << " attachment";
        return Json::object();
    }
    // A Chinese-abstract article with these attachments instead of its own.
    Json articleWith(const std::vector<Json>& attachments) {
        Json item = firstArticle([](const Json& a) {
            return jsonInt(a, "descriptionType") == 1 && !jsonText(a, "abschnSource").value_or("").empty();
        });
        item["attachList"] = Json::array();
        for (const auto& a : attachments) item["attachList"].push_back(a);
        writeItemFile(item);
        return item;
    }
    Rect inWindow(const std::shared_ptr<View>& v) const { return v->convertRectToView(v->bounds(), nullptr); }
    // Drags the page until view lies in the middle of its scroll view, then taps it.
    void tapScrolledTo(const std::shared_ptr<View>& view) {
        auto scroll = pageScroll();
        const Rect shown = inWindow(scroll);
        drag(scroll, inWindow(view).midY() - shown.midY());
        advance(2);
        ASSERT_TRUE(shown.contains(inWindow(view).center())) << "the view is on screen";
        tap(view);
    }
    std::shared_ptr<platform::Button> languageButton() const { return findLabelIn<platform::Button>(page, "切换语言"); }
    bool recorded(const std::string& event) const {
        const auto& events = AnalyticsClient::shared().events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

// Each tappable part of the page does what it offers: the link buttons and the banners open their
// addresses (the banner reports its click), 原文 opens the in-app page, back-to-top scrolls up, and a
// picture on a network where pictures only load over Wi-Fi is refused with a word.
TEST_F(ArticlePageTaps, EachTappablePartDoesWhatItOffers) {
    const Json picture = attachmentOf("image");
    const Json banner = attachmentOf("picurl");
    const Json link = attachmentOf("url");
    Json second = link;
    second["attachpath"] = jsonText(link, "attachpath").value_or("") + "?second";
    const Json ad = services.catalog->banners().at(0);  // one whose link is a web page
    struct Case {
        std::string name;
        std::vector<Json> attachments;
        bool adsList = false;
        bool wifi = true;
        std::function<void()> act;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"the second link button opens the second address",
         {picture, link, second},
         false,
         true,
         [this] { tapScrolledTo(linkButtons().at(1)); },
         [this, second] {
             ASSERT_FALSE(openedURLs().empty());
             EXPECT_EQ(openedURLs().back(), jsonText(second, "attachpath").value());
             EXPECT_TRUE(recorded("NCycleContent 点击附件链接URL_Attachment"));
         }},
        {"the item's banner opens its link and reports its id",
         {picture, banner},
         true,
         true,
         [this] {
             ASSERT_TRUE(runUntil([&] { return bannerPicture() && bannerPicture()->image(); }));
             tapScrolledTo(bannerPicture());
         },
         [this, banner] {
             ASSERT_FALSE(openedURLs().empty());
             EXPECT_EQ(openedURLs().back(), jsonText(banner, "attachlink").value());
             ASSERT_TRUE(runUntil(
                 [&] { return !services.server->requestsFor(standin::paths::kMessagePush, "readOneBanner").empty(); }));
             EXPECT_EQ(services.server->requestsFor(standin::paths::kMessagePush, "readOneBanner")[0].param("idArr"),
                       jsonText(banner, "oid").value());
             EXPECT_TRUE(recorded("NCycleContent 文献底部广告Banner_Article"));
         }},
        {"the advertisement shows its picture and opens its page",
         {picture},
         true,
         true,
         [this] {
             ASSERT_TRUE(runUntil([&] { return bannerPicture() && bannerPicture()->image(); }));
             tapScrolledTo(bannerPicture());
         },
         [this, ad] {
             ASSERT_NE(bannerPicture(), nullptr);
             EXPECT_EQ(bannerPicture()->imageURL(), jsonText(ad, "picUrl").value());
             ASSERT_FALSE(openedURLs().empty());
             EXPECT_EQ(openedURLs().back(), jsonText(ad, "fullLink").value());
             ASSERT_TRUE(runUntil(
                 [&] { return !services.server->requestsFor(standin::paths::kMessagePush, "readOneBanner").empty(); }));
             EXPECT_EQ(services.server->requestsFor(standin::paths::kMessagePush, "readOneBanner")[0].param("idArr"),
                       jsonText(ad, "itemID").value());
         }},
        {"原文 opens the full-text link in the in-app page",
         {picture},
         false,
         true,
         [this] { tap(findLabelIn<platform::Button>(articleBar(), "原文链接")); },
         [this] {
             advance(1);
             ASSERT_NE(nav->topViewController(), page);
             EXPECT_TRUE(isShowing("文献原文"));
             EXPECT_TRUE(recorded("CycleContent 原文"));
         }},
        {"back to top scrolls up from far down",
         {picture, link},
         false,
         true,
         [this] {
             auto scroll = pageScroll();
             drag(scroll, 600);
             advance(2);
             ASSERT_GT(scroll->contentOffset().y, 400);
             ASSERT_FALSE(topButton()->isHidden());
             tap(topButton());
             advance(2);
         },
         [this] {
             EXPECT_EQ(pageScroll()->contentOffset().y, 0);
             EXPECT_TRUE(topButton()->isHidden());
             EXPECT_TRUE(recorded("CycleContent 回到顶部"));
         }},
        {"a picture off Wi-Fi is refused with a word",
         {picture},
         false,
         false,
         [this] { tap(this->picture()); },
         [this] {
             EXPECT_EQ(nav->topViewController(), page);
             EXPECT_TRUE(runUntil([&] { return isShowing("关闭流量节省可查看原图"); }));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnalyticsClient::shared().reset();
        services.server->clearLog();
        share->settings().setLoadImageOn3GWith(false);
        Reachability::shared().setStatus(NetworkStatus::ViaWiFi);
        // The advertisement as the start-up keeps it: the service's list as the list's one entry.
        Json ads = Json::array({Json::array({ad, services.catalog->banners().at(2)})});
        ASSERT_TRUE(PropertyList::write(ReadPlist::init()->getListPath("广告"), c.adsList ? ads : Json::array()));
        Json item = articleWith(c.attachments);
        open(item["itemID"]);
        ASSERT_TRUE(runUntil([&] { return !this->picture() || this->picture()->image(); }));
        // Pictures kept to Wi-Fi, on mobile data.
        if (!c.wifi) {
            share->settings().setLoadImageOn3GWith(true);
            Reachability::shared().setStatus(NetworkStatus::ViaWWAN);
        }
        c.act();
        if (!HasFatalFailure()) c.check();
        while (nav->topViewController() != root) {
            nav->popToViewController(root, false);
            advance(1);
        }
        page.reset();
    }
}

// The floating language and back-to-top buttons never hide the picture's count badge or a player's
// total time, wherever the page is scrolled.
TEST_F(ArticlePageTaps, TheLanguageButtonLeavesTheBadgeAndTheTotalTimeInSight) {
    // The page shows the middle-sized figure, 300 points wide: its badge lies under the buttons' column.
    const Json figure = attachmentOf("image", [](const Json& a) {
        return jsonText(a, "attachpath").value_or("").find("figure-") != std::string::npos;
    });
    const Json sound = attachmentOf("sound");
    Json item = articleWith({figure, sound, sound});
    open(item["itemID"]);
    ASSERT_TRUE(runUntil([&] { return pictureArrived(); }));
    advance(1);
    ASSERT_EQ(picture()->frame().size.width, 300);
    auto badge = picture()->viewWithTag(7001);
    ASSERT_NE(badge, nullptr);
    auto scroll = pageScroll();
    const auto check = [&](const std::string& where) {
        SCOPED_TRACE(where);
        auto button = languageButton();
        ASSERT_FALSE(button->isHidden());
        const Rect visible = inWindow(scroll);
        EXPECT_TRUE(visible.contains(inWindow(button).origin)) << "the button stays over the page";
        EXPECT_FALSE(inWindow(button).intersects(inWindow(badge)));
        for (const auto& player : players())
            EXPECT_FALSE(inWindow(button).intersects(inWindow(player->durationTime())));
        EXPECT_EQ(tapAt(inWindow(button).center()), button) << "the button takes its taps";
        if (!topButton()->isHidden()) {
            EXPECT_FALSE(inWindow(topButton()).intersects(inWindow(badge)));
            EXPECT_FALSE(inWindow(topButton()).intersects(inWindow(button)));
        }
        // The tap switched the language: back again.
        tap(button);
        advance(0.5);
    };
    check("at the top");
    for (int step = 1; step <= 8; ++step) {
        drag(scroll, 40);
        advance(1);
        check("scrolled " + std::to_string(scroll->contentOffset().y));
    }
}

// Scrolled to the end, the last rows (index and source) lie above the floating buttons, and the
// source text ends inside the screen with every line of it shown.
TEST_F(ArticlePageTaps, TheLastRowsScrollClearOfTheFloatingButtonsAndTheSourceFitsTheScreen) {
    Json item = articleWith({});
    item["abschnSource"] =
        "中华医学会心血管病学分会主办《中华心血管病杂志》编辑委员会审定，摘要由编辑部据英文原文翻译整理，"
        "供读者参考使用";
    writeItemFile(item);
    open(item["itemID"]);
    auto source = findLabelIn<platform::Label>(page, "来源");
    ASSERT_NE(source, nullptr);
    ASSERT_FALSE(source->isHidden());
    const float W = window()->bounds().width();
    EXPECT_LE(inWindow(source).maxX(), W - 15) << "the source row ends inside the screen";
    EXPECT_LE(TextMetrics::sizeWithFont(source->text(), source->font(), {source->frame().width(), 0}).height,
              source->frame().height() + 0.5f)
        << "every line of the source shows";

    auto scroll = pageScroll();
    drag(scroll, scroll->contentSize().height);
    advance(3);
    EXPECT_NE(dumpScreen().find("供读者参考使用"), std::string::npos) << dumpScreen();
    const float top = inWindow(languageButton()).minY();
    EXPECT_LE(inWindow(source).maxY(), top) << "the source row lies above the language button";
    EXPECT_LE(inWindow(findLabelIn<platform::Label>(page, "文献索引")).maxY(), top);
    ASSERT_FALSE(topButton()->isHidden());
    EXPECT_LE(inWindow(source).maxY(), inWindow(topButton()).minY());
}

// The brightness slider at its left end leaves the page readable: the text still stands out from the
// paper on the display, and the slider with it.
TEST_F(ArticlePageTaps, TheLowestBrightnessStillReads) {
    Json item = articleWith({});
    open(item["itemID"]);
    for (const auto& barItem : page->navigationItem()->rightBarButtonItems())
        if (barItem->customView()) tap(barItem->customView());  // "Aa"
    auto panel = findLabel<NTNavMoreView>("更多选项", false);
    ASSERT_NE(panel, nullptr);
    std::shared_ptr<platform::Slider> slider;
    for (const auto& shown : findAll<platform::Slider>())
        if (shown->isDescendantOfView(panel)) slider = shown;
    ASSERT_TRUE(slider);
    dragAt(inWindow(slider).center(), 0, 200);  // the finger to the left end
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_FLOAT_EQ(Screen::main().brightness(), 0);
    const Surface shown = renderDisplayFrame(*window(), window()->bounds().size, 1);
    const auto spread = [&](const Rect& area) {
        float darkest = 1, lightest = 0;
        for (int y = int(area.minY()); y < int(area.maxY()); ++y)
            for (int x = int(area.minX()); x < int(area.maxX()); ++x) {
                const Color c = shown.pixelAt(x, y);
                const float light = (c.r + c.g + c.b) / 3;
                darkest = std::min(darkest, light);
                lightest = std::max(lightest, light);
            }
        return lightest - darkest;
    };
    auto abstract = findLabelIn<platform::TextView>(page, "摘要");
    Rect text = inWindow(abstract).intersection(inWindow(pageScroll()));
    EXPECT_GT(spread(text), 0.15f) << "the abstract's text stands out from its paper";
    EXPECT_GT(spread(inWindow(panel->box())), 0.1f) << "the panel can be seen";
}

// A video that cannot be opened says so in the player, instead of a black picture at 0:00.
TEST_F(ArticlePageTaps, AVideoThatCannotBeOpenedSaysSo) {
    const Json video = attachmentOf("video");
    Json item = articleWith({video});
    services.server->setFailure("/" + standin::SampleAV::videoPath(1), "", standin::Failure::drop());
    open(item["itemID"]);
    auto button = findLabelIn<platform::Button>(page, "播放视频");
    ASSERT_NE(button, nullptr);
    tap(button);
    advance(1);
    auto player = std::dynamic_pointer_cast<MoviePlayerViewController>(nav->presentedViewController());
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(runUntil([&] { return isShowing(MoviePlayerViewController::kCannotPlay); }, 30));
    EXPECT_EQ(player->framesShown(), 0);
    tap(player->doneButton());
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace paperlark::testing
