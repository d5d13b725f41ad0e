#include "tour/TourSteps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "account/SyncJsonRequest.h"
#include "article/CommentViewController.h"
#include "article/CycleContentViewController.h"
#include "article/ImageScrollViewController.h"
#include "article/PdfViewController.h"
#include "article/RefreshView.h"
#include "article/soundView.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/screens/PictureSaving.h"
#include "core/views/RemoteImageView.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/net/URLConnection.h"
#include "platform/pdf/PdfPageDrawer.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/web/WebView.h"

namespace paperlark {

using platform::Json;

namespace {

bool hasAttachment(const Json& item, const std::string& type) {
    for (const auto& a : platform::jsonArray(item, "attachList"))
        if (platform::jsonText(a, "attachtype") == type) return true;
    return false;
}

// The home list's article with the most companions: pictures first, then sound, then video.
Json homeArticle() {
    const Json articles = homeListArticles();
    Json best = nullptr;
    int bestScore = -1;
    for (const auto& item : articles) {
        const int score =
            4 * hasAttachment(item, "image") + 2 * hasAttachment(item, "sound") + hasAttachment(item, "video");
        if (score > bestScore) {
            best = item;
            bestScore = score;
        }
    }
    if (!best.is_object()) std::fprintf(stderr, "tour: the home list gave no articles\n");
    return best;
}

// The first article of the home list that passes test.
Json homeArticleWhere(const std::function<bool(const Json&)>& test) {
    for (const auto& item : homeListArticles())
        if (test(item)) return item;
    return nullptr;
}

// Tells the stand-in how to answer a method ("delay" with seconds, "drop"); an empty mode clears
// every failure.
void standinAnswers(const std::string& path, const std::string& m, const std::string& mode,
                    const std::string& extra = {}) {
    const std::string base = platform::Settings::shared().servicesHost() + "/standin/control?m=";
    if (mode.empty()) {
        SyncJsonRequest::send(base + "clearFailures", "POST", 10);
        return;
    }
    SyncJsonRequest::send(base + "setFailure&mode=" + mode + "&targetPath=" + path + "&targetM=" + m + extra, "POST",
                          10);
}

// The answers the stand-in holds go out.
void releaseHeld() {
    SyncJsonRequest::send(platform::Settings::shared().servicesHost() + "/standin/control?m=release", "POST", 10);
}

// The path of an address on the stand-in: what follows its scheme and host.
std::string pathOf(const std::string& address) {
    const auto scheme = address.find("://");
    const auto slash = scheme == std::string::npos ? std::string::npos : address.find('/', scheme + 3);
    return slash == std::string::npos ? std::string() : address.substr(slash);
}

// What the desktop's browser shows of address: the page alone over the whole window, until the
// returned screen is dismissed.
std::shared_ptr<platform::ViewController> showInBrowser(TourDriver& d, const std::string& address) {
    auto from = d.presentedTop();
    if (!from) return nullptr;
    auto browser = platform::ViewController::create();
    auto web = platform::WebView::create(d.window()->bounds());
    browser->view()->addSubview(web);
    from->presentViewController(browser, false);
    web->loadRequest(platform::URLRequest::requestWithURL(address));
    d.waitUntil([&] { return !web->isLoading(); }, 20);
    d.advance(1);
    return browser;
}

// Brings every list of the screen on show back to its top, as a reader drags it down again.
void listsBackToTop(TourDriver& d, const std::shared_ptr<platform::View>& view) {
    if (!view || view->isHidden()) return;
    if (auto table = std::dynamic_pointer_cast<platform::TableView>(view); table && table->contentOffset().y > 0) {
        d.dragView(table, -table->contentOffset().y - 10);
        d.advance(1);
    }
    for (const auto& sub : view->subviews()) listsBackToTop(d, sub);
}

// The home tab's row of item tapped; the article page it opens, or null.
std::shared_ptr<CycleContentViewController> openFromHome(TourDriver& d, const Json& item);

// What the article page draws: its scrolling content, its first picture (arrived: no longer the loading
// placeholder), its audio players and its link buttons.
std::shared_ptr<platform::ScrollView> pageScroll(const std::shared_ptr<CycleContentViewController>& page) {
    return labelledView<platform::ScrollView>(page, "文献内容");
}
std::shared_ptr<RemoteImageView> pagePicture(const std::shared_ptr<CycleContentViewController>& page) {
    return labelledView<RemoteImageView>(page, "文献图片");
}
bool pictureArrived(const std::shared_ptr<CycleContentViewController>& page) {
    auto picture = pagePicture(page);
    return picture && picture->image() && picture->image() != picture->placeholderImage();
}
template <class T>
void collectIn(const std::shared_ptr<platform::View>& root, const std::string& label,
               std::vector<std::shared_ptr<T>>& out) {
    if (!root) return;
    if (auto typed = std::dynamic_pointer_cast<T>(root);
        typed && (label.empty() || root->accessibilityLabel() == label))
        out.push_back(typed);
    for (const auto& sub : root->subviews()) collectIn(sub, label, out);
}
std::vector<std::shared_ptr<soundView>> pagePlayers(const std::shared_ptr<CycleContentViewController>& page) {
    std::vector<std::shared_ptr<soundView>> out;
    collectIn(page->view(), {}, out);
    return out;
}
std::vector<std::shared_ptr<platform::Button>> pageLinks(const std::shared_ptr<CycleContentViewController>& page) {
    std::vector<std::shared_ptr<platform::Button>> out;
    collectIn(page->view(), "页内链接", out);
    return out;
}

// The paths on the stand-in of the pictures of the article page shows, in the viewer's order (from the
// home list's entry of the title it draws).
std::vector<std::string> picturePaths(const std::shared_ptr<CycleContentViewController>& page) {
    auto title = labelledView<platform::TextView>(page, "题目");
    std::vector<std::string> paths;
    if (!title) return paths;
    for (const auto& item : homeListArticles()) {
        if (platform::jsonText(item, "itemName").value_or("") != title->text()) continue;
        for (const auto& a : platform::jsonArray(item, "attachList"))
            if (platform::jsonText(a, "attachtype") == "image")
                paths.push_back(pathOf(platform::jsonText(a, "attachpath").value_or("")));
        break;
    }
    return paths;
}

std::shared_ptr<CycleContentViewController> topArticle(TourDriver& d) {
    auto nav = d.tabNavigation();
    return nav ? std::dynamic_pointer_cast<CycleContentViewController>(nav->topViewController()) : nullptr;
}

std::shared_ptr<CycleContentViewController> openFromHome(TourDriver& d, const Json& item) {
    if (item.is_null()) {
        d.missing("an article of that kind in the home list");
        return nullptr;
    }
    // The list shows the service's answer for the key there is now (a change of user reloads it).
    d.settle();
    if (auto screen = d.visibleScreen()) listsBackToTop(d, screen->view());
    if (!d.tapRowTitled(platform::jsonText(item, "itemName").value_or(""))) {
        d.missing("the article's row in the home list");
        return nullptr;
    }
    d.advance(1);
    auto page = topArticle(d);
    if (page) d.waitUntil([&] { return !pagePicture(page) || pagePicture(page)->image(); }, 10);
    d.advance(1);
    return page;
}

// Drags the page until the abstract's first lines sit near the top.
void dragToAbstract(TourDriver& d, const std::shared_ptr<CycleContentViewController>& page) {
    auto abstract = labelledView<platform::TextView>(page, "摘要");
    if (!abstract) return;
    auto scroll = pageScroll(page);
    if (!scroll) return;
    d.dragView(scroll, abstract->frame().origin.y - 80 - scroll->contentOffset().y);
    d.advance(1);
}

// The reading settings from the bar's "Aa", one of its text sizes, then a tap beside the panel.
void chooseTextSize(TourDriver& d, const std::shared_ptr<CycleContentViewController>& page, bool large) {
    for (const auto& item : page->navigationItem()->rightBarButtonItems())
        if (item && item->customView()) d.tap(item->customView());
    d.advance(1);
    auto panel = labelledView<NTNavMoreView>(d.window(), "更多选项");
    if (!panel || panel->isHidden()) return d.missing("the reading settings");
    d.tap(panel->box()->viewWithTag(large ? 2046 : 1024));
    d.advance(1);
    d.tap(panel->subviews().front());
    d.advance(1);
}

// From a tab's first screen: its me button, 设置, and the switch of pictures on mobile data turned to
// on; back to the tab's first screen. False when a step finds nothing to tap.
bool setPicturesOnMobileData(TourDriver& d, bool on) {
    auto top = d.tabTopScreen();
    if (!top) return false;
    std::shared_ptr<platform::Button> me;
    for (const auto& item : top->navigationItem()->leftBarButtonItems())
        if (!me && item && item->customView()) me = findView<platform::Button>(item->customView());
    if (!me) {
        d.missing("the me button");
        return false;
    }
    d.tap(me);
    d.advance(1);
    if (!d.tapText("设置")) return false;
    d.advance(1);
    auto toggle = labelledView<platform::Button>(d.window(), "非WiFi网络下载图片开关");
    if (!toggle) {
        d.missing("the switch of pictures on mobile data");
        return false;
    }
    if (toggle->isSelected() != on) d.tap(toggle);
    d.advance(0.5);
    while (d.tabTopScreen() && d.tabTopScreen() != top) {
        if (!d.tapBack()) return false;
        d.advance(1);
    }
    return true;
}

}  // namespace

void addArticleTour(ScreenTour& tour) {
    tour.add("article", [](TourDriver& d) {
        auto nav = d.tabNavigation();
        const Json item = homeArticle();
        if (!nav || item.is_null()) {
            std::fprintf(stderr, "tour: no article to open (navigation %d)\n", nav != nullptr);
            return;
        }
        // The reader finds the article in the home list and taps its row.
        if (!d.tapRowTitled(platform::jsonText(item, "itemName").value_or("")))
            return d.missing("the article's row in the home list");
        d.advance(1);
        auto page = topArticle(d);
        if (!page) return;
        d.waitUntil([&] { return pictureArrived(page); }, 10);
        d.advance(1);
        d.snap("article", "文献详情：中文摘要");
        d.tap(labelledView<platform::Button>(page, "切换语言"));
        d.advance(1);
        dragToAbstract(d, page);
        d.snap("article-english", "文献详情：英文摘要");
        d.tap(labelledView<platform::Button>(page, "切换语言"));
        d.advance(1);
        chooseTextSize(d, page, true);
        dragToAbstract(d, page);
        d.snap("article-large", "文献详情：大字号");
        chooseTextSize(d, page, false);
        if (auto scroll = pageScroll(page)) d.dragView(scroll, -scroll->contentOffset().y);
        d.advance(1);
    });
    tour.add("article-panels", [](TourDriver& d) {
        auto page = topArticle(d);
        if (!page) return;
        for (const auto& item : page->navigationItem()->rightBarButtonItems())
            if (item && item->customView()) d.tap(item->customView());
        d.advance(1);
        d.snap("article-settings", "阅读设置：字号与亮度");
        if (auto panel = labelledView<NTNavMoreView>(d.window(), "更多选项"); panel && !panel->isHidden()) {
            // The brightness slider pressed at its dark end: the page as the display shows it then.
            if (auto slider = findView<platform::Slider>(panel)) {
                const float before = slider->value();
                const platform::Rect r = slider->convertRectToView(slider->bounds(), nullptr);
                d.pressAt({r.minX() + 1, r.midY()});
                d.releaseAt({r.minX() + 1, r.midY()});
                d.advance(0.5);
                d.snapAsDisplayed("article-brightness-lowest", "阅读设置：亮度最低时（文字仍可读）");
                const platform::Point back{r.minX() + before * r.width(), r.midY()};
                d.pressAt(back);
                d.releaseAt(back);
                d.advance(0.5);
            } else {
                d.missing("the brightness slider");
            }
            d.tap(panel->subviews().front());
        }
        d.advance(1);
        d.tap(labelledView<platform::Button>(d.window(), "更多"));
        d.advance(1);
        d.snap("article-share-panel", "分享与产品反馈");
        // The panel's "分享" opens the share sheet; the reader leaves it without sharing.
        if (d.tapText("分享")) {
            d.advance(1);
            d.snap("article-share-sheet", "分享：选择分享目标");
            d.tapText("取消");
            d.advance(1);
        }
        if (auto panel = labelledView<NTNavMoreView>(d.window(), "工具栏更多"); panel && !panel->isHidden())
            d.tap(panel->subviews().front());
        d.advance(1);
    });
    tour.add("comments-pull", [](TourDriver& d) {
        auto page = topArticle(d);
        if (!page) return;
        d.tap(labelledView<ToolBarView>(d.window(), "文章工具栏")->commentView());
        d.advance(1);
        auto comments = d.visibleAs<CommentViewController>();
        if (!comments) return;
        d.waitUntil([&] { return !comments->isRequest(); }, 10);
        d.advance(1);
        // The paging is pictured on the busiest article's comments (a later step); here the list's own
        // pull-down header, while the finger is still down.
        auto table = comments->commentTableView();
        const platform::Point start = table->convertPointToView(table->bounds().center(), nullptr);
        d.pressAt(start);
        for (float y : {10.f, 30.f, 50.f, 70.f, 80.f}) d.moveTo({start.x, start.y + y});
        d.advance(1);
        d.snap("pull-down-header", "下拉刷新");
        for (float y : {110.f, 140.f, 170.f}) d.moveTo({start.x, start.y + y});
        d.advance(1);
        d.snap("pull-down-header-release", "松开即刷新");
        d.releaseAt({start.x, start.y + 170});
        d.waitUntil([&] { return !comments->isRequest(); }, 10);
        d.advance(1);
        d.tapBack();
        d.advance(1);
    });
    tour.add("article-audio", [](TourDriver& d) {
        auto page = topArticle(d);
        if (!page || pagePlayers(page).empty()) return;
        auto player = pagePlayers(page).front();
        d.tap(labelledView<platform::Button>(player, "播放"));
        d.waitUntil([&] { return player->streamer() && player->streamer()->isPlaying(); }, 10);
        d.advance(2);
        d.snap("article-audio", "音频播放");
        d.tap(labelledView<platform::Button>(player, "停止"));
        d.advance(1);
    });
    tour.add("picture-viewer", [](TourDriver& d) {
        auto page = topArticle(d);
        if (!page || !pagePicture(page)) return;
        // The service holds the article's second picture: the reader meets it still on its way.
        const auto pictures = picturePaths(page);
        const std::string held = pictures.size() > 1 && pictures[1] != pictures[0] ? pictures[1] : "";
        if (!held.empty()) standinAnswers(platform::percentEscape(held), "", "hang");
        d.tap(pagePicture(page));
        d.advance(1);
        auto nav = d.tabNavigation();
        auto viewer = nav ? std::dynamic_pointer_cast<ImageScrollViewController>(nav->topViewController()) : nullptr;
        if (!viewer) {
            standinAnswers("", "", "");
            releaseHeld();
            return d.missing("the picture viewer");
        }
        auto first = viewer->pageAt(0);
        d.waitUntil([&] { return first && first->remoteImageView()->image(); }, 10);
        d.advance(1);
        d.snap("picture-viewer", "查看图片");
        // A tap on the caption bar hides it; a tap on the picture brings it back.
        if (auto caption = labelledView(viewer, "图片说明"); caption && !caption->isHidden()) {
            d.tap(caption);
            d.advance(1);
            d.snap("picture-viewer-no-caption", "查看图片：隐藏说明");
            d.tap(first);
            d.advance(1);
        }
        // The share button on the bar: a sheet of two choices, without a title.
        d.tap(d.barButtonAtEnd(true));
        d.advance(0.5);
        d.snap("picture-viewer-sheet", "查看图片：分享给朋友或保存到相册");
        d.tapText("取消");
        d.advance(0.5);
        // Swiped on to the next picture: the title counts it.
        auto pager = viewer->scrollView();
        if (!pager || viewer->imgs().size() < 2 || held.empty()) {
            standinAnswers("", "", "");
            releaseHeld();
            return d.missing("an article with two pictures in the viewer");
        }
        const platform::Point middle = pager->convertPointToView(pager->bounds().center(), nullptr);
        d.pressAt(middle);
        for (int i = 1; i <= 8; ++i) d.moveTo({middle.x - 30.f * float(i), middle.y});
        d.releaseAt({middle.x - 240.f, middle.y});
        auto second = viewer->pageAt(1);
        const std::string counter = "2/" + std::to_string(viewer->imgs().size());
        const auto shown = [](const std::string& text) {
            return platform::ViewQuery::findTextContaining(text) != nullptr;
        };
        d.waitForState("the second page's counter", [&] { return shown(counter); });
        // Saved before it arrived: the page says to try again later.
        const auto save = [&] {
            d.tap(d.barButtonAtEnd(true));
            if (d.waitForState("the share button's sheet", [&] { return shown("保存到相册"); }))
                d.tapText("保存到相册");
        };
        save();
        if (d.waitForState(kPictureNotArrivedText, [&] { return shown(kPictureNotArrivedText); }))
            d.snap("picture-viewer-not-arrived", "查看图片：图片还未到时保存（图片还未加载完成，请稍后再保存）");
        standinAnswers("", "", "");
        releaseHeld();
        if (!d.waitForState("the second picture arrived, the message gone", [&] {
                return second && second->remoteImageView()->image() && !shown(kPictureNotArrivedText);
            }))
            return;
        d.advance(1);
        d.snap("picture-viewer-second", "查看图片：滑到下一张（" + counter + "）");
        // Saved to the album once it is there: the page says so and where. The album writes on a thread
        // of its own: the clock waits for the file before the message's time runs.
        const std::size_t savedBefore = platform::PhotoAlbum::shared().saved().size();
        save();
        d.waitUntil([&] { return platform::PhotoAlbum::shared().saved().size() > savedBefore; });
        if (d.waitForState("图片保存成功", [&] { return shown("图片保存成功"); }))
            d.snap("picture-viewer-saved", "查看图片：保存到相册（图片保存成功，存入的文件夹）");
        d.waitForState("the saved message gone", [&] { return !shown("图片保存成功"); });
        first = second;
        d.doubleTapView(first);
        d.advance(1);
        d.snap("picture-zoom", "查看图片：双击放大");
        d.tapBack();
        d.advance(1);
    });
    tour.add("article-fulltext", [](TourDriver& d) {
        auto page = topArticle(d);
        if (!page || !labelledView<platform::Button>(page, "全文")) return;
        // A logged-out tap asks for a log-in first.
        if (!session().isLoggedIn()) {
            d.tap(labelledView<platform::Button>(page, "全文"));
            d.advance(1);
            d.snap("article-fulltext-login", "全文下载：请先登录");
            if (!d.logInFromThePrompt()) return;
            if (d.visibleScreen() != page) return d.missing("the article page after the log-in");
        }
        d.tap(labelledView<platform::Button>(page, "全文"));
        d.waitUntil(
            [&] {
                return labelledView<platform::Button>(page, "全文")->titleForState(platform::StateNormal) == "打开PDF";
            },
            30);
        d.advance(1);
        d.snap("article-fulltext", "全文下载完成：打开PDF");
        d.tap(labelledView<platform::Button>(page, "全文"));
        d.advance(1);
        d.waitUntil(
            [] {
                return platform::PdfThumbQueue::shared().pendingCount() == 0 &&
                       platform::PdfPageDrawer::shared().pendingCount() == 0;
            },
            10);
        d.advance(1);
        d.snap("article-fulltext-viewer", "打开全文：PDF阅读");
        // The viewer covers the whole window: it is presented from the root screen.
        if (auto viewer = std::dynamic_pointer_cast<PdfViewController>(
                d.window()->rootViewController()->presentedViewController()))
            d.tap(labelledView(viewer->view(), "返回"));
        d.advance(1);
    });
    tour.add("article-favourite", [](TourDriver& d) {
        auto page = topArticle(d);
        if (!page) return;
        auto bar = labelledView<ToolBarView>(d.window(), "文章工具栏");
        if (!bar || !session().isLoggedIn()) return d.missing("the logged-in article page");
        // The service takes a moment: the page says that it is at work, then that it is done.
        standinAnswers(ServletAddress::kLiterature, "SubmitUserFavData", "delay", "&seconds=1.5");
        d.tap(bar->favoritesView());
        d.advance(0.1);
        d.snap("article-favourite-busy", "收藏：收藏中...");
        d.waitUntil([&] { return bar->favoritesView()->isSelected(); }, 10);
        d.advance(0.1);
        d.snap("article-favourite-done", "收藏：收藏成功");
        standinAnswers("", "", "");
        // Taken back, so that the lists of later steps are as before.
        d.advance(1);
        d.tap(bar->favoritesView());
        d.waitUntil([&] { return !bar->favoritesView()->isSelected(); }, 10);
        d.advance(1);
    });
    tour.move("article-back", [](TourDriver& d) {
        if (topArticle(d)) d.tapBack();
        d.advance(1);
    });
    tour.add("picture-wifi-refusal", [](TourDriver& d) {
        // A reader who keeps pictures off mobile data, on mobile data: the picture does not open.
        if (!setPicturesOnMobileData(d, false)) return;
        platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWWAN);
        auto page = openFromHome(d, homeArticle());
        if (page && pagePicture(page)) {
            d.tap(pagePicture(page));
            d.advance(0.3);
            d.snap("picture-wifi-refusal", "移动网络下不打开图片：关闭流量节省可查看原图");
            d.advance(2);
        } else {
            d.missing("the article's picture");
        }
        if (page) d.tapBack();
        d.advance(1);
        platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWiFi);
        d.advance(1);
        setPicturesOnMobileData(d, true);
    });
    tour.add("article-video", [](TourDriver& d) {
        const Json item = homeArticleWhere([](const Json& a) { return hasAttachment(a, "video"); });
        auto page = openFromHome(d, item);
        auto video = page ? labelledView<platform::Button>(page, "播放视频") : nullptr;
        if (!video) return d.missing("a video button");
        auto scroll = pageScroll(page);
        if (!scroll) return d.missing("the article's page");
        d.dragView(scroll, video->convertPointToView({0, 0}, scroll).y - 120 - scroll->contentOffset().y);
        d.advance(1);
        d.tap(video);
        d.advance(1);
        auto player = std::dynamic_pointer_cast<platform::MoviePlayerViewController>(d.presentedTop());
        if (!player) return d.missing("the movie player");
        d.waitUntil([&] { return player->framesShown() > 0 || player->failed(); }, 10);
        d.advance(1);
        d.snap("article-video", "视频播放");
        d.tap(player->doneButton());
        d.advance(1);
        // The same video when the service cannot give its file: the player says it cannot play it.
        std::string videoPath;
        for (const auto& a : platform::jsonArray(item, "attachList"))
            if (platform::jsonText(a, "attachtype") == "video")
                videoPath = pathOf(platform::jsonText(a, "attachpath").value_or(""));
        if (videoPath.empty()) return d.missing("the video's address");
        standinAnswers(videoPath, "", "500");
        d.tap(video);
        d.advance(1);
        player = std::dynamic_pointer_cast<platform::MoviePlayerViewController>(d.presentedTop());
        if (!player) return d.missing("the movie player");
        d.waitUntil([&] { return player->failed(); }, 10);
        d.advance(1);
        d.snap("article-video-failed", "视频：无法播放该视频");
        standinAnswers("", "", "");
        d.tap(player->doneButton());
        d.advance(1);
        d.tapBack();
        d.advance(1);
    });
    tour.add("article-links", [](TourDriver& d) {
        // An article with link buttons; its end shows them above the advertisement's picture.
        auto page = openFromHome(d, homeArticleWhere([](const Json& a) { return hasAttachment(a, "url"); }));
        if (!page) return;
        auto banner = labelledView(page, "横幅");
        if (banner) {
            for (const auto& sub : banner->subviews())
                if (auto picture = std::dynamic_pointer_cast<RemoteImageView>(sub))
                    d.waitUntil([&] { return picture->image() != nullptr; }, 10);
        }
        if (auto scroll = pageScroll(page)) d.dragView(scroll, scroll->contentSize().height);
        d.advance(2);
        d.snap("article-links", "文末：相关链接与广告");
        // A link button and the banner open their pages in the browser.
        const auto opened = platform::Application::shared().openedURLs().size();
        if (!pageLinks(page).empty()) d.tap(pageLinks(page).front());
        d.advance(1);
        if (banner && !banner->subviews().empty()) d.tap(banner->subviews().front());
        d.advance(1);
        const auto urls = platform::Application::shared().openedURLs();
        if (urls.size() < opened + 2) return d.missing("the link and the banner opening their pages");
        // What the browser shows of the link's page.
        if (auto browser = showInBrowser(d, urls[opened])) {
            d.snap("article-links-opened", "相关链接在浏览器中打开的页面");
            browser->dismissViewController(false);
            d.advance(1);
        }
        d.tapBack();
        d.advance(1);
    });
    tour.add("article-no-abstract", [](TourDriver& d) {
        auto page = openFromHome(
            d, homeArticleWhere([](const Json& a) { return platform::jsonInt(a, "descriptionType") == 0; }));
        if (!page) return;
        d.snap("article-no-abstract", "文献详情：本文无摘要");
        d.tapBack();
        d.advance(1);
    });
    tour.add("comments-failure", [](TourDriver& d) {
        auto page = openFromHome(
            d, homeArticleWhere([](const Json& a) { return platform::jsonInt(a, "descriptionType") == 3; }));
        if (!page) return;
        // The comment service cannot be reached: the empty list says why.
        standinAnswers(ServletAddress::kReview, "GetReviewList", "drop");
        d.tap(labelledView<ToolBarView>(d.window(), "文章工具栏")->commentView());
        d.advance(1);
        auto comments = d.visibleAs<CommentViewController>();
        if (comments) d.waitUntil([&] { return !comments->isRequest(); }, 20);
        d.advance(0.3);
        d.snap("comments-failure", "评论列表：网络连接不畅");
        // Answered again, without a comment: opened once more, the list says there are none yet.
        standinAnswers(
            ServletAddress::kReview, "GetReviewList", "body",
            "&body=" + platform::percentEscape(R"({"resultObj":{"result":true,"reason":""},"obj":[],"numRows":0})"));
        if (comments) {
            d.tapBack();
            d.advance(1);
            d.tap(labelledView<ToolBarView>(d.window(), "文章工具栏")->commentView());
            d.advance(1);
            comments = d.visibleAs<CommentViewController>();
            if (comments) d.waitUntil([&] { return !comments->isRequest(); }, 20);
            d.advance(1);
            d.snap("comments-empty", "评论列表：还没有评论");
        }
        standinAnswers("", "", "");
        d.advance(1);
        if (comments) d.tapBack();
        d.advance(1);
        d.tapBack();
        d.advance(1);
    });
}

}  // namespace paperlark
