// The movie player opening the stand-in's sample video over loopback and closing.

#include <cstdio>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "platform/media/AudioStreamer.h"
#include "platform/media/MoviePlayerViewController.h"

namespace platform {
namespace {

class MoviePlayerTest : public MediaTest {
protected:
    // The lines of a screen dump whose view's top lies at y or lower, one per line.
    static std::string viewsDrawnBelow(const std::string& dump, float y) {
        std::string out;
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) {
            const auto open = line.find(" (");
            float x = 0, top = 0;
            if (open != std::string::npos && std::sscanf(line.c_str() + open, " (%f,%f", &x, &top) == 2 && top >= y)
                out += line + "\n";
        }
        return out;
    }
    void SetUp() override {
        MediaTest::SetUp();
        host_ = ViewController::create();
        show(host_);
    }
    std::shared_ptr<MoviePlayerViewController> present(const std::string& url) {
        auto player = MoviePlayerViewController::initWithContentURL(url);
        EXPECT_TRUE(host_->presentViewController(player, true));
        advance(0.5);
        return player;
    }
    std::shared_ptr<ViewController> host_;
};

TEST_F(MoviePlayerTest, ShowsTheFirstFrameThenPlaysByTheClockAndItsButtonClosesIt) {
    auto player = present(address(standin::SampleAV::videoPath(1)));
    ASSERT_TRUE(runUntil([&] { return player->framesShown() > 0; }));
    auto image = player->movieView()->image();
    ASSERT_NE(image, nullptr);
    EXPECT_NEAR(static_cast<double>(image->pixelWidth()) / image->pixelHeight(), 4.0 / 3.0, 0.01);
    EXPECT_NEAR(player->duration(), standin::SampleAV::kVideoSeconds, 0.2);

    const int first = player->framesShown();
    advance(1.0);
    EXPECT_TRUE(runUntil([&] { return player->framesShown() > first; }));

    ASSERT_NE(tap(player->doneButton()), nullptr);
    advance(1.0);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
    EXPECT_FALSE(player->failed());
}

TEST_F(MoviePlayerTest, TheSoundPlaysWithThePictureAndTheBarPausesAndSeeks) {
    AudioStreamer::setOutput(AudioStreamer::Output::Silent);  // the test's sound sink
    auto player = present(address(standin::SampleAV::videoPath(1)));
    ASSERT_TRUE(runUntil([&] { return player->soundtrack() && player->soundtrack()->isPlaying(); }));
    EXPECT_TRUE(player->soundNotice()->isHidden());  // silence was asked for
    advance(0.5);
    EXPECT_TRUE(player->soundtrack()->isPlaying());
    EXPECT_GT(player->soundtrack()->progress(), 0);
    EXPECT_EQ(player->playButton()->titleForState(StateNormal), MoviePlayerViewController::kPauseTitle);

    // Pause: the picture, the sound and the time stand still.
    tap(player->playButton());
    EXPECT_EQ(player->playButton()->titleForState(StateNormal), MoviePlayerViewController::kPlayTitle);
    const double held = player->position();
    const std::string shown = player->timeLabel()->text();
    advance(1.0);
    EXPECT_EQ(player->position(), held);
    EXPECT_EQ(player->timeLabel()->text(), shown);
    EXPECT_TRUE(player->soundtrack()->isPaused());

    // Let go of the position bar three quarters along: picture and sound go there. The frames are
    // counted from before the tap: the seek's frame may be decoded and shown while the tap is handled.
    auto bar = player->positionBar();
    const Rect track = bar->convertRectToView(bar->bounds(), nullptr);
    const int before = player->framesShown();
    tapAt({track.x() + track.width() * 0.75f, track.y() + track.height() / 2});
    const double target = bar->value() * player->duration();
    EXPECT_NEAR(bar->value(), 0.75, 0.1);
    EXPECT_NEAR(player->position(), target, 0.01);
    EXPECT_NEAR(player->soundtrack()->progress(), target, 0.2);
    EXPECT_EQ(player->timeLabel()->text(), MoviePlayerViewController::timeText(player->position(), player->duration()));
    ASSERT_TRUE(runUntil([&] { return player->framesShown() > before; }));

    // Playing on to the end rests there; play starts again from the beginning.
    tap(player->playButton());
    ASSERT_TRUE(runUntil([&] {
        advance(0.1);
        return !player->isPlaying();
    }));
    EXPECT_NEAR(player->position(), player->duration(), 0.01);
    EXPECT_EQ(player->timeLabel()->text(), "0:02 / 0:02");
    tap(player->playButton());
    EXPECT_LT(player->position(), 0.2);
    EXPECT_TRUE(player->isPlaying());
    ASSERT_NE(tap(player->doneButton()), nullptr);
    advance(1.0);
    EXPECT_EQ(host_->presentedViewController(), nullptr);
}

TEST_F(MoviePlayerTest, SoundWithNoDeviceToGoToIsAnnounced) {
    AudioStreamer::setOutput(AudioStreamer::Output::Automatic);  // no device under the test clock
    auto player = present(address(standin::SampleAV::videoPath(1)));
    ASSERT_TRUE(runUntil([&] { return player->soundtrack() && player->soundtrack()->isPlaying(); }));
    advance(0.2);
    EXPECT_FALSE(player->soundNotice()->isHidden());
    EXPECT_EQ(player->soundNotice()->text(), MoviePlayerViewController::kNoSoundDevice);
    AudioStreamer::setOutput(AudioStreamer::Output::Silent);
    player->done();
    advance(1.0);
}

TEST_F(MoviePlayerTest, AnAddressThatIsNoVideoFailsAndStillCloses) {
    for (const std::string& url : {std::string("file:///etc/hostname"), address("files/pages/article.html")}) {
        SCOPED_TRACE(url);
        auto player = present(url);
        ASSERT_TRUE(runUntil([&] { return player->failed(); }));
        EXPECT_EQ(player->framesShown(), 0);
        // The black picture says why it stays black.
        ASSERT_TRUE(runUntil([&] { return !player->failureNotice()->isHidden(); }));
        EXPECT_EQ(player->failureNotice()->text(), MoviePlayerViewController::kCannotPlay);
        EXPECT_FALSE(player->isPlaying());
        // Nothing is drawn along the bottom, where the bar of controls was: no empty strip stays.
        const std::string drawn = dumpScreen();
        EXPECT_EQ(viewsDrawnBelow(drawn, player->view()->bounds().size.height - 50), "") << drawn;
        player->done();
        advance(1.0);
        EXPECT_EQ(host_->presentedViewController(), nullptr);
    }
}

}  // namespace
}  // namespace platform
