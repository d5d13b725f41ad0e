/*
 * Plays a web video with its controls. A decoding thread puts converted pictures into the short
 * queue of MovieDecodeCore; the main thread, driven by a timer and by posts from that thread,
 * takes them out when the movie's time reaches them. Sound runs apart, through an AudioStreamer on
 * the same address. Seeks and the abort go the other way, left in the core under its mutex and
 * signalled through its condition variable. Decoding starts in viewDidLoad and ends in halt, which
 * joins the thread.
 */
#include "platform/media/MoviePlayerViewController.h"

#include "platform/media/AudioStreamer.h"
#include "platform/media/MediaInput.h"
#include "platform/ui/Screen.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace platform {

// The decoding thread's side: frames converted to RGBA at the screen's width, a few ahead.
struct MovieDecodeCore {
    // One picture ready to show: pts is in seconds, and rgba holds height rows of width * 4 bytes
    // without padding.
    struct Frame {
        double pts = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };
    // Bounds the memory as well as the lead: a 640 x 360 frame takes 921600 bytes, so six take
    // about 5.5 MB.
    static constexpr size_t kAhead = 6;

    // url and maxWidth are read by the thread without the lock, so they must be set before it
    // starts and left alone afterwards.
    std::string url;
    int maxWidth = 640;
    std::mutex mutex;
    // Signalled after frames are taken, after a seek request and after an abort: the three things
    // the decoding thread waits for.
    std::condition_variable changed;
    std::deque<Frame> frames;
    bool ended = false;  // the thread is over
    bool atEnd = false;  // every frame up to the end is decoded (a seek starts it again)
    bool failed = false;
    double duration = 0;
    bool streamsKnown = false;
    bool hasAudio = false;
    double seekTarget = -1;  // asked by the main thread; the thread takes it up
    double skipBefore = -1;  // frames before this (after a seek) are not shown
    // Atomic because FFmpeg's interrupt callback reads it during blocking reads, without the
    // mutex.
    std::atomic<bool> abort{false};
    std::thread thread;
    std::function<void()> wake;

    // Copies wake under the lock but calls it after release, so the callback does not run with the
    // mutex held. halt empties wake, after which this does nothing.
    void notifyMain() {
        std::function<void()> w;
        {
            std::lock_guard lock(mutex);
            w = wake;
        }
        if (w) w();
    }

    // The thread's body. A decode cut short by abort does not count as a failure, so closing the
    // player while it loads does not mark the movie as unplayable.
    void run() {
        const bool ok = decode();
        {
            std::lock_guard lock(mutex);
            ended = true;
            if (!ok && !abort) failed = true;
        }
        notifyMain();
    }

    // Returns false when the address cannot be opened, has no decodable video or breaks off with
    // an error. Reaching the end does not return: the thread stays for later seeks until abort is
    // set.
    bool decode() {
        auto input = MediaInput::open(url, abort);
        if (!input) return false;
        AVFormatContext* format = input->context();
        const AVCodec* codec = nullptr;
        const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (index < 0 || !codec) return false;
        AVStream* stream = format->streams[index];
        std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(
            avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
        if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
            avcodec_open2(decoder.get(), codec, nullptr) < 0) {
            return false;
        }
        {
            std::lock_guard lock(mutex);
            if (format->duration > 0) duration = static_cast<double>(format->duration) / AV_TIME_BASE;
            // Only notes that there is sound; its packets are dropped below, and the main thread
            // starts an AudioStreamer for it.
            hasAudio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, index, nullptr, 0) >= 0;
            streamsKnown = true;
        }
        notifyMain();
        std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                              [](AVPacket* p) { av_packet_free(&p); });
        std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
        SwsContext* scaler = nullptr;
        const double timeBase = av_q2d(stream->time_base);
        // Stands in for a missing timestamp: such a frame is placed 0.04 s after the one before,
        // as at 25 frames a second.
        double nextPts = 0;

        // Empties the decoder into the queue, waiting while the queue is full. True means carry
        // on: the decoder wants more input, is drained, or a seek or abort has come up. False
        // means a decoding or scaling error.
        auto deliver = [&]() -> bool {
            for (;;) {
                const int received = avcodec_receive_frame(decoder.get(), frame.get());
                if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
                if (received < 0) return false;
                // Shrinks wide pictures and keeps narrower ones as they are: 1920 x 1080 with a
                // maxWidth of 640 becomes 640 x 360. The lower limit of 1 keeps a very flat
                // picture from losing its height.
                const int width = std::min(frame->width, maxWidth);
                const int height = std::max(1, frame->height * width / std::max(1, frame->width));
                scaler =
                    sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                         width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                if (!scaler) return false;
                Frame out;
                out.width = width;
                out.height = height;
                out.rgba.resize(static_cast<size_t>(width) * height * 4);
                // swscale reads four plane pointers and strides, even for one packed plane.
                uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
                const int strides[4] = {width * 4, 0, 0, 0};
                sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
                out.pts = frame->best_effort_timestamp != AV_NOPTS_VALUE
                              ? static_cast<double>(frame->best_effort_timestamp) * timeBase
                              : nextPts;
                nextPts = out.pts + 0.04;
                av_frame_unref(frame.get());
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return abort || seekTarget >= 0 || frames.size() < kAhead; });
                // The frame in hand belongs to the old position, so it is dropped and the outer
                // loop takes up the seek or the abort.
                if (abort || seekTarget >= 0) return true;
                // A seek lands on a key frame at or before the target. For a target of 10 s and a
                // key frame at 8 s, the frames between are decoded, since later ones build on
                // them, but not queued. The 0.001 s allows for rounding in the timestamps.
                if (skipBefore >= 0 && out.pts + 0.001 < skipBefore) continue;
                skipBefore = -1;
                // Waking the main thread is worth it only when it had nothing to show; while
                // frames are queued, its timer comes for them.
                const bool first = frames.empty();
                frames.push_back(std::move(out));
                lock.unlock();
                if (first) notifyMain();
            }
        };

        bool ok = true;
        while (!abort) {
            double target = -1;
            {
                std::lock_guard lock(mutex);
                // Takes the request and sets it back to -1 in one step under the lock, so a newer
                // seek made after this is seen on the next round.
                std::swap(target, seekTarget);
                if (target >= 0) {
                    frames.clear();
                    atEnd = false;
                    skipBefore = target;
                }
            }
            if (target >= 0) {
                // With stream -1 the time is in AV_TIME_BASE units, so 12.5 s becomes 12500000.
                // The flush after it drops what the decoder still holds from the old position.
                av_seek_frame(format, -1, static_cast<int64_t>(target * AV_TIME_BASE), AVSEEK_FLAG_BACKWARD);
                avcodec_flush_buffers(decoder.get());
                changed.notify_all();
                notifyMain();
            }
            const int read = av_read_frame(format, packet.get());
            if (read < 0) {
                // A null packet tells the decoder that no more input follows, so it hands out the
                // frames it was holding back.
                avcodec_send_packet(decoder.get(), nullptr);
                // A read error other than the end of the file still delivers the frames decoded so
                // far, then ends the thread as failed.
                ok = deliver() && (read == AVERROR_EOF || abort);
                if (!ok) break;
                // At the end the thread waits: a seek may still ask for any part again.
                std::unique_lock lock(mutex);
                atEnd = true;
                lock.unlock();
                notifyMain();
                lock.lock();
                changed.wait(lock, [&] { return abort || seekTarget >= 0; });
                if (abort) break;
                lock.unlock();
                // A drained decoder accepts no new packets until it is flushed.
                avcodec_flush_buffers(decoder.get());
                continue;
            }
            if (packet->stream_index == index) avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            if (!deliver()) {
                ok = false;
                break;
            }
        }
        // One scaler serves the whole decode, reused or replaced by sws_getCachedContext, so it is
        // freed once here; null is fine when no frame was converted.
        sws_freeContext(scaler);
        return ok;
    }
};

std::shared_ptr<MoviePlayerViewController> MoviePlayerViewController::initWithContentURL(const std::string& url) {
    return std::shared_ptr<MoviePlayerViewController>(new MoviePlayerViewController(url));
}

MoviePlayerViewController::MoviePlayerViewController(std::string url) : url_(std::move(url)) {}

MoviePlayerViewController::~MoviePlayerViewController() {
    // A std::thread destroyed while still joinable ends the program, so the thread has to be
    // joined before the core goes.
    halt();
}

double MoviePlayerViewController::duration() const {
    if (!core_) return 0;
    std::lock_guard lock(core_->mutex);
    return core_->duration;
}

bool MoviePlayerViewController::failed() const {
    // After halt the core is gone, and the answer comes from the copy made there.
    if (!core_) return failed_;
    std::lock_guard lock(core_->mutex);
    return core_->failed;
}

// Cuts off fractions and has no hours: 75.9 of 200 s gives "1:15 / 3:20", and 3700 s gives 61:40.
// Negative times show as 0:00.
std::string MoviePlayerViewController::timeText(double position, double duration) {
    auto clock = [](double seconds) {
        const long whole = static_cast<long>(std::max(0.0, seconds));
        char text[32];
        std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
        return std::string(text);
    };
    return clock(position) + " / " + clock(duration);
}

void MoviePlayerViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::black());
    const Rect bounds = root->bounds();
    const float W = bounds.size.width, H = bounds.size.height;
    movieView_ = ImageView::create(bounds);
    movieView_->setContentMode(ContentMode::ScaleAspectFit);
    movieView_->setBackgroundColor(Color::black());
    root->addSubview(movieView_);

    doneButton_ = Button::create({8, 24, 60, 32});
    doneButton_->setTitle("完成", StateNormal);
    doneButton_->setTitleColor(Color::white(), StateNormal);
    doneButton_->setBackgroundColor(Color::white(0.2f, 0.6f));
    // The handlers, the wake callback and the timer hold the controller weakly. A strong pointer
    // in a button's handler would form a circle, controller to button to handler and back, and
    // keep the controller alive.
    std::weak_ptr<MoviePlayerViewController> weak =
        std::static_pointer_cast<MoviePlayerViewController>(shared_from_this());
    doneButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto self = weak.lock()) self->done();
        },
        TouchUpInside);
    root->addSubview(doneButton_);

    soundNotice_ = Label::create({10, 64, W - 20, 30});
    soundNotice_->setText(kNoSoundDevice);
    soundNotice_->setTextAlignment(TextAlignment::Center);
    soundNotice_->setTextColor(Color::white());
    soundNotice_->setFont(Font::systemFontOfSize(14));
    soundNotice_->setBackgroundColor(Color::white(0.2f, 0.6f));
    soundNotice_->setHidden(true);
    root->addSubview(soundNotice_);

    failureNotice_ = Label::create({10, H / 2 - 20, W - 20, 40});
    failureNotice_->setText(kCannotPlay);
    failureNotice_->setTextAlignment(TextAlignment::Center);
    failureNotice_->setTextColor(Color::white());
    failureNotice_->setFont(Font::systemFontOfSize(16));
    failureNotice_->setBackgroundColor(Color::white(0.2f, 0.6f));
    failureNotice_->setHidden(true);
    root->addSubview(failureNotice_);

    // The control bar: play/pause, the position bar and the time.
    auto bar = View::create({0, H - 50, W, 50});
    bar->setBackgroundColor(Color::white(0.2f, 0.6f));
    root->addSubview(bar);
    controlBar_ = bar;
    playButton_ = Button::create({6, 9, 44, 32});
    playButton_->setTitle(kPauseTitle, StateNormal);
    playButton_->setTitleColor(Color::white(), StateNormal);
    playButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto self = weak.lock()) self->togglePlaying();
        },
        TouchUpInside);
    bar->addSubview(playButton_);
    positionBar_ = Slider::create({56, 10, W - 56 - 104, 30});
    positionBar_->setContinuous(false);
    positionBar_->setMinimumValue(0);
    positionBar_->setMaximumValue(1);
    // The bar runs from 0 to 1, so its value is a share of the duration: 0.25 of 200 s seeks to 50
    // s. While the duration is unknown it is 0, and so is the position asked for.
    positionBar_->addHandler(
        weak,
        [weak](Control& control) {
            auto self = weak.lock();
            auto* bar = dynamic_cast<Slider*>(&control);
            if (self && bar) self->seekTo(static_cast<double>(bar->value()) * self->duration());
        },
        ValueChanged);
    bar->addSubview(positionBar_);
    timeLabel_ = Label::create({W - 100, 10, 94, 30});
    timeLabel_->setTextColor(Color::white());
    timeLabel_->setFont(Font::systemFontOfSize(12));
    timeLabel_->setTextAlignment(TextAlignment::Right);
    timeLabel_->setText(timeText(0, 0));
    bar->addSubview(timeLabel_);

    auto core = std::make_shared<MovieDecodeCore>();
    core->url = url_;
    // In pixels, not points: a view 320 points wide at scale 2 gives 640.
    core->maxWidth = static_cast<int>(std::max(1.f, bounds.size.width * Screen::main().scale()));
    RunLoop& loop = RunLoop::main();
    // Called on the decoding thread, so it touches no view and just posts to the main loop.
    core->wake = [&loop, weak] {
        loop.post([weak] {
            if (auto self = weak.lock()) self->showDueFrames();
        });
    };
    core_ = core;
    // The thread borrows a plain pointer; halt joins it before letting the core go. The core's
    // url, maxWidth and wake are already set at this point.
    core->thread = std::thread([raw = core.get()] { raw->run(); });
    timer_ = Timer::scheduledTimer(kTick, true, [weak] {
        if (auto self = weak.lock()) self->showDueFrames();
    });
}

// Moves the movie's time on and shows the newest frame whose time has come. The time starts with the
// first frame (however long the network took) and follows the sound when a device plays it.
void MoviePlayerViewController::showDueFrames() {
    auto core = core_;
    if (!core) return;
    const double now = RunLoop::main().now();
    std::optional<MovieDecodeCore::Frame> due;
    bool soundKnown = false, hasSound = false, atEnd = false;
    {
        std::lock_guard lock(core->mutex);
        soundKnown = core->streamsKnown;
        hasSound = core->hasAudio;
        // A thread that ended early, on an error for example, counts as the end too once its
        // frames are used up.
        atEnd = core->atEnd || (core->ended && core->frames.empty());
        if (!core->frames.empty()) haveFrames_ = true;
        if (playing_ && haveFrames_ && lastTick_ >= 0) position_ += now - lastTick_;
        // Sound heard from a device leads: the picture keeps to it.
        if (audio_ && playing_ && audio_->isPlaying() && audio_->usesDevice()) position_ = audio_->progress();
        // Passes over frames that are late: at position 1.00 with 0.92, 0.96, 1.00 and 1.04
        // queued, the first three are taken, 1.00 is shown and 1.04 stays.
        while (!core->frames.empty() && core->frames.front().pts <= position_ + 1e-6) {
            due = std::move(core->frames.front());
            core->frames.pop_front();
        }
        // The first frame after opening or a seek shows at once.
        if (!due && showFirstAtOnce_ && !core->frames.empty()) {
            due = std::move(core->frames.front());
            core->frames.pop_front();
        }
        // Decoding runs ahead of the picture, so the end counts only when the queue is empty as
        // well.
        atEnd = atEnd && core->frames.empty();
    }
    // Updated while paused too, so the time spent in a pause is not added to the position later.
    lastTick_ = now;
    // Frames may have been taken out, and the decoding thread may be waiting for the room.
    core->changed.notify_all();
    if (soundKnown && !soundChecked_) {
        soundChecked_ = true;
        if (hasSound) startSoundtrack();
    }
    if (due) {
        showFirstAtOnce_ = false;
        auto image = Image::withPixels(due->width, due->height, std::move(due->rgba), Screen::main().scale());
        if (image && movieView_) movieView_->setImage(image);
        ++framesShown_;
    }
    // duration() locks the core's mutex itself, so it must stay outside the locked block above:
    // std::mutex cannot be locked twice by one thread.
    const double total = duration();
    if (atEnd && playing_ && total > 0 && position_ >= total - kTick) {
        // Played to the end: it rests there; play starts it again from the beginning.
        position_ = total;
        playing_ = false;
        if (audio_) audio_->pause();
    }
    updateControls();
}

void MoviePlayerViewController::startSoundtrack() {
    audio_ = AudioStreamer::initWithURL(url_);
    audio_->setTellsWhenSilent(false);  // the player's own line says so
    // Picture time may already have moved before the streams were known, so the sound joins at
    // that position.
    if (position_ > 0) audio_->seekToTime(position_);
    if (playing_) audio_->start();
}

void MoviePlayerViewController::updateControls() {
    // A video that cannot be opened or read says so, instead of a black picture waiting for ever.
    if (failureNotice_ && failureNotice_->isHidden() && !haveFrames_ && failed()) {
        // The notice being hidden is part of the condition, so this block runs once.
        failureNotice_->setHidden(false);
        playing_ = false;
        // Nothing to play, seek or time: the bar goes with all it holds, only 完成 stays.
        if (controlBar_) controlBar_->setHidden(true);
        for (const std::shared_ptr<View>& control :
             {std::static_pointer_cast<View>(playButton_), std::static_pointer_cast<View>(positionBar_),
              std::static_pointer_cast<View>(timeLabel_)}) {
            if (!control) continue;
            control->setUserInteractionEnabled(false);
            control->setHidden(true);
        }
        if (playButton_) playButton_->setEnabled(false);
        if (positionBar_) positionBar_->setEnabled(false);
    }
    const double total = duration();
    if (playButton_) playButton_->setTitle(playing_ ? kPauseTitle : kPlayTitle, StateNormal);
    if (positionBar_ && !positionBar_->isTracking())
        positionBar_->setValue(total > 0 ? static_cast<float>(std::min(1.0, position_ / total)) : 0);
    // Keeps the shown position from passing the duration once that is known.
    if (timeLabel_) timeLabel_->setText(timeText(std::min(position_, total > 0 ? total : position_), total));
    // Sound that should be heard but has no device to go to: the user is told, not left guessing.
    if (soundNotice_ && audio_ && soundNotice_->isHidden() && audio_->isPlaying() && !audio_->usesDevice() &&
        AudioStreamer::output() == AudioStreamer::Output::Automatic) {
        soundNotice_->setHidden(false);
    }
}

void MoviePlayerViewController::togglePlaying() {
    const double total = duration();
    if (!playing_ && total > 0 && position_ >= total - kTick) {
        // Set before seekTo, which starts the sound only while playing_ is true.
        playing_ = true;
        seekTo(0);
        return;
    }
    playing_ = !playing_;
    lastTick_ = RunLoop::main().now();
    if (audio_) {
        if (playing_)
            audio_->start();
        else
            audio_->pause();
    }
    updateControls();
}

// Keeps the target within the movie: with a duration of 200 s, 250 becomes 200 and -3 becomes 0.
// While the duration is unknown only the lower limit holds.
void MoviePlayerViewController::seekTo(double seconds) {
    auto core = core_;
    if (!core) return;
    const double total = duration();
    position_ = std::max(0.0, total > 0 ? std::min(seconds, total) : seconds);
    lastTick_ = RunLoop::main().now();
    {
        std::lock_guard lock(core->mutex);
        // Overwrites a request the thread has not taken up yet, so the last seek wins. Clearing
        // the queue here as well keeps showDueFrames from showing old frames before the thread
        // reacts.
        core->seekTarget = position_;
        core->frames.clear();
        core->atEnd = false;
    }
    core->changed.notify_all();
    // Lets the new picture appear even while paused, when the position does not move on to reach
    // its timestamp.
    showFirstAtOnce_ = true;
    if (audio_) {
        audio_->seekToTime(position_);
        if (playing_) audio_->start();
    }
    updateControls();
}

// Stops the timer, the sound and the thread, in that order. It may run several times, from done,
// viewDidDisappear and the destructor; core_ is moved out, so later calls return early.
void MoviePlayerViewController::halt() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    if (audio_) {
        audio_->stop();
        audio_.reset();
    }
    auto core = std::move(core_);
    if (!core) return;
    {
        std::lock_guard lock(core->mutex);
        // Set under the mutex so that the thread cannot check its wait condition, miss the change
        // and then sleep through the notify. The flag also interrupts a blocking network read,
        // which keeps the join below from waiting for the read time-out.
        core->abort = true;
        core->wake = nullptr;
    }
    core->changed.notify_all();
    if (core->thread.joinable()) core->thread.join();
    // Read without the lock, since the joined thread can no longer write it.
    failed_ = core->failed;
}

void MoviePlayerViewController::done() {
    // Sound and decoding end before the dismissal begins, instead of running on until the view has
    // disappeared.
    halt();
    dismissViewController(true);
}

void MoviePlayerViewController::viewDidDisappear(bool) {
    halt();
}

}  // namespace platform
