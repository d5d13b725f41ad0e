#include "platform/media/MoviePlayerViewController.h"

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
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

// The decoding thread's side: frames converted to RGBA at the screen's width, a few ahead.
struct MovieDecodeCore {
    struct Frame {
        double pts = 0;
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
    };
    static constexpr size_t kAhead = 6;

    std::string url;
    int maxWidth = 640;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Frame> frames;
    bool ended = false;
    bool failed = false;
    double duration = 0;
    std::atomic<bool> abort{false};
    std::thread thread;
    std::function<void()> wake;

    void notifyMain() {
        std::function<void()> w;
        {
            std::lock_guard lock(mutex);
            w = wake;
        }
        if (w) w();
    }

    void run() {
        const bool ok = decode();
        {
            std::lock_guard lock(mutex);
            ended = true;
            if (!ok && !abort) failed = true;
        }
        notifyMain();
    }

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
        }
        std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
        std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
        SwsContext* scaler = nullptr;
        const double timeBase = av_q2d(stream->time_base);
        double nextPts = 0;

        auto deliver = [&]() -> bool {
            for (;;) {
                const int received = avcodec_receive_frame(decoder.get(), frame.get());
                if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) return true;
                if (received < 0) return false;
                const int width = std::min(frame->width, maxWidth);
                const int height = std::max(1, frame->height * width / std::max(1, frame->width));
                scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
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
                changed.wait(lock, [&] { return abort || frames.size() < kAhead; });
                if (abort) return true;
                const bool first = frames.empty();
                frames.push_back(std::move(out));
                lock.unlock();
                if (first) notifyMain();
            }
        };

        bool ok = true;
        while (!abort) {
            const int read = av_read_frame(format, packet.get());
            if (read < 0) {
                avcodec_send_packet(decoder.get(), nullptr);
                ok = deliver() && (read == AVERROR_EOF || abort);
                break;
            }
            if (packet->stream_index == index) avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            if (!deliver()) {
                ok = false;
                break;
            }
        }
        sws_freeContext(scaler);
        return ok;
    }
};

std::shared_ptr<MoviePlayerViewController> MoviePlayerViewController::initWithContentURL(const std::string& url) {
    return std::shared_ptr<MoviePlayerViewController>(new MoviePlayerViewController(url));
}

MoviePlayerViewController::MoviePlayerViewController(std::string url) : url_(std::move(url)) {}

MoviePlayerViewController::~MoviePlayerViewController() { halt(); }

double MoviePlayerViewController::duration() const {
    if (!core_) return 0;
    std::lock_guard lock(core_->mutex);
    return core_->duration;
}

bool MoviePlayerViewController::failed() const {
    if (!core_) return failed_;
    std::lock_guard lock(core_->mutex);
    return core_->failed;
}

void MoviePlayerViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(Color::black());
    const Rect bounds = root->bounds();
    movieView_ = ImageView::create(bounds);
    movieView_->setContentMode(ContentMode::ScaleAspectFit);
    movieView_->setBackgroundColor(Color::black());
    root->addSubview(movieView_);

    doneButton_ = Button::create({8, 24, 60, 32});
    doneButton_->setTitle("完成", StateNormal);
    doneButton_->setTitleColor(Color::white(), StateNormal);
    doneButton_->setBackgroundColor(Color::white(0.2f, 0.6f));
    std::weak_ptr<MoviePlayerViewController> weak = std::static_pointer_cast<MoviePlayerViewController>(shared_from_this());
    doneButton_->addHandler(weak, [weak](Control&) {
        if (auto self = weak.lock()) self->done();
    }, TouchUpInside);
    root->addSubview(doneButton_);

    auto core = std::make_shared<MovieDecodeCore>();
    core->url = url_;
    core->maxWidth = static_cast<int>(std::max(1.f, bounds.size.width * Screen::main().scale()));
    RunLoop& loop = RunLoop::main();
    core->wake = [&loop, weak] {
        loop.post([weak] {
            if (auto self = weak.lock()) self->showDueFrames();
        });
    };
    core_ = core;
    core->thread = std::thread([raw = core.get()] { raw->run(); });
    timer_ = Timer::scheduledTimer(kTick, true, [weak] {
        if (auto self = weak.lock()) self->showDueFrames();
    });
}

// Shows the newest frame whose time has come; the first frame shows as soon as it is there.
void MoviePlayerViewController::showDueFrames() {
    auto core = core_;
    if (!core) return;
    const double now = RunLoop::main().now();
    std::optional<MovieDecodeCore::Frame> due;
    {
        std::lock_guard lock(core->mutex);
        if (!core->frames.empty() && started_ < 0) started_ = now - core->frames.front().pts;
        while (!core->frames.empty() && core->frames.front().pts <= now - started_ + 1e-6) {
            due = std::move(core->frames.front());
            core->frames.pop_front();
        }
    }
    core->changed.notify_all();
    if (!due) return;
    auto image = Image::withPixels(due->width, due->height, std::move(due->rgba), Screen::main().scale());
    if (image && movieView_) movieView_->setImage(image);
    ++framesShown_;
}

void MoviePlayerViewController::halt() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    auto core = std::move(core_);
    if (!core) return;
    {
        std::lock_guard lock(core->mutex);
        core->abort = true;
        core->wake = nullptr;
    }
    core->changed.notify_all();
    if (core->thread.joinable()) core->thread.join();
    failed_ = core->failed;
}

void MoviePlayerViewController::done() {
    halt();
    dismissViewController(true);
}

void MoviePlayerViewController::viewDidDisappear(bool) { halt(); }

}  // namespace platform
