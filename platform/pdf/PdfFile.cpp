#include "platform/pdf/PdfFile.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/LazyLibrary.h"
#include "platform/pdf/PdfEngine.h"

namespace platform {

namespace {

std::atomic<int> openings{0};

// Stops the drawings that run past their time, from a thread of its own that lives while any runs.
class Deadlines {
public:
    using Clock = std::chrono::steady_clock;
    void add(PdfDrawStop* stop, Clock::time_point due) {
        std::lock_guard lock(mutex_);
        due_.emplace(due, stop);
        if (!running_) {
            running_ = true;
            // A plain thread: the file is also built into small drawing programs without the
            // application's thread kit.
            std::thread([this] { watch(); }).detach();
        }
        wake_.notify_one();
    }
    void remove(PdfDrawStop* stop) {
        std::lock_guard lock(mutex_);
        for (auto it = due_.begin(); it != due_.end();) it = it->second == stop ? due_.erase(it) : std::next(it);
        wake_.notify_one();
    }

private:
    void watch() {
        std::unique_lock lock(mutex_);
        // It stays a moment after the last drawing, for the next one (a page's neighbours follow it).
        while (!due_.empty() || (wake_.wait_for(lock, std::chrono::milliseconds(500)), !due_.empty())) {
            const auto first = due_.begin();
            if (Clock::now() >= first->first) {
                first->second->stop();
                due_.erase(first);
                continue;
            }
            // A copy: the entry may go while the lock is given up.
            const Clock::time_point when = first->first;
            wake_.wait_until(lock, when);
        }
        running_ = false;
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, PdfDrawStop*> due_;
    bool running_ = false;
};

Deadlines& deadlines() {
    static auto* watch = new Deadlines;  // outlives the threads that may still use it at exit
    return *watch;
}

#ifdef PAPERLARK_PDF_MUPDF
// MuPDF and the libraries beneath it are a module of their own, loaded at the first PDF opened: a run
// that opens none (every start) does not load and relocate them. A program built with the engine's
// source in it calls it directly.
std::unique_ptr<PdfEngine> openMupdfModule(const std::string& path, const std::string& password) {
#ifdef PAPERLARK_PDF_MUPDF_MODULE
    using Open = PdfEngine* (*)(const std::string&, const std::string&);
    static const auto open = reinterpret_cast<Open>(LazyLibrary::symbol(
        {LazyLibrary::open({PAPERLARK_PDF_MUPDF_MODULE, "libplatform_pdf_mupdf.so"})}, "platform_pdf_open_mupdf"));
    return std::unique_ptr<PdfEngine>(open ? open(path, password) : nullptr);
#else
    return openMupdfEngine(path, password);
#endif
}
#endif

}  // namespace

void PdfDrawStop::stop() {
    std::lock_guard lock(mutex_);
    stopped_.store(true);
    if (flag_) std::atomic_ref<int>(*flag_).store(1);
}

int PdfFile::openCount() {
    return openings.load();
}

const char* PdfFile::defaultEngine() {
#ifdef PAPERLARK_PDF_MUPDF
    return "mupdf";
#else
    return "poppler";
#endif
}

std::shared_ptr<PdfFile> PdfFile::open(const std::string& path, const std::string& password) {
    return openWithEngine(defaultEngine(), path, password);
}

std::shared_ptr<PdfFile> PdfFile::openWithEngine(const std::string& engine, const std::string& given,
                                                 const std::string& password) {
    if (given.empty()) return nullptr;
    // A relative path is taken from the working folder.
    std::error_code ec;
    const std::string path = std::filesystem::absolute(given, ec).lexically_normal().string();
    if (ec) return nullptr;
    std::unique_ptr<PdfEngine> opened;
    if (engine == "poppler") opened = openPopplerEngine(path, password);
#ifdef PAPERLARK_PDF_MUPDF
    else if (engine == "mupdf")
        opened = openMupdfModule(path, password);
#endif
    ++openings;
    if (!opened || opened->pageCount() < 1) return nullptr;
    return std::shared_ptr<PdfFile>(new PdfFile(std::move(opened), path));
}

std::shared_ptr<PdfFile> PdfFile::shared(const std::string& path, const std::string& password) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<PdfFile>> open;
    std::lock_guard lock(mutex);
    const std::string key = path + '\n' + password;
    if (auto file = open[key].lock()) return file;
    for (auto it = open.begin(); it != open.end();) it = it->second.expired() ? open.erase(it) : std::next(it);
    auto file = PdfFile::open(path, password);
    if (file) open[key] = file;
    return file;
}

PdfFile::PdfFile(std::unique_ptr<PdfEngine> engine, std::string path)
    : engine_(std::move(engine)), path_(std::move(path)) {
    pageCount_ = engine_->pageCount();
}

PdfFile::~PdfFile() = default;

Size PdfFile::pageSize(int page) const {
    if (page < 1 || page > pageCount_) return {};
    return engine_->pageSize(page);
}

Rect PdfFile::fitRect(Size pageSize, const Rect& box) {
    if (pageSize.width <= 0 || pageSize.height <= 0 || box.size.width <= 0 || box.size.height <= 0) return {};
    const float scale = std::min(box.size.width / pageSize.width, box.size.height / pageSize.height);
    const float w = pageSize.width * scale, h = pageSize.height * scale;
    return {box.origin.x + (box.size.width - w) / 2, box.origin.y + (box.size.height - h) / 2, w, h};
}

bool PdfFile::picturesTooLarge(int page) const {
    return page >= 1 && page <= pageCount_ && engine_->pageHasPictureLargerThan(page, kMaxPicturePixels);
}

bool PdfFile::render(cairo_t* cr, int page, const Rect& target, PdfDrawStop* stop) const {
    if (page < 1 || page > pageCount_ || !cr) return false;
    // A picture beyond the bound would take gigabytes and many seconds to decode, so a page holding
    // one shows as bare paper instead.
    const bool bare = picturesTooLarge(page);
    const Rect fit = fitRect(pageSize(page), target);
    if (fit.size.width <= 0) return false;
    cairo_save(cr);
    cairo_rectangle(cr, fit.origin.x, fit.origin.y, fit.size.width, fit.size.height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (!bare) {
        PdfDrawStop own;
        PdfDrawStop* used = stop ? stop : &own;
        deadlines().add(used, Deadlines::Clock::now() + std::chrono::duration_cast<Deadlines::Clock::duration>(
                                                            std::chrono::duration<double>(kMaxDrawSeconds)));
        if (!used->stopped()) engine_->draw(cr, page, fit, *used);
        deadlines().remove(used);
    }
    cairo_restore(cr);
    return true;
}

long PdfFile::pageTreeNodesRead() const {
    return engine_->pageTreeNodesRead();
}

std::vector<PdfLink> PdfFile::links(int page) const {
    if (page < 1 || page > pageCount_) return {};
    return engine_->links(page);
}

}  // namespace platform
