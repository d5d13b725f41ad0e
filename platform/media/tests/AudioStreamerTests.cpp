// The audio streamer against the stand-in's sample sound over loopback, on the silent sink.

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioStreamer.h"

namespace platform {
namespace {

using State = AudioStreamer::State;

// Collects the state changes that streamers announce during one test, so that a test can compare
// the whole sequence, its last entry or its length.
class AudioStreamerTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // Set before play() creates a streamer, so that its progress follows the test clock that
        // advance() moves.
        AudioStreamer::setOutput(AudioStreamer::Output::Silent);
        observer_ = NotificationCenter::defaultCenter()->addObserver(
            AudioStreamer::kStateChangedNotification, [this](const Notification& n) {
                // The cast needs exactly this shared pointer type in the notification and throws
                // std::bad_any_cast for anything else. The state is read on delivery, not carried
                // by the notification.
                auto streamer = std::any_cast<std::shared_ptr<AudioStreamer>>(n.object);
                states_.push_back(streamer->state());
            });
    }
    void TearDown() override {
        streamer_.reset();
        MediaTest::TearDown();
    }

    std::shared_ptr<AudioStreamer> play(const std::string& url) {
        // Assigning here lets go of the fixture's previous streamer, so a test that calls play()
        // in a loop starts each pass with a new one.
        streamer_ = AudioStreamer::initWithURL(url);
        streamer_->start();
        return streamer_;
    }
    bool playing() {
        // Idle ends the wait too, so a start that fails is noticed without waiting further; the
        // second isPlaying() then tells success from failure.
        return runUntil([&] { return streamer_->isPlaying() || streamer_->isIdle(); }) && streamer_->isPlaying();
    }

    std::string soundUrl() const { return address(standin::SampleAV::soundPath(1)); }

    std::shared_ptr<AudioStreamer> streamer_;
    std::vector<State> states_;
    NotificationCenter::ObserverId observer_ = 0;
};

TEST_F(AudioStreamerTest, KnowsNothingBeforeTheFormatAndPlaysByTheClock) {
    play(soundUrl());
    // Checked before the run loop turns again: start() has returned, but the sound's format is not
    // yet known.
    EXPECT_TRUE(streamer_->isWaiting());
    ASSERT_TRUE(playing());
    EXPECT_NEAR(streamer_->duration(), standin::SampleAV::kSoundSeconds, 0.1);
    EXPECT_EQ(streamer_->bitRate(), 128000);
    EXPECT_FALSE(streamer_->usesDevice());
    EXPECT_NEAR(streamer_->progress(), 0, 0.01);

    advance(1.0);
    EXPECT_NEAR(streamer_->progress(), 1.0, 0.06);
    // The exact list also catches a state that is announced twice or out of order.
    EXPECT_EQ(states_, (std::vector<State>{State::Starting, State::WaitingForData, State::Playing}));
}

TEST_F(AudioStreamerTest, PauseHoldsThePositionAndStartResumes) {
    play(soundUrl());
    ASSERT_TRUE(playing());
    advance(1.0);
    streamer_->pause();
    EXPECT_TRUE(streamer_->isPaused());
    const double held = streamer_->progress();
    advance(2.0);
    // Compared exactly, since a paused position may not drift at all. With held at about 1.0, the
    // last check expects about 1.5, not 3.5: the two paused seconds are not counted.
    EXPECT_DOUBLE_EQ(streamer_->progress(), held);
    streamer_->start();
    EXPECT_TRUE(streamer_->isPlaying());
    streamer_->start();  // already playing: nothing changes
    advance(0.5);
    EXPECT_NEAR(streamer_->progress(), held + 0.5, 0.06);
}

TEST_F(AudioStreamerTest, SeekJumpsAndPlayingGoesOnFromThere) {
    play(soundUrl());
    ASSERT_TRUE(playing());
    streamer_->seekToTime(4.0);
    EXPECT_NEAR(streamer_->progress(), 4.0, 0.01);
    advance(1.0);
    EXPECT_NEAR(streamer_->progress(), 5.0, 0.06);
    EXPECT_TRUE(streamer_->isPlaying());
}

TEST_F(AudioStreamerTest, TheEndBringsTheStreamToRest) {
    play(soundUrl());
    ASSERT_TRUE(playing());
    // One second past the sound's length, so the end is reached even if the reported duration is
    // slightly off.
    advance(standin::SampleAV::kSoundSeconds + 1);
    EXPECT_TRUE(streamer_->isIdle());
    // A failed stream goes idle as well, so the error code, the last state and the absence of an
    // alert together show a normal end.
    EXPECT_EQ(streamer_->errorCode(), AudioStreamer::Error::None);
    EXPECT_EQ(states_.back(), State::Stopped);
    EXPECT_EQ(topAlert(), nullptr);
}

TEST_F(AudioStreamerTest, StopRestsAndAStartOpensTheAddressAfresh) {
    play(soundUrl());
    ASSERT_TRUE(playing());
    advance(2.0);
    streamer_->stop();
    EXPECT_TRUE(streamer_->isIdle());
    // Stopping forgets the bit rate, which must be read from the stream again.
    EXPECT_EQ(streamer_->bitRate(), 0);
    // Counted after the stop, so that only the second start can raise it. Progress near 0 then
    // shows that the two seconds already played were dropped.
    const auto before = services().server->requests().size();
    streamer_->start();
    ASSERT_TRUE(playing());
    EXPECT_GT(services().server->requests().size(), before);
    EXPECT_NEAR(streamer_->progress(), 0, 0.01);
}

TEST_F(AudioStreamerTest, FailuresShowTheDialogAndRest) {
    struct Case {
        std::string name;
        std::string url;
    };
    // The cases fail at different points: a scheme that is not a web one, an address with no file,
    // and a page that arrives but holds no sound.
    const std::vector<Case> cases = {
        {"not a web address", "file:///etc/hostname"},
        {"missing file", address("files/media/none.mp2")},
        {"not sound", address("files/pages/article.html")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.url);
        ASSERT_TRUE(runUntil([&] { return streamer_->isIdle(); }));
        EXPECT_NE(streamer_->errorCode(), AudioStreamer::Error::None);
        auto alert = topAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), AudioStreamer::kErrorTitle);
        EXPECT_EQ(alert->message(), AudioStreamer::kErrorMessage);
        // Each pass closes its dialog, so the next pass cannot mistake it for its own.
        EXPECT_TRUE(tapAlertButton("OK"));
    }
}

TEST_F(AudioStreamerTest, ADroppedConnectionEndsInTheErrorStateAndAFreshStartPlays) {
    // Set before play() so that the first request meets it. The server's path begins with a slash,
    // which address() otherwise supplies.
    services().server->setFailure("/" + standin::SampleAV::soundPath(1), "", standin::Failure::drop());
    play(soundUrl());
    ASSERT_TRUE(runUntil([&] { return streamer_->isIdle(); }));
    EXPECT_EQ(streamer_->errorCode(), AudioStreamer::Error::NetworkConnectionFailed);
    EXPECT_TRUE(tapAlertButton("OK"));

    services().server->clearFailures();
    // The same streamer is used again, so this also shows that a new start clears the earlier
    // error code.
    streamer_->start();
    EXPECT_TRUE(playing());
    EXPECT_EQ(streamer_->errorCode(), AudioStreamer::Error::None);
}

TEST_F(AudioStreamerTest, AStreamerDroppedWhilePlayingTellsNobody) {
    play(soundUrl());
    ASSERT_TRUE(playing());
    // Taken once playing has been announced, so any later growth would come from the released
    // streamer. Advancing and settling give late notifications time to arrive.
    const auto heard = states_.size();
    streamer_.reset();
    advance(1.0);
    settle();
    EXPECT_EQ(states_.size(), heard);
}

}  // namespace
}  // namespace platform
