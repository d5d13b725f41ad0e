#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ViewController.h"

namespace platform {

struct MovieDecodeCore;

// The full-screen movie player: presented modally, it reads the video from its web address on a
// thread of its own, decodes it with FFmpeg and shows its frames, timed by the main loop's clock, in
// an image view that the renderer draws (headless, the frame on show is in the screenshot). Its own
// "完成" button closes it. The soundtrack is not played.
class MoviePlayerViewController : public ViewController {
public:
    static std::shared_ptr<MoviePlayerViewController> initWithContentURL(const std::string& url);
    ~MoviePlayerViewController() override;
    std::string className() const override { return "MoviePlayerViewController"; }

    const std::string& contentURL() const { return url_; }
    const std::shared_ptr<ImageView>& movieView() const { return movieView_; }
    const std::shared_ptr<Button>& doneButton() const { return doneButton_; }
    int framesShown() const { return framesShown_; }
    double duration() const;
    // The address could not be opened or decoded.
    bool failed() const;
    // The done button: stops decoding and dismisses the player.
    void done();

    static constexpr double kTick = 0.04;

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    explicit MoviePlayerViewController(std::string url);
    void showDueFrames();
    void halt();

    std::string url_;
    std::shared_ptr<ImageView> movieView_;
    std::shared_ptr<Button> doneButton_;
    std::shared_ptr<MovieDecodeCore> core_;
    std::shared_ptr<Timer> timer_;
    double started_ = -1;
    int framesShown_ = 0;
    bool failed_ = false;
};

}  // namespace platform
