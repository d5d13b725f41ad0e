/*
 * Draws a small audio player and drives one AudioStreamer at a time from it. playAction opens the
 * stream; after that the stream's state notifications choose the picture and the spinner, while a
 * timer copies position and duration to the slider and labels ten times a second. The stream, its
 * timer and its state observer are made together in createStreamer and given up together in
 * destroyStreamer, which runs when the stream goes idle or the owning page announces that it is
 * leaving.
 */
#include "article/soundView.h"

#include "article/ArticleItem.h"
#include "core/data/Notifications.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Text.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/ImageView.h"

namespace paperlark {

using namespace platform;

namespace {

// Escapes what may not stand in an address (spaces, non-ASCII bytes and the like); the rest stays.
std::string escapeForAddress(const std::string& text) {
    // '%' is kept, so an address that is already escaped is not escaped twice; a space becomes
    // "%20".
    static const std::string allowed = "!#$&'()*+,-./:;=?@[]_~%";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || allowed.find(static_cast<char>(c)) != std::string::npos) {
            out += static_cast<char>(c);
        } else {
            // Room for '%', two hex digits and the closing null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<soundView> soundView::initWithFrame(const Rect& frame) {
    auto view = std::shared_ptr<soundView>(new soundView(frame));
    // build asks for sharedView(), so it runs only after a shared_ptr owns the view, not in the
    // constructor.
    view->build();
    return view;
}

soundView::~soundView() {
    auto center = NotificationCenter::defaultCenter();
    if (blackObserver_) center->removeObserver(blackObserver_);
    if (stateObserver_) center->removeObserver(stateObserver_);
    if (progressUpdateTimer_) progressUpdateTimer_->invalidate();
}

void soundView::build() {
    std::weak_ptr<soundView> weak = std::static_pointer_cast<soundView>(sharedView());
    auto background = ImageView::create({0, 0, 294, 54});
    background->setImage(ViewEnvironment::imageNamed("player_bg.png"));
    background->setBackgroundColor(Color::clear());
    background->setUserInteractionEnabled(true);
    addSubview(background);

    playButton_ = Button::create({2, 0, 50, 50});
    playButton_->setAccessibilityLabel("播放");
    showPlayPicture("player_play.png");
    playButton_->addAction(weak, &soundView::playAction);
    background->addSubview(playButton_);

    stopButton_ = Button::create({52, 0, 50, 50});
    stopButton_->setAccessibilityLabel("停止");
    stopButton_->setImage(ViewEnvironment::imageNamed("player_stop.png"), StateNormal);
    stopButton_->setImage(ViewEnvironment::imageNamed("player_stop_pressed.png"), StateHighlighted);
    stopButton_->addAction(weak, &soundView::stopAction);
    background->addSubview(stopButton_);

    // On the buttons' centre line; the times under it, clear of its knob.
    progress_ = Slider::create({117, 22.5f, 160, 5});
    progress_->setMinimumValue(0);
    progress_->addAction(weak, &soundView::updateProgress, ValueChanged);
    background->addSubview(progress_);

    for (auto* label : {&beginTime_, &durationTime_}) {
        *label = Label::create(label == &beginTime_ ? Rect{120, 39, 40, 14} : Rect{237, 39, 40, 14});
        (*label)->setBackgroundColor(Color::clear());
        (*label)->setFont(Font::systemFontOfSize(12));
        (*label)->setTextColor(Color::gray());
        background->addSubview(*label);
    }

    waitingView_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    waitingView_->setFrame({160 - 12.5f, 25 - 12.5f, 25, 25});
    waitingView_->setHidesWhenStopped(true);
    background->addSubview(waitingView_);

    blackObserver_ = NotificationCenter::defaultCenter()->addObserver(
        weak, notifications::kArticlePageLeaving, [weak](const Notification& n) {
            auto self = weak.lock();
            if (!self) return;
            // Only the page this player belongs to (or a sender that names no page) drops the stream.
            if (n.object.has_value()) {
                // The pointer form of any_cast gives null instead of throwing and matches only the
                // exact type, so a page must be posted as shared_ptr<const void> to be compared;
                // an object of another type drops the stream.
                if (auto page = std::any_cast<std::shared_ptr<const void>>(&n.object)) {
                    if (page->get() != self->ownerPage_.lock().get()) return;
                }
            }
            self->destroyStreamer();
        });
}

void soundView::showPlayPicture(const std::string& name) {
    playPicture_ = name;
    playButton_->setImage(ViewEnvironment::imageNamed(name), StateNormal);
}

void soundView::hideSpinner() {
    waitingView_->stopAnimating();
}

void soundView::createStreamer() {
    if (streamer_) return;
    streamer_ = AudioStreamer::initWithURL(escapeForAddress(soundattachPath_));
    std::weak_ptr<soundView> weak = std::static_pointer_cast<soundView>(sharedView());
    progressUpdateTimer_ = Timer::scheduledTimer(0.1, true, [weak] {
        if (auto self = weak.lock()) self->updateProgressTick();
    });
    // Kept only to compare addresses. The notification may come from another player's stream, or
    // late from one this player has already replaced.
    const AudioStreamer* mine = streamer_.get();
    stateObserver_ = NotificationCenter::defaultCenter()->addObserver(
        weak, AudioStreamer::kStateChangedNotification, [weak, mine](const Notification& n) {
            auto self = weak.lock();
            if (!self) return;
            auto streamer = std::any_cast<std::shared_ptr<AudioStreamer>>(&n.object);
            if (!streamer || streamer->get() != mine || self->streamer_.get() != mine) return;
            self->playbackStateChanged();
        });
}

void soundView::destroyStreamer() {
    if (!streamer_) return;
    // Stopping may announce a state change, so the observer is removed first; streamer_ is emptied
    // before stop(), so a nested call returns at the top.
    NotificationCenter::defaultCenter()->removeObserver(stateObserver_);
    // Zero marks that there is no observer; the destructor tests for it.
    stateObserver_ = 0;
    if (progressUpdateTimer_) {
        progressUpdateTimer_->invalidate();
        progressUpdateTimer_.reset();
    }
    auto streamer = std::move(streamer_);
    streamer->stop();
}

void soundView::playAction() {
    AnalyticsClient::shared().event("NCycleContent", "播放音频Play_Audio");
    // No picture is chosen on this path: playbackStateChanged sets it as the stream reports its
    // states. If a stream is still held after stopAction, createStreamer does nothing and that
    // stream is started again.
    if (isFirst_ || !streamer_) {
        // Also after a stream was dropped by another route: open it afresh.
        createStreamer();
        isFirst_ = false;
        streamer_->start();
        return;
    }
    if (streamer_->isPlaying()) {
        streamer_->pause();
        showPlayPicture("player_play.png");
    } else {
        streamer_->start();
        showPlayPicture("player_pause.png");
    }
    hideSpinner();
}

void soundView::stopAction() {
    if (auto streamer = streamer_) streamer->stop();  // its state change may drop streamer_ meanwhile
    // Makes the next playAction take its opening path.
    isFirst_ = true;
    beginTime_->setText("");
    durationTime_->setText("");
    progress_->setValue(0);
    showPlayPicture("player_play.png");
}

void soundView::waitAction() {
    waitingView_->setHidden(false);
    waitingView_->startAnimating();
}

void soundView::playbackStateChanged() {
    if (!streamer_) return;
    if (streamer_->isWaiting()) {
        waitAction();
        showPlayPicture("player_play.png");
    } else if (streamer_->isPlaying()) {
        hideSpinner();
        showPlayPicture("player_pause.png");
    } else if (streamer_->isPaused()) {
        hideSpinner();
        showPlayPicture("player_play.png");
    } else if (streamer_->isIdle()) {
        hideSpinner();
        // The display is reset first. stopAction may already have led to destroyStreamer through a
        // nested state change, and the call below then returns at once.
        stopAction();
        destroyStreamer();
    }
}

void soundView::updateProgressTick() {
    if (!streamer_) return;
    // Without a bit rate the labels are blanked and the slider is left as it is.
    if (streamer_->bitRate() == 0) {
        beginTime_->setText("");
        durationTime_->setText("");
        return;
    }
    const double position = streamer_->progress();
    // The negated test also catches NaN, which a plain position <= 0 would let through.
    if (!(position > 0)) {
        progress_->setEnabled(false);
        return;
    }
    const double duration = streamer_->duration();
    beginTime_->setText(transformTime(position));
    durationTime_->setText(transformTime(duration));
    progress_->setEnabled(true);
    // The slider runs from 0 to the duration in the stream's own time, so updateProgress can pass
    // its value straight to seekToTime.
    progress_->setMaximumValue(static_cast<float>(duration));
    progress_->setValue(static_cast<float>(position));
}

void soundView::updateProgress() {
    // While the duration is 0, moving the slider has no effect on the stream.
    if (streamer_ && streamer_->duration() != 0) streamer_->seekToTime(progress_->value());
}

}  // namespace paperlark
