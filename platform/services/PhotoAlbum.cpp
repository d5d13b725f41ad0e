#include "platform/services/PhotoAlbum.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Image.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace platform {
namespace {

// Writes RGBA pixels as a PNG through a temporary file, owner-only; "" on success.
std::string writePng(const Image& image, const std::string& path) {
    const int width = image.pixelWidth();
    const int height = image.pixelHeight();
    const auto& rgba = image.rgba();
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
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            const std::uint32_t a = p[3];
            auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (a << 24) | (pre(p[0]) << 16) | (pre(p[1]) << 8) | pre(p[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    const std::string temporary = path + ".part";
    const cairo_status_t status = cairo_surface_write_to_png(surface, temporary.c_str());
    cairo_surface_destroy(surface);
    std::error_code error;
    if (status != CAIRO_STATUS_SUCCESS) {
        std::filesystem::remove(temporary, error);
        return "无法写入相册";
    }
    ::chmod(temporary.c_str(), 0600);
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return "无法写入相册";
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
    folder_.clear();
    saved_.clear();
}

void PhotoAlbum::setFolder(const std::string& folder) {
    std::lock_guard lock(mutex_);
    folder_ = folder;
}

std::string PhotoAlbum::folder() const {
    std::lock_guard lock(mutex_);
    return folder_.empty() ? Sandbox::root() + "/Pictures" : folder_;
}

std::string PhotoAlbum::desktopPicturesFolder() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/Pictures";
    return {};
}

void PhotoAlbum::saveImage(const std::shared_ptr<const Image>& image, Completion completion) {
    std::string error;
    std::string path;
    if (!image) {
        error = "图片无效";
    } else {
        const std::string dir = folder();
        if (!Sandbox::ensureDirectory(dir)) {
            error = "无法打开相册";
        } else {
            std::lock_guard lock(mutex_);
            for (int n = 1; n < 100000; ++n) {
                char name[32];
                std::snprintf(name, sizeof name, "IMG_%04d.png", n);
                path = dir + "/" + name;
                if (!Sandbox::fileExists(path)) break;
            }
        }
        if (error.empty()) error = writePng(*image, path);
        if (error.empty()) {
            std::lock_guard lock(mutex_);
            saved_.push_back(path);
        }
    }
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), error] { completion(error); });
}

std::vector<std::string> PhotoAlbum::saved() const {
    std::lock_guard lock(mutex_);
    return saved_;
}

}  // namespace platform
