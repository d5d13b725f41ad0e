// The movie player opening the stand-in's sample video over loopback and closing.

#include <gtest/gtest.h>

#include "MediaTestSupport.h"
#include "platform/media/MoviePlayerViewController.h"

namespace platform {
namespace {

class MoviePlayerTest : public MediaTest {
protected:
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

TEST_F(MoviePlayerTest, AnAddressThatIsNoVideoFailsAndStillCloses) {
    for (const std::string& url : {std::string("file:///etc/hostname"), address("files/pages/article.html")}) {
        SCOPED_TRACE(url);
        auto player = present(url);
        ASSERT_TRUE(runUntil([&] { return player->failed(); }));
        EXPECT_EQ(player->framesShown(), 0);
        player->done();
        advance(1.0);
        EXPECT_EQ(host_->presentedViewController(), nullptr);
    }
}

}  // namespace
}  // namespace platform
