#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"

namespace platform {

class AudioStreamer;
struct MovieDecodeCore;

// The full-screen movie player: presented modally, it reads the video from its web address on a
// thread of its own, decodes it with FFmpeg and shows its frames, timed by the main loop's clock, in
// an image view that the renderer draws (headless, the frame on show is in the screenshot). The
// soundtrack plays through an AudioStreamer of the same address; with a sound device the picture
// follows the sound. A bar along the bottom holds play/pause, a position bar that seeks when let go
// and the time; "完成" closes it. When the sound has no device to go to, the player says so.
class MoviePlayerViewController : public ViewController {
public:
    static std::shared_ptr<MoviePlayerViewController> initWithContentURL(const std::string& url);
    ~MoviePlayerViewController() override;
    std::string className() const override { return "MoviePlayerViewController"; }

    const std::string& contentURL() const { return url_; }
    const std::shared_ptr<ImageView>& movieView() const { return movieView_; }
    const std::shared_ptr<Button>& doneButton() const { return doneButton_; }
    const std::shared_ptr<Button>& playButton() const { return playButton_; }
    const std::shared_ptr<Slider>& positionBar() const { return positionBar_; }
    const std::shared_ptr<Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<Label>& soundNotice() const { return soundNotice_; }
    const std::shared_ptr<AudioStreamer>& soundtrack() const { return audio_; }
    int framesShown() const { return framesShown_; }
    double position() const { return position_; }  // seconds of the movie on show
    bool isPlaying() const { return playing_; }
    double duration() const;
    // "0:05 / 1:20"
    static std::string timeText(double position, double duration);
    static constexpr const char* kPlayTitle = "播放";
    static constexpr const char* kPauseTitle = "暂停";
    static constexpr const char* kNoSoundDevice = "没有可用的声音设备，视频无声播放";
    // Shown over the black picture when the address gives no video (unreachable, not a movie).
    static constexpr const char* kCannotPlay = "无法播放该视频";
    const std::shared_ptr<Label>& failureNotice() const { return failureNotice_; }
    // The address could not be opened or decoded.
    bool failed() const;
    // The done button: stops decoding and dismisses the player.
    void done();
    // The window's Escape is the 完成 button.
    bool accessibilityPerformEscape() override {
        done();
        return true;
    }

    static constexpr double kTick = 0.04;

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    explicit MoviePlayerViewController(std::string url);
    void showDueFrames();
    void halt();
    void togglePlaying();
    void seekTo(double seconds);
    void startSoundtrack();
    void updateControls();

    std::string url_;
    std::shared_ptr<ImageView> movieView_;
    std::shared_ptr<Button> doneButton_;
    std::shared_ptr<MovieDecodeCore> core_;
    std::shared_ptr<View> controlBar_;
    std::shared_ptr<Button> playButton_;
    std::shared_ptr<Slider> positionBar_;
    std::shared_ptr<Label> timeLabel_;
    std::shared_ptr<Label> soundNotice_;
    std::shared_ptr<Label> failureNotice_;
    std::shared_ptr<AudioStreamer> audio_;
    bool soundChecked_ = false;
    std::shared_ptr<Timer> timer_;
    double position_ = 0;
    double lastTick_ = -1;
    bool haveFrames_ = false;
    bool showFirstAtOnce_ = true;
    bool playing_ = true;
    int framesShown_ = 0;
    bool failed_ = false;
};

}  // namespace platform
