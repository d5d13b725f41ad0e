/*
 * Plays sound from an address: a decoding thread fills a queue of stereo chunks, and the audio
 * device's callback or, without a device, pump() on the main thread empties it. They share
 * AudioStreamCore under its mutex, and its condition variable wakes the decoder when there is
 * room, a seek or an end. pump() runs on a timer and whenever the decoder posts, and turns what it
 * finds into state changes. halt() closes the device and joins the thread before it lets go of the
 * core, because both use it through a plain pointer.
 */
#include "platform/media/AudioStreamer.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaInput.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressOverlay.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#ifdef PAPERLARK_MEDIA_SDL
#include <SDL.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

namespace {

// All sound is resampled to this rate and channel count, so the queue, the device and the
// positions count alike. A frame is one sample for each channel, 4 bytes here.
constexpr int kRate = 44100;
constexpr int kChannels = 2;
// One setting for all streamers, read at launch to decide whether to open a device and again when
// playing begins.
std::atomic<AudioStreamer::Output> gOutput{AudioStreamer::Output::Automatic};

}  // namespace

// What the decoding thread, the audio device's callback and the main thread share.
struct AudioStreamCore {
    // samples.size() counts single values while offset counts frames: 2048 values are 1024 frames.
    struct Chunk {
        std::vector<int16_t> samples;  // interleaved stereo
        size_t offset = 0;             // frames already played
        double pts = 0;                // seconds of the first frame
        size_t frames() const { return samples.size() / kChannels; }
    };

    std::string url;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Chunk> queue;
    // Frames not yet played, kept in step with the queue under the mutex. Any code that clears the
    // queue must also set this to 0.
    size_t queuedFrames = 0;
    // The whole stream is decoded, though the queue may still hold sound to play. A seek clears
    // it.
    bool eof = false;
    bool formatKnown = false;
    // Set by the decoding thread; pump() turns it into an alert and a stop.
    std::optional<AudioStreamer::Error> failure;
    double duration = 0;
    int bitRate = 0;
    // Playing time in seconds. It follows the frames taken and jumps to the target as soon as a
    // seek is asked for.
    double position = 0;
    // A newer seek overwrites one still waiting, so only the last is carried out.
    std::optional<double> seekRequest;
    bool playing = false;  // the device may take sound
    // Atomic because MediaInput::open is handed the flag itself and the decoder also reads it
    // without the mutex.
    std::atomic<bool> abort{false};
    std::thread thread;
    std::function<void()> wake;  // posts a pump to the main loop; safe from any thread
#ifdef PAPERLARK_MEDIA_SDL
    SDL_AudioDeviceID device = 0;
#endif

    // The caller holds the mutex. 88200 frames are 2 seconds.
    double queuedSeconds() const {
        return static_cast<double>(queuedFrames) / kRate;
    }

    // Takes up to `frames` frames from the queue (into out when given); returns how many. Locked.
    size_t takeLocked(size_t frames, int16_t* out) {
        // Asked for 1000 frames with 600 left in the first chunk, the loop takes those, drops the
        // chunk and takes 400 from the next. It returns fewer when the queue runs out.
        size_t taken = 0;
        while (taken < frames && !queue.empty()) {
            Chunk& chunk = queue.front();
            const size_t n = std::min(frames - taken, chunk.frames() - chunk.offset);
            // Without a buffer the frames are only counted as played, which is how the silent sink
            // uses up sound.
            if (out)
                std::memcpy(out + taken * kChannels, chunk.samples.data() + chunk.offset * kChannels,
                            n * kChannels * sizeof(int16_t));
            chunk.offset += n;
            taken += n;
            // A chunk that starts at 10 s with 22050 frames played puts the position at 10.5 s.
            position = chunk.pts + static_cast<double>(chunk.offset) / kRate;
            if (chunk.offset == chunk.frames()) queue.pop_front();
        }
        queuedFrames -= taken;
        // The decoder may be asleep on a full queue and now has room.
        if (taken) changed.notify_all();
        return taken;
    }

    // Tells the main thread to look; safe from any thread, a no-op once the streamer let go.
    void notifyMain() {
        // Copied under the lock and called after it, so posting to the main loop never happens
        // with the mutex held, and halt() may clear wake meanwhile.
        std::function<void()> w;
        {
            std::lock_guard lock(mutex);
            w = wake;
        }
        if (w) w();
    }

    void decode();
    bool decodeOpened(AVFormatContext* format);
};

// The thread's whole run. A failure that decodeOpened() did not name becomes DecodeFailed. Nothing
// is reported once abort is set, since the end was then asked for.
void AudioStreamCore::decode() {
    auto input = MediaInput::open(url, abort);
    if (!input) {
        std::lock_guard lock(mutex);
        if (!abort) failure = AudioStreamer::Error::NetworkConnectionFailed;
    } else if (!decodeOpened(input->context())) {
        std::lock_guard lock(mutex);
        if (!abort && !failure) failure = AudioStreamer::Error::DecodeFailed;
    }
    // Wakes a pump() that waits for sound, then posts one to act on the result.
    changed.notify_all();
    notifyMain();
}

// Returns true only when told to abort. The end of the stream does not return: the loop then waits
// for a seek, so a sound already decoded to its end can still be moved back.
bool AudioStreamCore::decodeOpened(AVFormatContext* format) {
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (index < 0 || !codec) {
        std::lock_guard lock(mutex);
        failure = AudioStreamer::Error::AudioDataNotFound;
        return false;
    }
    AVStream* stream = format->streams[index];
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(
        avcodec_alloc_context3(codec), [](AVCodecContext* c) { avcodec_free_context(&c); });
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return false;
    }
    std::unique_ptr<SwrContext, void (*)(SwrContext*)> resampler(nullptr, [](SwrContext* s) { swr_free(&s); });
    // Called once at the start and again after each seek, where a new resampler drops the samples
    // the old one still held.
    auto makeResampler = [&]() {
        SwrContext* raw = nullptr;
        AVChannelLayout outLayout;
        av_channel_layout_default(&outLayout, kChannels);
        if (swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, kRate, &decoder->ch_layout, decoder->sample_fmt,
                                decoder->sample_rate, 0, nullptr) < 0 ||
            swr_init(raw) < 0) {
            swr_free(&raw);
            return false;
        }
        resampler.reset(raw);
        return true;
    };
    if (!makeResampler()) return false;

    {
        std::lock_guard lock(mutex);
        // The container counts in AV_TIME_BASE units and the stream in its own time base. With
        // neither known the duration stays 0, and seekToTime() then does nothing.
        if (format->duration > 0)
            duration = static_cast<double>(format->duration) / AV_TIME_BASE;
        else if (stream->duration > 0)
            duration = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
        bitRate = static_cast<int>(format->bit_rate > 0 ? format->bit_rate : decoder->bit_rate);
        formatKnown = true;
    }
    notifyMain();

    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
    if (!packet || !frame) return false;
    // Seconds for each tick: at 1/44100 a timestamp of 88200 is 2 s.
    const double timeBase = av_q2d(stream->time_base);
    double nextPts = 0;      // where the next decoded sound starts when a frame carries no time
    double dropBefore = -1;  // after a seek: sound before the target is decoded and dropped
    // Limits the early wake of the main thread to one for each start or seek; the timer covers the
    // rest.
    bool announcedStart = false;

    // Queues every frame the decoder has ready, as one packet may yield none or several. True
    // means carry on, false that decoding failed.
    auto deliver = [&]() -> bool {
        for (;;) {
            const int received = avcodec_receive_frame(decoder.get(), frame.get());
            // EAGAIN asks for another packet, and EOF comes once a drained decoder is empty.
            // Neither is an error.
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
            if (received < 0) return false;
            double pts = frame->best_effort_timestamp != AV_NOPTS_VALUE
                             ? static_cast<double>(frame->best_effort_timestamp) * timeBase
                             : nextPts;
            // An upper bound that includes samples waiting inside the resampler. The buffer is
            // made this large and then cut to what was written.
            const int capacity = swr_get_out_samples(resampler.get(), frame->nb_samples);
            AudioStreamCore::Chunk chunk;
            chunk.samples.resize(static_cast<size_t>(std::max(capacity, 0)) * kChannels);
            uint8_t* outPlanes[] = {reinterpret_cast<uint8_t*>(chunk.samples.data())};
            const int converted = swr_convert(resampler.get(), outPlanes, capacity,
                                              const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame.get());
            if (converted < 0) return false;
            chunk.samples.resize(static_cast<size_t>(converted) * kChannels);
            chunk.pts = pts;
            nextPts = pts + static_cast<double>(converted) / kRate;
            // A seek lands before its target. For a target of 10 s, a chunk of 1152 frames from
            // 9.98 s ends at about 10.006 s, so it is kept and its first 882 frames or so are
            // skipped. Chunks that end by 10 s are dropped whole.
            if (dropBefore >= 0) {
                if (nextPts <= dropBefore) continue;
                const auto skip = static_cast<size_t>(std::max(0.0, (dropBefore - pts) * kRate));
                chunk.offset = std::min(skip, chunk.frames());
                chunk.pts = pts;
                dropBefore = -1;
            }
            if (chunk.offset >= chunk.frames()) continue;
            // The check for a seek and the push share one lock; otherwise a seek between them
            // would empty the queue and old sound would be added after it.
            std::unique_lock lock(mutex);
            if (seekRequest) return true;  // decoded before a seek that is now waiting: stale
            queuedFrames += chunk.frames() - chunk.offset;
            queue.push_back(std::move(chunk));
            const bool announce = !announcedStart && queuedSeconds() >= AudioStreamer::kStartBuffer;
            if (announce) announcedStart = true;
            // Released first because notifyMain() takes the same mutex, which cannot be locked
            // twice by one thread.
            lock.unlock();
            changed.notify_all();
            if (announce) notifyMain();
        }
    };

    for (;;) {
        std::optional<double> seekTo;
        {
            std::unique_lock lock(mutex);
            // Sleeps while the queue is full. After the end of the stream only a seek or an abort
            // wakes it. Room is checked before each packet, so the queue may pass kMaxBuffer by
            // the sound of one packet.
            changed.wait(lock,
                         [&] { return abort || seekRequest || (!eof && queuedSeconds() < AudioStreamer::kMaxBuffer); });
            if (abort) return true;
            if (seekRequest) {
                seekTo = seekRequest;
                seekRequest.reset();
                queue.clear();
                queuedFrames = 0;
                // Cleared again because the end of the stream may have been recorded after
                // seekToTime() cleared it.
                eof = false;
                position = *seekTo;
            }
        }
        // Done without the lock, so that the device and the main thread need not wait for the
        // input.
        if (seekTo) {
            // Seconds become ticks of the stream: 10 s at 1/44100 is 441000. The backward flag
            // picks a point at or before the target, and dropBefore removes the difference.
            const auto target = static_cast<int64_t>(*seekTo / timeBase);
            av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD);
            // Sound from before the jump is still inside the decoder and must not follow the new
            // position.
            avcodec_flush_buffers(decoder.get());
            if (!makeResampler()) return false;
            dropBefore = *seekTo;
            nextPts = *seekTo;
            announcedStart = false;
            continue;
        }
        const int read = av_read_frame(format, packet.get());
        if (read == AVERROR_EOF) {
            // A null packet makes the decoder give out the frames it held back; without it the
            // last bit of sound would be lost.
            avcodec_send_packet(decoder.get(), nullptr);
            if (!deliver()) return false;
            // A drained decoder takes no more packets until it is flushed, and a later seek needs
            // it again.
            avcodec_flush_buffers(decoder.get());
            {
                std::lock_guard lock(mutex);
                eof = true;
            }
            changed.notify_all();
            notifyMain();
            continue;
        }
        if (read < 0) {
            // A read broken off by halt() is not a network failure.
            if (abort) return true;
            std::lock_guard lock(mutex);
            failure = AudioStreamer::Error::NetworkConnectionFailed;
            return false;
        }
        if (packet->stream_index == index) {
            const int sent = avcodec_send_packet(decoder.get(), packet.get());
            // The decoder keeps its own reference, so the packet is released here for the next
            // read.
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) continue;  // a damaged packet is skipped
            if (!deliver()) return false;
        } else {
            av_packet_unref(packet.get());
        }
    }
}

#ifdef PAPERLARK_MEDIA_SDL
namespace {

// Runs on SDL's audio thread, hence the lock. The length is in bytes: 8192 bytes are 2048 frames.
void deviceCallback(void* userdata, Uint8* stream, int length) {
    auto* core = static_cast<AudioStreamCore*>(userdata);
    const size_t frames = static_cast<size_t>(length) / (kChannels * sizeof(int16_t));
    std::lock_guard lock(core->mutex);
    const size_t taken = core->playing ? core->takeLocked(frames, reinterpret_cast<int16_t*>(stream)) : 0;
    // Fills whatever the queue could not supply with silence, or the whole buffer while paused,
    // since SDL expects every byte to be written.
    std::memset(stream + taken * kChannels * sizeof(int16_t), 0, (frames - taken) * kChannels * sizeof(int16_t));
}

// The audio device, when this machine has a real one (SDL's dummy and disk drivers do not count).
SDL_AudioDeviceID openDevice(AudioStreamCore* core) {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) return 0;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    // 2048 frames, about 46 ms of sound for each callback.
    want.samples = 2048;
    want.callback = deviceCallback;
    want.userdata = core;
    SDL_AudioSpec have{};
    // The last 0 allows no change of format, so SDL converts if it must and the callback can count
    // on what was asked for. It returns 0 on failure. A new device is paused until launch() starts
    // it.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace
#endif

void AudioStreamer::setOutput(Output output) {
    gOutput = output;
}
AudioStreamer::Output AudioStreamer::output() {
    return gOutput;
}

// The streamer has to live in a shared_ptr, because its methods call shared_from_this() and
// weak_from_this().
std::shared_ptr<AudioStreamer> AudioStreamer::initWithURL(const std::string& url) {
    return std::shared_ptr<AudioStreamer>(new AudioStreamer(url));
}

AudioStreamer::AudioStreamer(std::string url) : url_(std::move(url)) {}

AudioStreamer::~AudioStreamer() {
    // halt() rather than stop(): a state change would call shared_from_this(), which throws once
    // the last owner is gone.
    halt();
}

bool AudioStreamer::isWaiting() const {
    return state_ == State::Starting || state_ == State::WaitingForData || state_ == State::Buffering;
}

bool AudioStreamer::usesDevice() const {
#ifdef PAPERLARK_MEDIA_SDL
    return core_ && core_->device != 0;
#else
    return false;
#endif
}

double AudioStreamer::progress() const {
    // Without a core, before a start or after halt(), the answer is 0.
    if (!core_) return 0;
    std::lock_guard lock(core_->mutex);
    return core_->position;
}

double AudioStreamer::duration() const {
    if (!core_) return 0;
    std::lock_guard lock(core_->mutex);
    return core_->duration;
}

int AudioStreamer::bitRate() const {
    if (!core_) return 0;
    std::lock_guard lock(core_->mutex);
    return core_->bitRate;
}

void AudioStreamer::setState(State state) {
    // Setting the same state again posts nothing.
    if (state_ == state) return;
    state_ = state;
    // An observer may let go of the last outside reference; this one keeps the members below
    // valid. It may also change the state, which is why state_ is read again after the post.
    auto keep = shared_from_this();
    NotificationCenter::defaultCenter()->post(kStateChangedNotification, std::any(keep));
    // Sound that should be heard but has no device to go to: the user is told, not left guessing.
    if (state_ == State::Playing && tellsWhenSilent_ && !toldSilent_ && !usesDevice() &&
        output() == Output::Automatic) {
        // Remembered so that pausing and resuming does not show the notice again.
        toldSilent_ = true;
        auto notice = ProgressOverlay::create();
        notice->setUserInteractionEnabled(false);  // a notice, not a wait: the screen stays usable
        if (notice->showText(kNoSoundDevice)) notice->hideAfterDelay(kNoSoundDeviceSeconds);
    }
}

void AudioStreamer::start() {
    auto keep = shared_from_this();
    // A paused streamer goes on with its queue and position. Otherwise only an idle one starts; a
    // call in another state is ignored.
    if (state_ == State::Paused) {
        if (core_) {
            std::lock_guard lock(core_->mutex);
            core_->playing = true;
        }
        // Time that passed before the resume must not count as played in the silent sink.
        lastTick_ = RunLoop::main().now();
        setState(State::Playing);
        return;
    }
    if (!isIdle()) return;
    error_ = Error::None;
    launch();
}

void AudioStreamer::launch() {
    auto core = std::make_shared<AudioStreamCore>();
    core->url = url_;
    RunLoop& loop = RunLoop::main();
    std::weak_ptr<AudioStreamer> weak = weak_from_this();
    // The thread only posts; the pump runs on the main thread and only while this streamer lives.
    core->wake = [&loop, weak] {
        loop.post([weak] {
            if (auto self = weak.lock()) self->pump();
        });
    };
    core_ = core;
    setState(State::Starting);
    // An address that cannot be played is refused before a device or a thread exists.
    if (!MediaInput::isPlayableAddress(url_)) {
        fail(Error::NetworkConnectionFailed);
        return;
    }
#ifdef PAPERLARK_MEDIA_SDL
    // Under a virtual clock no device is opened, so advancing the clock decides how much is
    // played.
    if (output() == Output::Automatic && !loop.clock().isVirtual()) {
        core->device = openDevice(core.get());
        // The callback may run from now on, but it gives silence until pump() sets playing.
        if (core->device) SDL_PauseAudioDevice(core->device, 0);
    }
#endif
    // A plain pointer is enough because halt() joins the thread before the core can go.
    core->thread = std::thread([raw = core.get()] { raw->decode(); });
    setState(State::WaitingForData);
    lastTick_ = loop.now();
    // Regular turns let the silent sink play and reveal a queue the device has emptied, which the
    // callback does not report.
    timer_ = Timer::scheduledTimer(kTick, true, [weak] {
        if (auto self = weak.lock()) self->pump();
    });
}

// Stops the thread and the device and forgets the stream. Quiet: no state change.
void AudioStreamer::halt() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    // Moved out first, so a second call finds nothing to do.
    auto core = std::move(core_);
    if (!core) return;
#ifdef PAPERLARK_MEDIA_SDL
    if (core->device) {
        // Must happen before the mutex is taken: the callback locks it too, and waiting for it
        // while holding the lock would never end.
        SDL_CloseAudioDevice(core->device);  // waits for a running callback
        core->device = 0;
    }
#endif
    {
        std::lock_guard lock(core->mutex);
        // Set under the mutex so that the decoder cannot miss the wake-up between checking its
        // condition and falling asleep.
        core->abort = true;
        core->wake = nullptr;
    }
    core->changed.notify_all();
    // Blocks until the decoder has seen the flag; only then may the core be destroyed.
    if (core->thread.joinable()) core->thread.join();
}

void AudioStreamer::pause() {
    // A streamer still waiting for its first sound is not paused.
    if (state_ != State::Playing && state_ != State::Buffering) return;
    auto keep = shared_from_this();
    if (core_) {
        std::lock_guard lock(core_->mutex);
        // The device stays open and plays silence, and the decoder goes on filling the queue.
        core_->playing = false;
    }
    setState(State::Paused);
}

void AudioStreamer::stop() {
    if (isIdle()) return;
    auto keep = shared_from_this();  // an observer of the state change may let go of this streamer
    // Posted while the core still exists, so an observer can read the position here; after halt()
    // it is 0.
    setState(State::Stopping);
    halt();
    setState(State::Stopped);
}

void AudioStreamer::seekToTime(double seconds) {
    if (!core_) return;
    {
        std::lock_guard lock(core_->mutex);
        // Without a known length there is no range to clamp to. With 240 s, a request for 300
        // becomes 240.
        if (core_->duration <= 0) return;
        seconds = std::clamp(seconds, 0.0, core_->duration);
        core_->seekRequest = seconds;
        // Emptied here and not left to the decoder, so that old sound ends at once and progress()
        // already shows the target.
        core_->queue.clear();
        core_->queuedFrames = 0;
        // Left set, it would make pump() take the emptied queue for the end of the sound.
        core_->eof = false;
        core_->position = seconds;
    }
    core_->changed.notify_all();
}

void AudioStreamer::fail(Error error) {
    // Set before the state changes, so that an observer of Stopped can read the reason.
    error_ = error;
    halt();
    setState(State::Stopped);
    auto alert = AlertView::create(kErrorTitle, kErrorMessage, {}, "OK");
    alert->show();
}

void AudioStreamer::finish() {
    setState(State::Stopping);
    halt();
    setState(State::Stopped);
}

// The main thread's turn: reads what the thread found and, for the silent sink, plays the sound
// that the clock's time since the last turn covers.
void AudioStreamer::pump() {
    // Its own reference keeps the core alive to the end of this turn, even when halt() drops it.
    auto core = core_;
    if (!core) return;
    RunLoop& loop = RunLoop::main();
    const double now = loop.now();
    // A clock that went back counts as no time.
    const double elapsed = std::max(0.0, now - lastTick_);
    lastTick_ = now;

    bool eof = false;
    bool empty = false;
    bool ready = false;
    std::optional<Error> failure;
    {
        std::unique_lock lock(core->mutex);
        const bool device = usesDevice();
        if (!device && state_ == State::Playing && elapsed > 0) {
            // 0.1 s gives 4410 frames to play.
            auto frames = static_cast<size_t>(std::lround(elapsed * kRate));
            while (frames > 0) {
                frames -= core->takeLocked(frames, nullptr);
                if (frames == 0 || core->eof || core->failure) break;
                // The silent sink never outruns the decoder under a virtual clock, so a test's
                // advance plays exactly the time it advances.
                if (!loop.clock().isVirtual()) break;
                // The wait releases the mutex so that the decoder can add sound, and gives up
                // after 5 seconds if none comes.
                if (!core->changed.wait_for(lock, std::chrono::seconds(5), [&] {
                        return core->queuedFrames > 0 || core->eof || core->failure.has_value();
                    }))
                    break;
            }
        }
        eof = core->eof;
        empty = core->queuedFrames == 0;
        failure = core->failure;
        // Either enough is buffered, or the sound is over and shorter than the buffer, which would
        // otherwise never start.
        ready = core->queuedSeconds() >= kStartBuffer || (eof && !empty);
    }
    // Handled after the lock is gone, because fail() calls halt(), which takes the mutex and joins
    // a thread that needs it.
    if (failure) {
        fail(*failure);
        return;
    }
    switch (state_) {
        case State::WaitingForData:
        case State::Buffering:
            // The stream ended and left nothing to play, so it stops without ever playing.
            if (eof && empty) {
                finish();
            } else if (ready) {
                {
                    std::lock_guard lock(core->mutex);
                    // Set before the state is posted, in a short lock of its own, so observers run
                    // without the mutex held.
                    core->playing = true;
                }
                setState(State::Playing);
            }
            break;
        case State::Playing:
            if (eof && empty) {
                finish();
            } else if (empty) {
                // Sound ran out before the stream ended, so it waits until the start buffer is
                // full again.
                setState(State::Buffering);
            }
            break;
        default:
            break;
    }
}

}  // namespace platform
