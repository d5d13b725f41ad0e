/*
 * Encodes generated tones and moving-bar pictures into MP2 and MP4 files with FFmpeg. The public
 * calls go through writeAtomically to encodeSound or encodeVideo, which open the codecs, then an
 * output with its header, push frames through encode, flush, and write the trailer. encodeTones
 * serves both the plain sounds and the clip's soundtrack. The unique_ptr aliases own the FFmpeg
 * objects, so a failed step can simply return false and leave the releasing to them.
 */
#include "stand-in/SampleAV.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <functional>
#include <memory>
#include <system_error>

namespace standin::SampleAV {
namespace fs = std::filesystem;
namespace {

// avformat_free_context does not close the file behind pb, so it is closed first. pb is still null
// when opening failed before avio_open.
struct OutputDeleter {
    void operator()(AVFormatContext* context) const {
        if (!context) return;
        if (context->pb) avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
// FFmpeg's free calls take the address of the pointer and null it; here that is the by-value
// parameter, which is enough since unique_ptr drops its own copy.
struct CodecDeleter {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Output = std::unique_ptr<AVFormatContext, OutputDeleter>;
using Codec = std::unique_ptr<AVCodecContext, CodecDeleter>;
using Frame = std::unique_ptr<AVFrame, FrameDeleter>;
using Packet = std::unique_ptr<AVPacket, PacketDeleter>;

// Sends one frame (or the flush when null) and writes every packet that comes out.
bool encode(AVFormatContext* output, AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
    // A null frame puts the encoder into draining mode. After that it takes no more frames, so the
    // flush must be the last call for a codec.
    if (avcodec_send_frame(codec, frame) < 0) return false;
    Packet packet(av_packet_alloc());
    if (!packet) return false;
    for (;;) {
        const int result = avcodec_receive_packet(codec, packet.get());
        // EAGAIN means the encoder wants another frame before it gives more, EOF that the flush
        // has emptied it. Both are the normal end of this loop.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
        if (result < 0) return false;
        // The encoder stamps packets in its own time base, but the muxer may have picked another
        // for the stream while writing the header. Without the rescale the file would play at the
        // wrong speed.
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the same one can
        // be filled again on the next turn.
        if (av_interleaved_write_frame(output, packet.get()) < 0) return false;
    }
}

// Opens `target` for the given muxer, adds one stream for `codecContext` (and one for
// `secondContext` when given) and writes the header.
bool openOutput(Output& output, AVStream*& stream, const fs::path& target, const char* format,
                AVCodecContext* codecContext, AVDictionary** muxerOptions, AVCodecContext* secondContext = nullptr,
                AVStream** secondStream = nullptr) {
    AVFormatContext* raw = nullptr;
    if (avformat_alloc_output_context2(&raw, nullptr, format, target.c_str()) < 0 || !raw) return false;
    // Ownership passes to the caller's Output here, so the failures below need no clean-up of
    // their own.
    output.reset(raw);
    auto add = [raw](AVCodecContext* context) -> AVStream* {
        AVStream* added = avformat_new_stream(raw, nullptr);
        if (!added || avcodec_parameters_from_context(added->codecpar, context) < 0) return nullptr;
        // Only a hint: avformat_write_header may replace it, which is why encode reads the
        // stream's value afresh for each packet.
        added->time_base = context->time_base;
        return added;
    };
    stream = add(codecContext);
    if (!stream) return false;
    if (secondContext) {
        if (!secondStream || !(*secondStream = add(secondContext))) return false;
    }
    // The streams must exist and the file must be open before the header can be written.
    if (avio_open(&raw->pb, target.c_str(), AVIO_FLAG_WRITE) < 0) return false;
    return avformat_write_header(raw, muxerOptions) >= 0;
}

// A stereo MPEG audio layer II encoder at 44.1 kHz; `globalHeader` for containers that keep the
// set-up in their header.
Codec soundEncoder(bool globalHeader) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MP2);
    if (!encoder) return nullptr;
    Codec codec(avcodec_alloc_context3(encoder));
    if (!codec) return nullptr;
    codec->sample_fmt = AV_SAMPLE_FMT_S16;
    codec->sample_rate = 44100;
    codec->bit_rate = 128000;
    av_channel_layout_default(&codec->ch_layout, 2);
    // One tick per sample, so a frame's pts is simply the index of its first sample.
    codec->time_base = AVRational{1, codec->sample_rate};
    if (globalHeader) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0) return nullptr;
    return codec;
}

// Encodes `seconds` of the tone sequence (one pitch per second) into `stream`, flushing at the end.
bool encodeTones(AVFormatContext* output, AVCodecContext* codec, AVStream* stream, double seconds, int n) {
    Frame frame(av_frame_alloc());
    if (!frame) return false;
    frame->format = codec->sample_fmt;
    // frame_size is set when the codec is opened, so the codec must come from a successful
    // avcodec_open2. Layer II uses 1152 samples a frame.
    frame->nb_samples = codec->frame_size;
    frame->sample_rate = codec->sample_rate;
    if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0) return false;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return false;

    // Six seconds make 264600 samples, which take 230 frames of 1152. The last one starts at
    // 263808 and holds 792 samples of tone and 360 of silence.
    const long long total = static_cast<long long>(seconds * codec->sample_rate);
    for (long long first = 0; first < total; first += codec->frame_size) {
        // The encoder may still hold a reference to the buffer of the previous frame; this gives
        // the frame a fresh one in that case instead of overwriting samples in use.
        if (av_frame_make_writable(frame.get()) < 0) return false;
        auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
        for (int i = 0; i < codec->frame_size; ++i) {
            // t counts from the start of the sound, not of the frame, so the sine runs on across
            // frame borders. With n = 1 the seconds sound at 440, 550, 660, 770, 330 and again 440
            // Hz.
            const long long t = first + i;
            // One pitch per second, so a position can be heard; silence past the end of the last frame.
            const double pitch = 330.0 + 110.0 * static_cast<double>((t / codec->sample_rate + n) % 5);
            const double value =
                t < total ? 0.3 * std::sin(2 * M_PI * pitch * static_cast<double>(t) / codec->sample_rate) : 0;
            // S16 is interleaved, left then right, and both get the same value. The factor 0.3
            // keeps the peak near 9830, far from the 16-bit limit.
            samples[2 * i] = samples[2 * i + 1] = static_cast<int16_t>(value * 32767);
        }
        frame->pts = first;
        if (!encode(output, codec, stream, frame.get())) return false;
    }
    return encode(output, codec, stream, nullptr);
}

// Writes through a temporary name and renames it in place, so a cut-off run leaves no half file.
bool writeAtomically(const fs::path& target, const std::function<bool(const fs::path&)>& writer) {
    std::error_code error;
    fs::create_directories(target.parent_path(), error);
    // sound-1.mp2 is written as ".sound-1.mp2.part.mp2". Being in the same folder, it can be
    // renamed without copying across file systems.
    const fs::path temporary =
        target.parent_path() / ("." + target.filename().string() + ".part" + target.extension().string());
    if (!writer(temporary)) {
        fs::remove(temporary, error);
        return false;
    }
    fs::rename(temporary, target, error);
    return !error;
}

// The Output closes the file when this returns, so the data is on its way out before
// writeAtomically renames it.
bool encodeSound(const fs::path& target, double seconds, int n) {
    Codec codec = soundEncoder(false);
    if (!codec) return false;
    Output output;
    AVStream* stream = nullptr;
    if (!openOutput(output, stream, target, "mp2", codec.get(), nullptr)) return false;
    if (!encodeTones(output.get(), codec.get(), stream, seconds, n)) return false;
    return av_write_trailer(output.get()) >= 0;
}

bool encodeVideo(const fs::path& target, double seconds, int n) {
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder) return false;
    Codec codec(avcodec_alloc_context3(encoder));
    if (!codec) return false;
    codec->width = kVideoWidth;
    codec->height = kVideoHeight;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // Ten ticks a second, so the frame number serves as pts. A gop_size of 10 then puts a key
    // frame at least once a second, which keeps seeking quick.
    codec->time_base = AVRational{1, 10};
    codec->framerate = AVRational{10, 1};
    codec->gop_size = 10;
    codec->bit_rate = 300000;
    // MP4 keeps the decoder set-up once in the header.
    codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0) return false;

    // The soundtrack: the same tone sequence as the sample sounds.
    Codec sound = soundEncoder(true);
    if (!sound) return false;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);  // the index first, for players reading over HTTP
    Output output;
    AVStream* stream = nullptr;
    AVStream* soundStream = nullptr;
    const bool opened = openOutput(output, stream, target, "mp4", codec.get(), &options, sound.get(), &soundStream);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed
    // here whether opening worked or not.
    av_dict_free(&options);
    if (!opened) return false;

    Frame frame(av_frame_alloc());
    if (!frame) return false;
    frame->format = codec->pix_fmt;
    frame->width = codec->width;
    frame->height = codec->height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) return false;

    const int frames = static_cast<int>(seconds * 10);
    for (int f = 0; f < frames; ++f) {
        if (av_frame_make_writable(frame.get()) < 0) return false;
        // With 20 frames the bar moves 16 pixels a frame. In the last one it starts at 304, and
        // the x loop cuts its 24 pixels off at the right edge.
        const int barX = (f * kVideoWidth) / std::max(1, frames);
        for (int y = 0; y < kVideoHeight; ++y) {
            // Rows are linesize bytes apart, which can be more than the width because of padding.
            uint8_t* row = frame->data[0] + y * frame->linesize[0];
            for (int x = 0; x < kVideoWidth; ++x) {
                const bool bar = x >= barX && x < barX + 24;
                // The background brightens from 60 at the top to 159 at the bottom, so the bar at
                // 235 stands out everywhere.
                row[x] = static_cast<uint8_t>(bar ? 235 : 60 + (y * 100) / kVideoHeight);
            }
        }
        // YUV420P stores colour at half the size both ways: one u and one v value for each 2 by 2
        // block of pixels.
        for (int y = 0; y < kVideoHeight / 2; ++y) {
            uint8_t* u = frame->data[1] + y * frame->linesize[1];
            uint8_t* v = frame->data[2] + y * frame->linesize[2];
            for (int x = 0; x < kVideoWidth / 2; ++x) {
                u[x] = static_cast<uint8_t>(100 + 20 * n);
                v[x] = static_cast<uint8_t>(150 + (x * 60) / kVideoWidth);
            }
        }
        frame->pts = f;
        if (!encode(output.get(), codec.get(), stream, frame.get())) return false;
    }
    if (!encode(output.get(), codec.get(), stream, nullptr)) return false;
    // The whole soundtrack follows the whole picture track; the muxer's interleaving puts the
    // packets in time order.
    if (!encodeTones(output.get(), sound.get(), soundStream, seconds, n)) return false;
    return av_write_trailer(output.get()) >= 0;
}

bool ensure(const fs::path& dataFolder, const std::string& relative,
            const std::function<bool(const fs::path&)>& writer) {
    const fs::path target = dataFolder / relative;
    std::error_code error;
    // A non-empty file is kept as it is, whatever its content, so a changed drawing shows up only
    // after the old file is deleted. An empty file is written again.
    if (fs::is_regular_file(target, error) && fs::file_size(target, error) > 0) return true;
    return writeAtomically(target, writer);
}

}  // namespace

std::string soundPath(int n) {
    return "files/media/sound-" + std::to_string(n) + ".mp2";
}
std::string videoPath(int n) {
    return "files/media/clip-" + std::to_string(n) + ".mp4";
}

// Unlike write(), this encodes on each call and replaces a file already there.
bool writeSound(const fs::path& target, double seconds, int n) {
    return writeAtomically(target, [&](const fs::path& p) { return encodeSound(p, seconds, n); });
}

bool writeVideo(const fs::path& target, double seconds, int n) {
    return writeAtomically(target, [&](const fs::path& p) { return encodeVideo(p, seconds, n); });
}

bool write(const fs::path& dataFolder) {
    av_log_set_level(AV_LOG_ERROR);
    // The &= below does not short-circuit, so one failed file does not stop the others from being
    // written.
    bool ok = true;
    for (int n = 1; n <= kSounds; ++n) {
        ok &= ensure(dataFolder, soundPath(n), [n](const fs::path& p) { return encodeSound(p, kSoundSeconds, n); });
    }
    for (int n = 1; n <= kVideos; ++n) {
        ok &= ensure(dataFolder, videoPath(n), [n](const fs::path& p) { return encodeVideo(p, kVideoSeconds, n); });
    }
    return ok;
}

}  // namespace standin::SampleAV
