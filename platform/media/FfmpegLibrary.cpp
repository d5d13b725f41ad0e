// The FFmpeg functions the media players use, loaded from the FFmpeg libraries at their first call: a
// start that never plays sound or a movie never loads them and the many codec libraries behind them,
// which would be a large share of the program's start. Without the libraries every call fails the way
// FFmpeg reports failure (a null object, a negative error code), which the players show as a stream
// that cannot be played.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <cerrno>

#include "platform/foundation/LazyLibrary.h"

namespace {

// The libraries of the major versions whose headers the program was built with.
#define PAPERLARK_FFMPEG_LIBRARY(name, major) \
    platform::LazyLibrary::open({"lib" name ".so." AV_STRINGIFY(major), "lib" name ".so"})

// The five handles are function-local statics, so the first lookup opens the whole set and C++
// makes other threads that arrive meanwhile wait until it is done. Each result is kept for the
// life of the process, a failed one too: a library that could not be opened is not tried again by
// a later call.
void* findSymbol(const char* name) {
    // For a header major of 60 the list reads libavformat.so.60, then libavformat.so. The number
    // is taken from the headers because the players read struct fields such as format->streams
    // directly, and the place of those fields is fixed only within one major version.
    static void* const format = PAPERLARK_FFMPEG_LIBRARY("avformat", LIBAVFORMAT_VERSION_MAJOR);
    static void* const codec = PAPERLARK_FFMPEG_LIBRARY("avcodec", LIBAVCODEC_VERSION_MAJOR);
    // Logging, dictionaries, channel layouts and frames live here, so opening an address already
    // needs this library before any decoding.
    static void* const util = PAPERLARK_FFMPEG_LIBRARY("avutil", LIBAVUTIL_VERSION_MAJOR);
    static void* const resample = PAPERLARK_FFMPEG_LIBRARY("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
    // Needed for pictures alone, yet opened with the rest even when the first lookup comes from
    // playing sound, since the statics share one function.
    static void* const scale = PAPERLARK_FFMPEG_LIBRARY("swscale", LIBSWSCALE_VERSION_MAJOR);
    // The name is looked up across the whole list, so a forwarding line need not say which library
    // holds its function. FFmpeg's public names do not repeat between its libraries, so the order
    // of the handles does not change what is found.
    return platform::LazyLibrary::symbol({format, codec, util, resample, scale}, name);
}

// Negative, as FFmpeg's errors are, so the callers' "< 0" tests catch it. It also differs from
// AVERROR(EAGAIN) and AVERROR_EOF, which decoding loops take as normal answers: a missing
// avcodec_receive_frame thus counts as an error and not as a wish for more input.
constexpr int kMissing = AVERROR(ENOSYS);

}  // namespace

// Binds the general forwarding macro to findSymbol. The parameter and argument lists come in their
// own parentheses so that their commas do not split them into more macro arguments. The last
// argument is what the caller gets when the function is missing, and it must be a value that
// callers already take as failure: nullptr where an object is returned, an error code where an int
// is. av_find_best_stream gives AVERROR_STREAM_NOT_FOUND, FFmpeg's own answer for a file without
// such a stream. Inline header functions such as av_q2d need no line here.
#define PAPERLARK_AV_FORWARD(result, name, parameters, arguments, failed) \
    PAPERLARK_FORWARD(findSymbol, result, name, parameters, arguments, failed)
// With no result there is no failed value to pass, so a caller cannot learn from these that the
// library is missing. For the freeing functions that does no harm: the matching allocation has
// then failed as well and there is nothing to free.
#define PAPERLARK_AV_FORWARD_VOID(name, parameters, arguments) \
    PAPERLARK_FORWARD_VOID(findSymbol, name, parameters, arguments)

// libavutil
PAPERLARK_AV_FORWARD_VOID(av_log_set_level, (int level), (level))
PAPERLARK_AV_FORWARD(int, av_dict_set, (AVDictionary * *dictionary, const char* key, const char* value, int flags),
                     (dictionary, key, value, flags), kMissing)
PAPERLARK_AV_FORWARD_VOID(av_dict_free, (AVDictionary * *dictionary), (dictionary))
PAPERLARK_AV_FORWARD_VOID(av_channel_layout_default, (AVChannelLayout * layout, int channels), (layout, channels))
PAPERLARK_AV_FORWARD(AVFrame*, av_frame_alloc, (void), (), nullptr)
PAPERLARK_AV_FORWARD_VOID(av_frame_free, (AVFrame * *frame), (frame))
PAPERLARK_AV_FORWARD_VOID(av_frame_unref, (AVFrame * frame), (frame))

// libavformat
PAPERLARK_AV_FORWARD(int, avformat_network_init, (void), (), kMissing)
PAPERLARK_AV_FORWARD(AVFormatContext*, avformat_alloc_context, (void), (), nullptr)
PAPERLARK_AV_FORWARD(int, avformat_open_input,
                     (AVFormatContext * *context, const char* url, const AVInputFormat* format, AVDictionary** options),
                     (context, url, format, options), kMissing)
PAPERLARK_AV_FORWARD(int, avformat_find_stream_info, (AVFormatContext * context, AVDictionary** options),
                     (context, options), kMissing)
PAPERLARK_AV_FORWARD_VOID(avformat_close_input, (AVFormatContext * *context), (context))
PAPERLARK_AV_FORWARD(int, av_find_best_stream,
                     (AVFormatContext * context, enum AVMediaType type, int wanted, int related,
                      const AVCodec** decoder, int flags),
                     (context, type, wanted, related, decoder, flags), AVERROR_STREAM_NOT_FOUND)
PAPERLARK_AV_FORWARD(int, av_read_frame, (AVFormatContext * context, AVPacket* packet), (context, packet), kMissing)
PAPERLARK_AV_FORWARD(int, av_seek_frame, (AVFormatContext * context, int stream, int64_t timestamp, int flags),
                     (context, stream, timestamp, flags), kMissing)

// libavcodec
PAPERLARK_AV_FORWARD(AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec), nullptr)
PAPERLARK_AV_FORWARD_VOID(avcodec_free_context, (AVCodecContext * *context), (context))
PAPERLARK_AV_FORWARD(int, avcodec_parameters_to_context,
                     (AVCodecContext * context, const AVCodecParameters* parameters), (context, parameters), kMissing)
PAPERLARK_AV_FORWARD(int, avcodec_open2, (AVCodecContext * context, const AVCodec* codec, AVDictionary** options),
                     (context, codec, options), kMissing)
PAPERLARK_AV_FORWARD(int, avcodec_send_packet, (AVCodecContext * context, const AVPacket* packet), (context, packet),
                     kMissing)
PAPERLARK_AV_FORWARD(int, avcodec_receive_frame, (AVCodecContext * context, AVFrame* frame), (context, frame), kMissing)
PAPERLARK_AV_FORWARD_VOID(avcodec_flush_buffers, (AVCodecContext * context), (context))
PAPERLARK_AV_FORWARD(AVPacket*, av_packet_alloc, (void), (), nullptr)
PAPERLARK_AV_FORWARD_VOID(av_packet_free, (AVPacket * *packet), (packet))
PAPERLARK_AV_FORWARD_VOID(av_packet_unref, (AVPacket * packet), (packet))

// libswresample
PAPERLARK_AV_FORWARD(int, swr_alloc_set_opts2,
                     (struct SwrContext * *context, AVChannelLayout* outLayout, enum AVSampleFormat outFormat,
                      int outRate, AVChannelLayout* inLayout, enum AVSampleFormat inFormat, int inRate, int logOffset,
                      void* logContext),
                     (context, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset, logContext),
                     kMissing)
PAPERLARK_AV_FORWARD(int, swr_init, (struct SwrContext * context), (context), kMissing)
PAPERLARK_AV_FORWARD_VOID(swr_free, (struct SwrContext * *context), (context))
PAPERLARK_AV_FORWARD(int, swr_get_out_samples, (struct SwrContext * context, int samples), (context, samples), kMissing)
PAPERLARK_AV_FORWARD(int, swr_convert,
                     (struct SwrContext * context, uint8_t** out, int outCount, const uint8_t** in, int inCount),
                     (context, out, outCount, in, inCount), kMissing)

// libswscale
PAPERLARK_AV_FORWARD(struct SwsContext*, sws_getCachedContext,
                     (struct SwsContext * context, int sourceWidth, int sourceHeight, enum AVPixelFormat sourceFormat,
                      int width, int height, enum AVPixelFormat format, int flags, SwsFilter* sourceFilter,
                      SwsFilter* filter, const double* parameters),
                     (context, sourceWidth, sourceHeight, sourceFormat, width, height, format, flags, sourceFilter,
                      filter, parameters),
                     nullptr)
PAPERLARK_AV_FORWARD(int, sws_scale,
                     (struct SwsContext * context, const uint8_t* const source[], const int sourceStrides[], int sliceY,
                      int sliceHeight, uint8_t* const target[], const int targetStrides[]),
                     (context, source, sourceStrides, sliceY, sliceHeight, target, targetStrides), kMissing)
PAPERLARK_AV_FORWARD_VOID(sws_freeContext, (struct SwsContext * context), (context))
