#pragma once

#include <atomic>
#include <memory>
#include <string>

struct AVFormatContext;

namespace platform {

// One opened web media file for a decoding thread: only http and https addresses, read through
// FFmpeg's network layer with a 15 s read time-out; `abort` set from another thread interrupts any
// blocking read at once.
class MediaInput {
public:
    // True for the addresses media may be read from (http and https only).
    static bool isPlayableAddress(const std::string& url);

    // Null when the address is refused or cannot be opened and probed.
    static std::unique_ptr<MediaInput> open(const std::string& url, const std::atomic<bool>& abort);
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    AVFormatContext* context() const { return context_; }

private:
    explicit MediaInput(AVFormatContext* context) : context_(context) {}
    AVFormatContext* context_;
};

}  // namespace platform
