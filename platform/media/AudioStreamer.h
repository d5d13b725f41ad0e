#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"

namespace platform {

struct AudioStreamCore;

// Plays an audio file straight from its web address: a thread of its own reads and decodes it with
// FFmpeg into a short buffer; the sound goes to the SDL2 audio device when one exists, else to a
// silent sink that consumes the decoded sound as the main loop's clock runs (so with the virtual
// clock a test's advance(1) plays one second). Everything public runs on the main thread; state
// changes are posted there as kStateChangedNotification with the streamer as object. A failed
// stream shows the "File Error" dialog and comes to rest (idle).
class AudioStreamer : public std::enable_shared_from_this<AudioStreamer> {
public:
    enum class State { Initialized, Starting, WaitingForData, Playing, Buffering, Paused, Stopping, Stopped };
    enum class Error { None, NetworkConnectionFailed, AudioDataNotFound, DecodeFailed, AudioOutputFailed };
    // Where the sound goes: Automatic takes the audio device when the clock is real and SDL offers a
    // real device; Silent always uses the silent sink.
    enum class Output { Automatic, Silent };

    static constexpr const char* kStateChangedNotification = "ASStatusChangedNotification";
    static constexpr const char* kErrorTitle = "File Error";
    static constexpr const char* kErrorMessage = "Unable to configure network read stream.";
    // Said for kNoSoundDeviceSeconds when sound that should be heard starts playing with no device
    // to go to (the automatic output found none), once a streamer.
    static constexpr const char* kNoSoundDevice = "没有可用的声音设备，音频无声播放";
    static constexpr double kNoSoundDeviceSeconds = 3;

    static void setOutput(Output output);
    static Output output();

    static std::shared_ptr<AudioStreamer> initWithURL(const std::string& url);
    ~AudioStreamer();
    AudioStreamer(const AudioStreamer&) = delete;
    AudioStreamer& operator=(const AudioStreamer&) = delete;

    const std::string& url() const { return url_; }

    // Opens and plays; on a paused stream resumes; while starting or playing changes nothing.
    void start();
    void pause();
    // Stops reading and playing; the stream rests (idle). A later start opens the address afresh.
    void stop();
    // Jumps to seconds (within the duration, once it is known).
    void seekToTime(double seconds);

    double progress() const;  // seconds played
    double duration() const;  // 0 until known
    int bitRate() const;      // bits per second, 0 until the format is known

    State state() const { return state_; }
    Error errorCode() const { return error_; }
    // Starting, waiting for data or for the audio output, buffering.
    bool isWaiting() const;
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    // Never started, or at rest after a stop, an error or the end.
    bool isIdle() const { return state_ == State::Initialized || state_ == State::Stopped; }
    // True while the sound goes to a real audio device.
    bool usesDevice() const;
    // Whether this streamer says kNoSoundDevice itself (on at first; off for an owner that says so
    // in its own way, as the movie player does).
    void setTellsWhenSilent(bool on) { tellsWhenSilent_ = on; }

    // The seconds of decoded sound that are held before playing starts, and at most.
    static constexpr double kStartBuffer = 0.5;
    static constexpr double kMaxBuffer = 3.0;
    static constexpr double kTick = 0.05;

private:
    explicit AudioStreamer(std::string url);
    void setState(State state);
    void launch();
    void halt();
    void pump();
    void fail(Error error);
    void finish();

    std::string url_;
    State state_ = State::Initialized;
    Error error_ = Error::None;
    std::shared_ptr<AudioStreamCore> core_;
    std::shared_ptr<Timer> timer_;
    double lastTick_ = 0;
    bool tellsWhenSilent_ = true;
    bool toldSilent_ = false;
};

}  // namespace platform
