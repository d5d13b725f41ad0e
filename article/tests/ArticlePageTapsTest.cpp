// The article page as a reader taps it: what each tappable block opens, the floating buttons beside
// the picture's badge and the players, the room at the page's end, the source row, the banner's
// picture, the lowest brightness and a video that cannot be played.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "article/ArticleHeaderPart.h"
#include "article/WebScreens.h"
#include "article/tests/ArticlePageTest.h"
#include "platform/foundation/Reachability.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/render/DisplayFrame.h"
#include "platform/render/Renderer.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShortMessageSlot.h"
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
        registerWebScreens(*context);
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
    Json notWeb = link;
    notWeb["attachpath"] = "ftp://files.example.org/supplement.zip";
    Json bannerWithoutScheme = banner;
    bannerWithoutScheme["attachlink"] = "example.org/offer";
    Json bareWeb = link;
    bareWeb["attachpath"] = "www.example.org/supplement";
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
        {"a link that is no web address says it cannot be opened",
         {picture, notWeb},
         false,
         true,
         [this] { tapScrolledTo(linkButtons().at(0)); },
         [this, notWeb] {
             const auto& opened = openedURLs();
             EXPECT_EQ(std::find(opened.begin(), opened.end(), jsonText(notWeb, "attachpath").value()), opened.end());
             EXPECT_TRUE(isShowing(Application::kCannotOpenText)) << dumpScreen();
             EXPECT_EQ(nav->topViewController(), page);
             // A notice: it goes by itself.
             advance(std::max(Application::kCannotOpenSeconds,
                              platform::ShortMessageSlot::readingSeconds(Application::kCannotOpenText)) +
                     0.5);
             EXPECT_FALSE(isShowing(Application::kCannotOpenText));
         }},
        {"a link without a scheme beginning www opens as a web address",
         {picture, bareWeb},
         false,
         true,
         [this] { tapScrolledTo(linkButtons().at(0)); },
         [this] {
             ASSERT_FALSE(openedURLs().empty());
             EXPECT_EQ(openedURLs().back(), "http://www.example.org/supplement");
             EXPECT_FALSE(isShowing(Application::kCannotOpenText));
         }},
        {"a banner whose link has no scheme says it cannot be opened",
         {picture, bannerWithoutScheme},
         false,
         true,
         [this] {
             ASSERT_TRUE(runUntil([&] { return bannerPicture() && bannerPicture()->image(); }));
             tapScrolledTo(bannerPicture());
         },
         [this, bannerWithoutScheme] {
             const auto& opened = openedURLs();
             EXPECT_EQ(std::find(opened.begin(), opened.end(), jsonText(bannerWithoutScheme, "attachlink").value()),
                       opened.end());
             EXPECT_TRUE(isShowing(Application::kCannotOpenText)) << dumpScreen();
             advance(Application::kCannotOpenSeconds + 0.5);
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

// 原文 opens a web address (one without a scheme beginning "www" as http) in the in-app page, and for any
// other address says that nothing here opens it.
TEST_F(ArticlePageTaps, TheOriginalTextOpensAWebAddressOrSaysWhyNot) {
    std::vector<Json> pages;
    ScreenTable::of(*context).add(ScreenKind::kWebPage, [&pages](AppContext& made, const Json& args) {
        pages.push_back(args);
        return PlaceholderScreen::init(made, ScreenKind::kWebPage);
    });
    struct Case {
        std::string fullLink;
        std::string opened;  // empty: no page
    } cases[] = {
        {"www.example.org/article", "http://www.example.org/article"},
        {"ftp://files.example.org/article.pdf", ""},
        {"example.org/article", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullLink);
        pages.clear();
        Json item = articleWith({attachmentOf("image")});
        item["fullLink"] = c.fullLink;
        writeItemFile(item);
        open(item["itemID"]);
        tap(findLabelIn<platform::Button>(articleBar(), "原文链接"));
        advance(1);
        if (c.opened.empty()) {
            EXPECT_TRUE(pages.empty());
            EXPECT_EQ(nav->topViewController(), page);
            EXPECT_TRUE(isShowing(Application::kCannotOpenText)) << dumpScreen();
            advance(Application::kCannotOpenSeconds + 0.5);
        } else {
            ASSERT_EQ(pages.size(), 1u);
            EXPECT_EQ(jsonText(pages[0], "url"), c.opened);
            EXPECT_NE(nav->topViewController(), page);
            EXPECT_FALSE(isShowing(Application::kCannotOpenText));
        }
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

// Scrolled slowly by a finger held on the page, the floating buttons get out of the way of the badge
// and the players' times no faster than the page moves under them: never a leap across the screen
// between two steps of the finger. Once the page rests they stand clear of both.
TEST_F(ArticlePageTaps, TheFloatingButtonsMoveNoFasterThanThePage) {
    const Json figure = attachmentOf("image", [](const Json& a) {
        return jsonText(a, "attachpath").value_or("").find("figure-") != std::string::npos;
    });
    const Json sound = attachmentOf("sound");
    Json item = articleWith({figure, sound, sound});
    open(item["itemID"]);
    ASSERT_TRUE(runUntil([&] { return pictureArrived(); }));
    advance(1);
    auto badge = picture()->viewWithTag(7001);
    ASSERT_NE(badge, nullptr);
    auto scroll = pageScroll();
    const Rect shown = inWindow(scroll);
    const auto covers = [&] {
        const Rect column = inWindow(languageButton()).unionWith(inWindow(topButton()));
        if (column.intersects(inWindow(badge))) return true;
        for (const auto& player : players())
            if (column.intersects(inWindow(player->durationTime()))) return true;
        return false;
    };
    float lastOffset = scroll->contentOffset().y;
    float lastTop = inWindow(languageButton()).minY();
    int moves = 0;
    for (int pass = 0; pass < 4; ++pass) {
        // The finger on the page's left margin, clear of every control, moved up a few points a step.
        Point at{5, shown.maxY() - 20};
        pointerDown(at);
        for (int i = 0; i < 70; ++i) {
            at.y -= 5;
            advance(0.02);
            pointerMove(at);
            const float offset = scroll->contentOffset().y;
            const float top = inWindow(languageButton()).minY();
            EXPECT_LE(std::fabs(top - lastTop), std::fabs(offset - lastOffset) + 0.5f)
                << "the buttons leapt from " << lastTop << " to " << top << " while the page scrolled from "
                << lastOffset << " to " << offset;
            if (top != lastTop) ++moves;
            lastOffset = offset;
            lastTop = top;
        }
        advance(0.3);  // the finger rests before it lifts: the page stops with it
        pointerUp(at);
        advance(2);
        EXPECT_FALSE(covers()) << "at rest at " << scroll->contentOffset().y;
        lastOffset = scroll->contentOffset().y;
        lastTop = inWindow(languageButton()).minY();
    }
    EXPECT_GT(moves, 0) << "the buttons made way somewhere on the page";
}

// When the page's blocks change under the floating buttons (the picture arrives, the language or the
// text size changes) the buttons glide to their new place a few points a frame, as while scrolling,
// never leaping; once there they stand clear of the badge and the players' times.
TEST_F(ArticlePageTaps, TheFloatingButtonsGlideWhenThePageChangesUnderThem) {
    const Json figure = attachmentOf("image", [](const Json& a) {
        return jsonText(a, "attachpath").value_or("").find("figure-") != std::string::npos;
    });
    const Json sound = attachmentOf("sound");
    // The address the page asks for the picture: "<address>.m.<extension>".
    std::string shown = jsonText(figure, "attachpath").value_or("");
    shown = shown.substr(shown.find('/', shown.find("://") + 3));
    shown += ".m" + shown.substr(shown.rfind('.'));
    const auto covers = [&] {
        const Rect column = inWindow(languageButton()).unionWith(inWindow(topButton()));
        if (auto badge = picture()->viewWithTag(7001); badge && column.intersects(inWindow(badge))) return true;
        for (const auto& player : players())
            if (column.intersects(inWindow(player->durationTime()))) return true;
        return false;
    };
    // The buttons' top frame by frame from the change on, until they rest.
    const auto followFrames = [&](const std::string& what) {
        SCOPED_TRACE(what);
        float last = inWindow(languageButton()).minY(), moved = 0;
        for (int frame = 0; frame < 120; ++frame) {
            advance(1.0 / 60);
            const float top = inWindow(languageButton()).minY();
            EXPECT_LE(std::fabs(top - last), ArticleHeaderPart::kGlideStep + 0.5f)
                << "leapt from " << last << " to " << top << " at frame " << frame;
            moved += std::fabs(top - last);
            last = top;
        }
        EXPECT_FALSE(covers()) << "at rest";
        return moved;
    };
    Json item = articleWith({figure, sound, sound});
    services.server->setFailure(shown, "", standin::Failure::hang());
    open(item["itemID"]);
    ASSERT_FALSE(pictureArrived());
    const float before = inWindow(languageButton()).minY();
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(runUntil([&] { return pictureArrived(); }));
    EXPECT_LE(std::fabs(inWindow(languageButton()).minY() - before), ArticleHeaderPart::kGlideStep + 0.5f)
        << "leapt as the picture arrived";
    EXPECT_GT(followFrames("the picture arrives"), 2 * ArticleHeaderPart::kGlideStep) << "the picture moved them";

    tap(languageButton());
    followFrames("another language");
    tap(languageButton());
    followFrames("the language back");

    for (const auto& barItem : page->navigationItem()->rightBarButtonItems())
        if (barItem->customView()) tap(barItem->customView());  // "Aa"
    auto panel = findLabel<NTNavMoreView>("更多选项", false);
    ASSERT_NE(panel, nullptr);
    tap(panel->box()->viewWithTag(2046));  // the larger text
    followFrames("the larger text");
    tap(panel->box()->viewWithTag(1024));
    followFrames("the smaller text");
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

// The brightness slider at its left end leaves the page readable: on the display, the faintest text
// of the page (the grey journal, date, index and source rows) still stands out from its paper by the
// contrast ratio the web's accessibility rules ask of large text, and the panel can be seen.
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
    constexpr float scale = 2;
    Surface shown = renderDisplayFrame(*window(), window()->bounds().size, scale);
    // The relative luminance of a drawn colour, and the contrast ratio of the darkest and the lightest
    // pixel of an area (ink on paper).
    const auto luminance = [](const Color& c) {
        const auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
    };
    const auto contrast = [&](const Rect& area) {
        float darkest = 1, lightest = 0;
        for (int y = int(area.minY() * scale); y < int(area.maxY() * scale); ++y)
            for (int x = int(area.minX() * scale); x < int(area.maxX() * scale); ++x) {
                const float l = luminance(shown.pixelAt(x, y));
                darkest = std::min(darkest, l);
                lightest = std::max(lightest, l);
            }
        return (lightest + 0.05f) / (darkest + 0.05f);
    };
    const auto spread = [&](const Rect& area) { return contrast(area) - 1; };
    EXPECT_GT(spread(inWindow(panel->box())), 0.3f) << "the panel can be seen";

    // The panel closed (a tap beside it), the page is read at that brightness.
    tapAt({20, inWindow(pageScroll()).maxY() - 20});
    advance(1);
    ASSERT_FALSE(ViewQuery::isVisible(panel->box()));
    EXPECT_FLOAT_EQ(Screen::main().brightness(), 0);
    const auto faintText = [&](const std::string& name, const std::shared_ptr<View>& label) {
        SCOPED_TRACE(name);
        ASSERT_NE(label, nullptr);
        const Rect area = inWindow(label).intersection(inWindow(pageScroll()));
        ASSERT_FALSE(area.isEmpty()) << "the row is on screen";
        EXPECT_GE(contrast(area), 3.f);
    };
    shown = renderDisplayFrame(*window(), window()->bounds().size, scale);
    faintText("journal", findText(jsonText(item, "itemGroupName").value_or("")));
    faintText("date", findText(jsonText(item, "showDate").value_or("")));
    auto scroll = pageScroll();
    drag(scroll, scroll->contentSize().height);
    advance(3);
    shown = renderDisplayFrame(*window(), window()->bounds().size, scale);
    faintText("index", findLabelIn<platform::Label>(page, "文献索引"));
    faintText("source", findLabelIn<platform::Label>(page, "来源"));
}

// The brightness slider's whole travel dims the page: each step of the finger to the left darkens
// the display a little more, from the page as drawn at the right end to the backlight's lowest at the
// left end.
TEST_F(ArticlePageTaps, EveryStepOfTheBrightnessSliderDimsThePage) {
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
    constexpr float scale = 2;
    // A spot of the page's paper beside the panel, as the display shows it and as it is drawn.
    const Point paper{10, inWindow(pageScroll()).maxY() - 10};
    const auto shownShare = [&] {
        const Surface shown = renderDisplayFrame(*window(), window()->bounds().size, scale);
        const Surface drawn = Renderer::renderView(*window(), window()->bounds().size, scale);
        const int x = int(paper.x * scale), y = int(paper.y * scale);
        return shown.pixelAt(x, y).g / drawn.pixelAt(x, y).g;
    };
    const Rect track = inWindow(slider);
    const float thumb = 15;  // the thumb's centre stops this far inside the track's ends
    Point at{track.minX() + thumb + slider->value() * (track.width() - 2 * thumb), track.midY()};
    pointerDown(at);
    at.x = track.maxX();
    pointerMove(at);
    advance(0.1);
    EXPECT_FLOAT_EQ(slider->value(), 1);
    EXPECT_NEAR(shownShare(), 1, 0.01) << "the right end shows the page as drawn";
    float last = shownShare();
    constexpr int steps = 10;
    for (int step = 1; step <= steps; ++step) {
        at.x = track.maxX() - thumb - (track.width() - 2 * thumb) * float(step) / steps;
        pointerMove(at);
        advance(0.1);
        const float share = shownShare();
        EXPECT_LT(share, last - 0.01f) << "step " << step << " at the value " << slider->value() << " dims";
        last = share;
    }
    pointerUp(at);
    EXPECT_NEAR(slider->value(), 0, 1e-4);
    EXPECT_NEAR(last, kLowestBacklight, 0.01) << "the left end is the backlight's lowest";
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
    // The bar offers nothing to play, seek or time; 完成 stays.
    EXPECT_FALSE(isShowing(MoviePlayerViewController::kPlayTitle)) << dumpScreen();
    EXPECT_FALSE(isShowing(MoviePlayerViewController::kPauseTitle));
    EXPECT_FALSE(isShowing(MoviePlayerViewController::timeText(0, 0)));
    EXPECT_TRUE(findAll<platform::Slider>().empty()) << "no position bar to drag";
    EXPECT_NE(tapAt(inWindow(player->playButton()).center()), player->playButton());
    tap(player->doneButton());
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace paperlark::testing
