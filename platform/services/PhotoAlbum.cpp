/*
 * Saves images as numbered PNG files in a pictures folder, working on a background thread.
 * saveImage() queues a job with its folder and starts a writer if none is running; writeQueued()
 * takes jobs one at a time, and write() encodes each to a temporary file before giving it its
 * final name. The outcome is posted to the job's run loop as a string that is empty on success.
 * mutex_ guards the folder choice, the queue, writing_ and saved_, and is not held during encoding
 * or disk work.
 */
#include "platform/services/PhotoAlbum.h"

#include "platform/foundation/BackgroundThreads.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Image.h"

#include <cairo.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

// Writes RGBA pixels as a PNG through a temporary file, owner-only; "" on success.
std::string writePng(const Image& image, const std::string& temporary) {
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    const auto& rgba = image.rgba();
    // The buffer must hold exactly four bytes per pixel, or the loops below would read past its
    // end. Casting width first keeps the product out of int range limits.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return "图片无效";
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return "无法生成图片";
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows are found by Cairo's stride, which may be larger than width * 4.
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            const std::uint32_t a = p[3];
            // Cairo's ARGB32 wants colours already multiplied by alpha, and adding 127 rounds to
            // nearest: colour 101 at alpha 128 gives 13055 / 255 = 51, where plain division would
            // give 50.
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    // Cairo must be told that the pixels were changed directly, just as it had to be flushed
    // before.
    cairo_surface_mark_dirty(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, temporary.c_str());
    cairo_surface_destroy(surface);
    std::error_code error;
    if (status != CAIRO_STATUS_SUCCESS) {
        // Removes a partly written file; the error_code overload does not throw, and the write
        // failure is what gets reported.
        std::filesystem::remove(temporary, error);
        return "无法写入相册";
    }
    ::chmod(temporary.c_str(), 0600);
    return {};
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file ("$HOME/..." or an absolute path).
std::string picturesDirFromUserDirs(const std::string& file, const std::string& home) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        // With home /home/u, "$HOME/Photos" becomes /home/u/Photos. The first line with the key
        // decides, even when its value is refused.
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) return {};
            value.replace(0, 5, home);
        }
        // "$HOME/" alone means the user has no such folder.
        if (value.empty() || value[0] != '/' || value == home + "/" || value.find("..") != std::string::npos) return {};
        return value;
    }
    return {};
}

}  // namespace

PhotoAlbum& PhotoAlbum::shared() {
    static PhotoAlbum album;
    return album;
}

void PhotoAlbum::reset() {
    std::lock_guard lock(mutex_);
    // Jobs already queued keep the folder they were given and are still written after a reset.
    folder_.clear();
    inSandbox_ = true;
    saved_.clear();
}

void PhotoAlbum::useDesktopFolder() {
    std::lock_guard lock(mutex_);
    // An explicit folder takes precedence in folder(), so it has to be cleared for the desktop
    // folder to apply.
    folder_.clear();
    inSandbox_ = false;
}

void PhotoAlbum::setFolder(const std::string& folder) {
    std::lock_guard lock(mutex_);
    // An empty string withdraws the explicit folder and brings back the sandbox or desktop choice.
    folder_ = folder;
}

std::string PhotoAlbum::folder() const {
    std::lock_guard lock(mutex_);
    if (!folder_.empty()) return folder_;
    return inSandbox_ ? Sandbox::root() + "/Pictures" : desktopPicturesFolder();
}

std::string PhotoAlbum::desktopPicturesFolder() {
    // The environment comes first, then the user-dirs.dirs file, then a folder under home. Values
    // that are not absolute paths are ignored, and without a usable home the result can be empty,
    // which write() reports as an error.
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg == '/') return xdg;
    const char* homeValue = std::getenv("HOME");
    const std::string home = homeValue && *homeValue == '/' ? homeValue : "";
    std::string config;
    if (const char* xdgConfig = std::getenv("XDG_CONFIG_HOME"); xdgConfig && *xdgConfig == '/')
        config = xdgConfig;
    else if (!home.empty())
        config = home + "/.config";
    if (!config.empty())
        if (auto named = picturesDirFromUserDirs(config + "/user-dirs.dirs", home); !named.empty()) return named;
    return home.empty() ? "" : home + "/Pictures/Paperlark";
}

void PhotoAlbum::saveImage(const std::shared_ptr<const Image>& image, Completion completion) {
    // The folder is read now (the setting in force when the user asked); the encoding and the writing
    // happen on the album's own thread, and the answer comes back to this loop.
    Job job{image, folder(), std::move(completion), &RunLoop::main()};
    bool start = false;
    {
        // folder() takes this mutex itself, so the job is built before the lock.
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Only the caller that finds no writer running starts a thread.
        start = !writing_;
        writing_ = true;
    }
    if (start) BackgroundThreads::detachThread("photo-album", [this] { writeQueued(); });
}

void PhotoAlbum::writeQueued() {
    for (;;) {
        Job job;
        {
            std::lock_guard lock(mutex_);
            // The empty test and the clearing of writing_ share one lock. A save arriving at the
            // same moment is either seen here or starts a new writer; otherwise its job could stay
            // in the queue.
            if (jobs_.empty()) {
                writing_ = false;
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        const std::string error = write(job.image, job.folder);
        if (job.completion) job.loop->post([completion = std::move(job.completion), error] { completion(error); });
    }
}

std::string PhotoAlbum::write(const std::shared_ptr<const Image>& image, const std::string& dir) {
    if (!image) return "图片无效";
    if (dir.empty() || !Sandbox::ensureDirectory(dir)) return "无法打开相册";
    // The temporary file sits in the target folder because a hard link cannot cross file systems.
    // The process id keeps two running programs apart, and within one program a single writer runs
    // at a time.
    const std::string temporary = dir + "/.paperlark-" + std::to_string(::getpid()) + ".png.part";
    std::string error = writePng(*image, temporary);
    if (!error.empty()) return error;
    // The first free number; a link never replaces a file of that name, even one another program has
    // just made.
    std::string path;
    error = "无法写入相册";
    for (int n = 1; n < 100000; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.png", n);
        const std::string candidate = dir + "/" + name;
        // With IMG_0001.png and IMG_0002.png present, two attempts fail with EEXIST and the third
        // creates IMG_0003.png.
        if (::link(temporary.c_str(), candidate.c_str()) == 0) {
            path = candidate;
            error.clear();
            break;
        }
        // Any other failure would most likely repeat for each number, so the search stops and the
        // error set above stands.
        if (errno != EEXIST) break;
    }
    ::unlink(temporary.c_str());
    // The temporary name is gone by now, but the image remains under its final name, since both
    // were links to the same file.
    if (error.empty()) {
        std::lock_guard lock(mutex_);
        saved_.push_back(path);
    }
    return error;
}

std::vector<std::string> PhotoAlbum::saved() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller's list does not change while the writer
    // adds to saved_.
    return saved_;
}

}  // namespace platform
