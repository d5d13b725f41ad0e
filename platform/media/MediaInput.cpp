/*
 * Opens a web media address for a decoding thread and gives back an object that owns the FFmpeg
 * context, or null. The address is checked first, then FFmpeg is set up once per process, and the
 * context is opened and probed. The caller's abort flag is wired into the context by pointer, so
 * it must outlive the MediaInput.
 */
#include "platform/media/MediaInput.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <mutex>

namespace platform {
namespace {

// FFmpeg polls this while it blocks; a non-zero answer makes it give up.
int interrupted(void* opaque) {
    return static_cast<const std::atomic<bool>*>(opaque)->load() ? 1 : 0;
}

void quietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_FATAL);
        avformat_network_init();
    });
}

}  // namespace

bool MediaInput::isPlayableAddress(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const std::string p = prefix;
        if (url.size() <= p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::unique_ptr<MediaInput> MediaInput::open(const std::string& url, const std::atomic<bool>& abort) {
    if (!isPlayableAddress(url)) return nullptr;
    quietLibraries();
    AVFormatContext* context = avformat_alloc_context();
    if (!context) return nullptr;
    // Set before the open, so connecting and probing can be interrupted as well.
    context->interrupt_callback.callback = interrupted;
    context->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(&abort);
    AVDictionary* options = nullptr;
    // Nothing but the network: a redirect or playlist may not lead to local files or other protocols.
    av_dict_set(&options, "protocol_whitelist", "http,https,tcp,tls", 0);
    // Counted in microseconds: 15000000 is 15 s.
    av_dict_set(&options, "rw_timeout", "15000000", 0);
    const int opened = avformat_open_input(&context, url.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) return nullptr;  // the context is freed by a failed open
    if (avformat_find_stream_info(context, nullptr) < 0) {
        // No MediaInput owns the context yet, so it is closed here.
        avformat_close_input(&context);
        return nullptr;
    }
    return std::unique_ptr<MediaInput>(new MediaInput(context));
}

MediaInput::~MediaInput() {
    if (context_) avformat_close_input(&context_);
}

}  // namespace platform
