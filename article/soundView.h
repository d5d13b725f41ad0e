#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AudioStreamer.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

namespace paperlark {

// One audio attachment's player strip: play/pause, stop, position slider, elapsed and total time and
// a spinner while the stream waits. The stream is opened on the first play and dropped on stop, at
// the end, on a failure and when its page posts "isBlack".
class soundView : public platform::View {
public:
    static std::shared_ptr<soundView> initWithFrame(const platform::Rect& frame);
    ~soundView() override;
    std::string className() const override { return "soundView"; }

    void setSoundattachPath(const std::string& path) { soundattachPath_ = path; }
    const std::string& soundattachPath() const { return soundattachPath_; }
    // The page that made the player: its "isBlack" drops this player's stream; another page's does not.
    void setOwnerPage(std::weak_ptr<const void> page) { ownerPage_ = std::move(page); }

    void playAction();
    void stopAction();
    void updateProgressTick();  // the timer's tick
    void updateProgress();      // the slider's change: seek
    void playbackStateChanged();
    void waitAction();
    void createStreamer();
    void destroyStreamer();

    const std::shared_ptr<platform::Slider>& progress() const { return progress_; }
    const std::shared_ptr<platform::Label>& beginTime() const { return beginTime_; }
    const std::shared_ptr<platform::Label>& durationTime() const { return durationTime_; }
    const std::shared_ptr<platform::ActivityIndicator>& waitingView() const { return waitingView_; }
    const std::shared_ptr<platform::AudioStreamer>& streamer() const { return streamer_; }
    bool isFirst() const { return isFirst_; }
    // The play button's picture name now ("player_play.png" or "player_pause.png").
    const std::string& playPicture() const { return playPicture_; }

private:
    explicit soundView(const platform::Rect& frame) : View(frame) {}
    void build();
    void showPlayPicture(const std::string& name);
    void hideSpinner();

    std::shared_ptr<platform::Button> playButton_, stopButton_;
    std::shared_ptr<platform::Slider> progress_;
    std::shared_ptr<platform::Label> beginTime_, durationTime_;
    std::shared_ptr<platform::ActivityIndicator> waitingView_;
    std::shared_ptr<platform::AudioStreamer> streamer_;
    std::shared_ptr<platform::Timer> progressUpdateTimer_;
    std::string soundattachPath_;
    std::string playPicture_;
    std::weak_ptr<const void> ownerPage_;
    platform::NotificationCenter::ObserverId blackObserver_ = 0;
    platform::NotificationCenter::ObserverId stateObserver_ = 0;
    bool isFirst_ = true;
};

}  // namespace paperlark
