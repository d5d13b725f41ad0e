// The article page's companions: the picture viewer with its zoom and taps, the audio player strip
// against the stand-in's sound, the movie player from a video button.

#include <fstream>

#include <gtest/gtest.h>

#include "article/ImageScrollViewController.h"
#include "article/tests/ArticlePageTest.h"
#include "core/screens/PictureSaving.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/host/HostKeyboard.h"
#include "platform/media/MoviePlayerViewController.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TouchDispatcher.h"
#include "stand-in/SampleAV.h"

using namespace platform;

namespace paperlark::testing {
namespace {

class Companions : public ArticlePageTest {
protected:
    Json withAttachments(std::vector<std::string> types) {
        return firstArticle([types](const Json& a) {
            for (const auto& type : types) {
                bool has = false;
                for (const auto& at : jsonArray(a, "attachList")) has |= jsonText(at, "attachtype") == type;
                if (!has) return false;
            }
            return true;
        });
    }
    std::shared_ptr<ImageScrollViewController> openViewer(int pictures) {
        Json item = withAttachments({"image"});
        Json list = Json::array();
        for (int i = 0; i < pictures; ++i) {
            list.push_back({{"attachtype", "image"},
                            {"attachpath", baseUrl() + "/files/pictures/figure-" + std::to_string(1 + i % 6) + ".png"},
                            {"attachname", i == 2 ? "" : "图" + std::to_string(i + 1)}});
        }
        item["attachList"] = list;
        writeItemFile(item);
        open(item["itemID"]);
        tap(picture());
        advance(1);
        auto viewer = std::dynamic_pointer_cast<ImageScrollViewController>(nav->topViewController());
        EXPECT_NE(viewer, nullptr);
        return viewer;
    }
    // The viewer's share button in its bar.
    void tapShareButton(const std::shared_ptr<ImageScrollViewController>& viewer) {
        for (const auto& item : viewer->navigationItem()->rightBarButtonItems())
            if (item->customView()) tap(item->customView());
    }
    // Two quick taps at the centre of view.
    void doubleTapOn(const std::shared_ptr<View>& view) {
        auto touch = TouchDispatcher::makeTouch(view->convertPointToView(view->bounds().center(), nullptr));
        window()->sendTouches({touch}, TouchPhase::Began);
        window()->sendTouches({touch}, TouchPhase::Ended);
        advance(0.1);
        auto second = TouchDispatcher::makeTouch(view->convertPointToView(view->bounds().center(), nullptr));
        second->tapCount = 2;
        window()->sendTouches({second}, TouchPhase::Began);
        window()->sendTouches({second}, TouchPhase::Ended);
    }
};

TEST_F(Companions, ThePictureStripShowsTheMiddleVariantWithItsBadgeAndPlacesOnce) {
    Json item = withAttachments({"image"});
    writeItemFile(item);
    open(item["itemID"]);
    auto picture = this->picture();
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->imageURL().find(".m."), std::string::npos);
    ASSERT_TRUE(runUntil([&] { return pictureArrived(); }));
    const Size size = picture->image()->size();
    // At its own size, or scaled to the page's width when wider.
    EXPECT_FLOAT_EQ(picture->frame().size.width, std::min(size.width, page->view()->bounds().size.width));
    const float abstractTop = findLabelIn<platform::TextView>(page, "摘要")
                                  ? findLabelIn<platform::TextView>(page, "摘要")->frame().origin.y
                                  : 0;
    // To the viewer and back: the strip keeps its place.
    tap(picture);
    advance(1);
    auto viewer = nav->topViewController();
    ASSERT_NE(viewer, page);
    tapBack(viewer);
    advance(1);
    ASSERT_EQ(nav->topViewController(), page);
    EXPECT_FLOAT_EQ(picture->frame().size.width, std::min(size.width, page->view()->bounds().size.width));
    if (findLabelIn<platform::TextView>(page, "摘要")) {
        EXPECT_FLOAT_EQ(findLabelIn<platform::TextView>(page, "摘要")->frame().origin.y, abstractTop);
    }
}

TEST_F(Companions, TheViewerPagesCaptionsAndTitleAndClampsThePage) {
    auto viewer = openViewer(5);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->title(), "1/5");
    EXPECT_FALSE(findLabelIn<platform::View>(viewer, "图片说明")->isHidden());
    EXPECT_EQ(viewer->titleLabel()->text(), "图1");
    const float w = viewer->scrollView()->bounds().size.width;
    drag(viewer->scrollView(), 0, 2 * w);  // two pages on
    advance(1);
    EXPECT_EQ(viewer->title(), "3/5");
    EXPECT_TRUE(findLabelIn<platform::View>(viewer, "图片说明")->isHidden());  // the third caption is empty
    drag(viewer->scrollView(), 0, 40 * w);                                     // far past the last page
    advance(1);
    EXPECT_EQ(viewer->nowPage(), 4);
    EXPECT_EQ(viewer->title(), "5/5");
    const auto calls = AnalyticsClient::shared().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "beginPage 21-查看图片"), calls.end());
}

TEST_F(Companions, TheCaptionBarShowsFromTheStartAndATapOnItToggles) {
    auto viewer = openViewer(2);
    ASSERT_NE(viewer, nullptr);
    auto onScreen = [&] {
        const auto bar = findLabelIn<platform::View>(viewer, "图片说明");
        return !bar->isHidden() && bar->frame().maxY() <= viewer->view()->bounds().height() &&
               bar->frame().origin.y < viewer->view()->bounds().height();
    };
    EXPECT_TRUE(onScreen());
    EXPECT_TRUE(isShowing("图1"));
    tap(findLabelIn<platform::View>(viewer, "图片说明"));
    advance(1);
    EXPECT_FALSE(onScreen());
    tap(viewer->pageAt(0));  // a tap on the picture brings it back, after the double-tap wait
    advance(1);
    EXPECT_TRUE(onScreen());
}

TEST_F(Companions, DoubleTapsStepTheZoomAndASingleTapWaitsBeforeTheCaptionMoves) {
    auto viewer = openViewer(2);
    ASSERT_NE(viewer, nullptr);
    auto first = viewer->pageAt(0);
    ASSERT_TRUE(runUntil([&] { return first->remoteImageView()->image() != nullptr; }));
    int hidden = 0;
    NotificationCenter::defaultCenter()->addObserver("ishidden", [&](const Notification&) { ++hidden; });

    std::vector<float> scales;
    for (int i = 0; i < 5; ++i) {
        doubleTapOn(first);
        advance(0.5);
        scales.push_back(first->imageValue());
    }
    EXPECT_EQ(scales, (std::vector<float>{1.5f, 2, 2.5f, 3, 1}));
    EXPECT_EQ(hidden, 0);  // double taps never move the caption bar

    tap(first);
    advance(0.2);
    EXPECT_EQ(hidden, 0);
    advance(0.2);
    EXPECT_EQ(hidden, 1);

    first->pinchTo(0.5f);
    advance(1);
    EXPECT_FLOAT_EQ(first->imageValue(), 1);
}

TEST_F(Companions, SavingThePictureWritesItToTheAlbum) {
    auto viewer = openViewer(1);
    ASSERT_NE(viewer, nullptr);
    ASSERT_TRUE(runUntil([&] { return viewer->pageAt(0)->remoteImageView()->image() != nullptr; }));
    tapShareButton(viewer);
    ASSERT_TRUE(tapText("保存到相册"));
    ASSERT_TRUE(runUntil([&] { return !PhotoAlbum::shared().saved().empty(); }));
    settle();
    // It says where the picture went: the album's folder.
    const std::string said = viewer->waitingView()->label()->text();
    EXPECT_EQ(said, pictureSavedText());
    EXPECT_EQ(said.rfind("图片保存成功\n已存入", 0), 0u) << said;
    const std::string folder = PhotoAlbum::shared().folder();
    EXPECT_NE(said.find(folder.substr(folder.rfind('/'))), std::string::npos) << said;

    tapShareButton(viewer);
    ASSERT_TRUE(tapText("分享给朋友"));
    const auto shown = ShareMenu::shared().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "MorvenleafPaperlark分享");
    EXPECT_EQ(shown[0].url, viewer->shareURL());
}

// A save that cannot be done says what happened: the picture has not come yet, it failed and will not
// come, or the album cannot be written. None speaks of a permission setting this desktop does not have.
TEST_F(Companions, ASaveThatCannotBeDoneSaysWhatHappened) {
    struct Case {
        const char* name;
        bool pictureHeld;
        bool pictureFails;
        bool albumIsAFile;
        std::string said;
    } cases[] = {
        {"the picture failed", false, true, false, kPictureFailedText},
        {"the picture has not come", true, false, false, kPictureNotArrivedText},
        {"the album cannot be made", false, false, true, kPictureNotSavedTitle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        services.server->clearFailures();
        if (c.pictureHeld) services.server->setFailure("/files/pictures/figure-1.png", "", standin::Failure::hang());
        if (c.pictureFails)
            services.server->setFailure("/files/pictures/figure-1.png", "", standin::Failure::serverError());
        if (c.albumIsAFile) {
            const std::string file = sandboxRoot() + "/album-is-a-file";
            ASSERT_TRUE(std::ofstream(file).good());
            PhotoAlbum::shared().setFolder(file);
        }
        auto viewer = openViewer(1);
        ASSERT_NE(viewer, nullptr);
        auto picture = viewer->pageAt(0)->remoteImageView();
        if (c.pictureHeld) {
            ASSERT_TRUE(waitHeld());
        } else if (c.pictureFails) {
            ASSERT_TRUE(waitIdle());
            ASSERT_EQ(picture->image(), nullptr);
            ASSERT_FALSE(picture->waitingView()->isAnimating()) << "the page still waits for its picture";
        } else {
            ASSERT_TRUE(runUntil([&] { return picture->image() != nullptr; }));
        }
        tapShareButton(viewer);
        ASSERT_TRUE(tapText("保存到相册"));
        EXPECT_TRUE(runUntil([&] { return isShowing(c.said); })) << dumpScreen();
        EXPECT_FALSE(findTextContaining("设置—隐私")) << dumpScreen();
        EXPECT_FALSE(isShowing("您还未开启照片权限"));
        EXPECT_TRUE(PhotoAlbum::shared().saved().empty());
        if (c.albumIsAFile) {
            // The dialog tells what the album said, and where the album is.
            EXPECT_TRUE(findTextContaining("无法打开相册")) << dumpScreen();
            EXPECT_TRUE(findTextContaining("album-is-a-file")) << dumpScreen();
            ASSERT_TRUE(tapAlertButton("确定"));
        } else {
            EXPECT_FALSE(isShowing(kPictureNotSavedTitle)) << "a missing picture is no failure of the album";
        }
        if (c.pictureFails) {
            EXPECT_FALSE(isShowing(kPictureNotArrivedText)) << "it asks to wait for nothing";
        }
        if (topAlert()) tapAlertButton("确定");
        advance(3);
        releaseReplies();
        PhotoAlbum::shared().reset();
        ASSERT_TRUE(waitIdle());
    }
}

TEST_F(Companions, TheAudioPlayerPlaysPausesSeeksStopsAndEnds) {
    // Sound that should be heard: under the test's clock there is no device for it.
    AudioStreamer::setOutput(AudioStreamer::Output::Automatic);
    Json item = withAttachments({"sound"});
    writeItemFile(item);
    open(item["itemID"]);
    auto player = players().front();
    EXPECT_EQ(player->playPicture(), "player_play.png");
    advance(0.5);
    EXPECT_EQ(player->beginTime()->text(), "");
    EXPECT_EQ(player->durationTime()->text(), "");

    tap(findLabelIn<platform::Button>(player, "播放"));
    ASSERT_TRUE(runUntil([&] { return player->streamer() && player->streamer()->isPlaying(); }));
    EXPECT_EQ(player->playPicture(), "player_pause.png");
    // No sound device here (the test's clock): the reader is told the sound plays silently.
    EXPECT_TRUE(isShowing(AudioStreamer::kNoSoundDevice));
    advance(1.5);
    EXPECT_EQ(player->beginTime()->text(), "00:01");
    EXPECT_EQ(player->durationTime()->text(), "00:06");

    tap(findLabelIn<platform::Button>(player, "播放"));  // pause, the notice still showing
    EXPECT_TRUE(player->streamer()->isPaused());
    advance(AudioStreamer::kNoSoundDeviceSeconds);
    EXPECT_FALSE(isShowing(AudioStreamer::kNoSoundDevice));
    EXPECT_EQ(player->playPicture(), "player_play.png");
    tap(findLabelIn<platform::Button>(player, "播放"));  // resume
    EXPECT_TRUE(player->streamer()->isPlaying());

    // The position bar dragged from its knob to four seconds of six.
    auto bar = player->progress();
    ASSERT_TRUE(bar->isEnabled());
    const float duration = bar->maximumValue();
    ASSERT_NEAR(duration, 6, 0.1);
    const Rect track = bar->convertRectToView(bar->bounds(), nullptr);
    const auto at = [&](float value) { return track.minX() + 15 + (track.width() - 30) * value / duration; };
    // (A drag's dx counts as content moves: positive when the finger goes left.)
    dragAt({at(bar->value()), track.midY()}, 0, at(bar->value()) - at(4.0f));
    EXPECT_NEAR(bar->value(), 4.0f, 0.1f);
    advance(0.5);
    EXPECT_EQ(player->beginTime()->text(), "00:04");

    tap(findLabelIn<platform::Button>(player, "停止"));
    EXPECT_EQ(player->streamer(), nullptr);
    EXPECT_TRUE(player->isFirst());
    EXPECT_EQ(player->beginTime()->text(), "");
    EXPECT_FLOAT_EQ(player->progress()->value(), 0);

    tap(findLabelIn<platform::Button>(player, "播放"));  // from the start again
    ASSERT_TRUE(runUntil([&] { return player->streamer() && player->streamer()->isPlaying(); }));
    advance(standin::SampleAV::kSoundSeconds + 1);
    EXPECT_EQ(player->streamer(), nullptr);  // the end drops the stream and resets the controls
    EXPECT_EQ(player->playPicture(), "player_play.png");
    EXPECT_TRUE(player->isFirst());
    AudioStreamer::setOutput(AudioStreamer::Output::Silent);
}

TEST_F(Companions, ADroppedAudioConnectionShowsTheStreamersDialogAndResets) {
    Json item = withAttachments({"sound"});
    writeItemFile(item);
    open(item["itemID"]);
    auto player = players().front();
    services.server->setFailure("/" + standin::SampleAV::soundPath(1), "", standin::Failure::drop());
    services.server->setFailure("/" + standin::SampleAV::soundPath(2), "", standin::Failure::drop());
    tap(findLabelIn<platform::Button>(player, "播放"));
    ASSERT_TRUE(runUntil([&] { return player->streamer() == nullptr; }));
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->title(), AudioStreamer::kErrorTitle);
    EXPECT_TRUE(player->isFirst());
}

TEST_F(Companions, AVideoButtonPresentsTheMoviePlayerThatClosesItself) {
    Json item = withAttachments({"video"});
    writeItemFile(item);
    open(item["itemID"]);
    auto video = findLabelIn<platform::Button>(page, "播放视频");
    ASSERT_TRUE(video);
    tap(video);
    advance(1);
    auto player = std::dynamic_pointer_cast<MoviePlayerViewController>(nav->presentedViewController());
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(runUntil([&] { return player->framesShown() > 0; }));
    tap(player->doneButton());
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

// A double click in the desktop window is a tap, then a tap with a tap count of 2 a moment later;
// the caption bar must stay where it is through every frame in between, however late in the
// double-click time the second click comes, whether on the picture (which zooms) or on the bar.
TEST_F(Companions, ADoubleClickNeverMovesTheCaptionBarInAnyFrame) {
    struct Case {
        const char* on;
        double gap;  // from the first release to the second press
        float zoom;  // the picture's zoom afterwards
    };
    for (const Case c :
         {Case{"picture", 0.1, 1.5f}, Case{"picture", 0.32, 1.5f}, Case{"bar", 0.1, 1}, Case{"bar", 0.32, 1}}) {
        SCOPED_TRACE(std::string(c.on) + " " + std::to_string(c.gap));
        auto viewer = openViewer(2);
        ASSERT_NE(viewer, nullptr);
        auto first = viewer->pageAt(0);
        ASSERT_TRUE(runUntil([&] { return first->remoteImageView()->image() != nullptr; }));
        const auto bar = findLabelIn<View>(viewer, "图片说明");
        const auto target = std::string(c.on) == "bar" ? bar : std::static_pointer_cast<View>(first);
        const Point p = target->convertPointToView(target->bounds().center(), nullptr);
        const Rect shown = bar->convertRectToView(bar->bounds(), nullptr);
        int framesMoved = 0;
        // The window as the desktop host draws it, a frame at a time.
        auto frames = [&](double seconds) {
            for (int frame = 0; frame / 60.0 < seconds - 1e-9; ++frame) {
                advance(std::min(1.0 / 60, seconds - frame / 60.0));
                window()->layoutIfNeeded();
                const auto caption = findText("图1");
                if (!caption || caption->convertRectToView(caption->bounds(), nullptr).origin.y < shown.origin.y ||
                    bar->convertRectToView(bar->bounds(), nullptr) != shown)
                    ++framesMoved;
            }
        };
        pointerDown(p);
        frames(0.05);
        pointerUp(p);
        frames(c.gap);
        pointerDown(p);
        frames(0.05);
        pointerUp(p);
        frames(1);
        EXPECT_EQ(framesMoved, 0);
        EXPECT_FLOAT_EQ(first->imageValue(), c.zoom);
        tapBack(viewer);
        advance(1);
    }
}

// Once a double click's zoom has settled nothing is left running: the desktop window goes quiet
// instead of redoing the zoom and drawing a frame for it over and over.
TEST_F(Companions, AZoomedPictureComesToRest) {
    auto viewer = openViewer(2);
    ASSERT_NE(viewer, nullptr);
    auto first = viewer->pageAt(0);
    ASSERT_TRUE(runUntil([&] { return first->remoteImageView()->image() != nullptr; }));
    advance(3);
    const std::size_t idle = RunLoop::main().scheduledCount();
    for (const float zoom : {1.5f, 2.f}) {
        doubleTap(first);
        advance(2);
        EXPECT_FLOAT_EQ(first->zoomScale(), zoom);
        EXPECT_EQ(RunLoop::main().scheduledCount(), idle);
    }
}

}  // namespace
}  // namespace paperlark::testing

namespace paperlark::testing {
namespace {

using platform::HostKey;

// The desktop's scroll keys move the article page: with the mouse over it, and without (the page's
// content is the scroll view on show); Home and End go to its ends.
TEST_F(Companions, TheScrollKeysMoveTheArticlePage) {
    Json item = withAttachments({"image"});
    writeItemFile(item);
    open(item["itemID"]);
    ASSERT_TRUE(runUntil([&] { return pictureArrived(); }));
    auto scroll = pageScroll();
    ASSERT_TRUE(scroll);
    ASSERT_GT(scroll->maxContentOffset().y, scroll->bounds().height()) << "a page longer than two screens";
    const float top = scroll->contentOffset().y;
    ASSERT_TRUE(pressKeyOver(scroll, HostKey::Down));
    advance(1);
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, top + platform::HostKeyboard::kLineStep);
    ASSERT_TRUE(pressKeyOver(scroll, HostKey::PageDown));
    advance(1);
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, top + scroll->bounds().height());
    ASSERT_TRUE(pressKey(HostKey::Up));
    advance(1);
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, top + scroll->bounds().height() - platform::HostKeyboard::kLineStep);
    ASSERT_TRUE(pressKey(HostKey::End));
    advance(1);
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, scroll->maxContentOffset().y);
    ASSERT_TRUE(pressKeyOver(scroll, HostKey::Home));
    advance(1);
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, scroll->minContentOffset().y);
    ASSERT_TRUE(pressKey(HostKey::PageUp));
    advance(1);
    EXPECT_FLOAT_EQ(scroll->contentOffset().y, scroll->minContentOffset().y) << "no further than the top";
}

// In the picture viewer the arrow keys turn the pages, as Page Up and Page Down do; Home and End go to
// the first and the last picture.
TEST_F(Companions, TheArrowKeysTurnTheViewersPictures) {
    auto viewer = openViewer(5);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->title(), "1/5");
    const struct {
        HostKey key;
        bool overThePicture;
        const char* title;
    } steps[] = {
        {HostKey::Right, true, "2/5"},    {HostKey::Right, false, "3/5"},  {HostKey::Left, true, "2/5"},
        {HostKey::PageDown, true, "3/5"}, {HostKey::PageUp, false, "2/5"}, {HostKey::End, true, "5/5"},
        {HostKey::Right, true, "5/5"},    {HostKey::Home, false, "1/5"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string("to ") + step.title);
        if (step.overThePicture)
            pressKeyOver(viewer->pageAt(viewer->nowPage()), step.key);
        else
            pressKey(step.key);
        advance(1);
        EXPECT_EQ(viewer->title(), step.title);
    }
}

}  // namespace
}  // namespace paperlark::testing

namespace paperlark::testing {
namespace {

using platform::HostKey;

// A zoomed picture: an arrow turns the picture at once, as on a whole one; the pointer pans it.
TEST_F(Companions, AnArrowTurnsAZoomedPictureAndThePointerPansIt) {
    auto viewer = openViewer(2);
    ASSERT_NE(viewer, nullptr);
    auto first = viewer->pageAt(0);
    ASSERT_TRUE(runUntil([&] { return first->remoteImageView()->image() != nullptr; }));
    advance(1);
    doubleTap(first);
    advance(2);
    ASSERT_GT(first->zoomScale(), 1.f);
    // The pointer's drag pans the zoomed picture and stays on it.
    const float before = first->contentOffset().x;
    dragAt(first->convertRectToView(first->bounds(), nullptr).center(), 0, 40);
    advance(1);
    EXPECT_NE(first->contentOffset().x, before) << "the pointer pans the zoomed picture";
    EXPECT_EQ(viewer->title(), "1/2");
    ASSERT_TRUE(pressKeyOver(first, HostKey::Right));
    advance(1);
    EXPECT_EQ(viewer->title(), "2/2") << "one arrow turns the zoomed picture";
    ASSERT_TRUE(pressKeyOver(viewer->pageAt(1), HostKey::Left));
    advance(1);
    EXPECT_EQ(viewer->title(), "1/2");
}

}  // namespace
}  // namespace paperlark::testing
