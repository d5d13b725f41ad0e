#include "platform/ui/ImageFitting.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/foundation/CacheFiles.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/GifFrames.h"
#include "platform/ui/Screen.h"

namespace platform::ImageFitting {

namespace {

struct Bounds {
    int maxWidth;
    int maxHeight;
    // The picture's own size, as its header gives it.
    PixelSize source;
};

// Called once the header is read, before any pixel memory is taken. A size of 0 tells the decoder to
// stop; a smaller size makes it decode (or scale) to that size.
void onSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* bounds = static_cast<Bounds*>(data);
    bounds->source = {width, height};
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxSourcePixels) {
        gdk_pixbuf_loader_set_size(loader, 0, 0);
        return;
    }
    if (width <= bounds->maxWidth && height <= bounds->maxHeight) return;
    // The side that overflows more sets the factor; integer arithmetic keeps that side exact.
    const long long w = width, h = height, maxW = bounds->maxWidth, maxH = bounds->maxHeight;
    if (w * maxH >= h * maxW) {
        gdk_pixbuf_loader_set_size(loader, int(maxW), int(std::max(1LL, h * maxW / w)));
    } else {
        gdk_pixbuf_loader_set_size(loader, int(std::max(1LL, w * maxH / h)), int(maxH));
    }
}

// The decoded pixbuf (a new reference), or null; source, when given, receives the picture's own size.
GdkPixbuf* decode(const std::string& bytes, int maxWidth, int maxHeight, PixelSize* source = nullptr) {
    if (bytes.empty() || maxWidth <= 0 || maxHeight <= 0) return nullptr;
    const auto gif = gifScreenSize(bytes);
    if (gif && (gif->first <= 0 || gif->second <= 0 || (long long)gif->first * gif->second > kMaxSourcePixels))
        return nullptr;
    const std::string firstFrame = gif ? gifFirstFrame(bytes) : std::string();
    const std::string& input = gif ? firstFrame : bytes;
    Bounds bounds{maxWidth, maxHeight, {}};
    countPictureDecodedOnThisThread();
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &bounds);
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(input.data()), input.size(), nullptr);
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (!pixbuf) {
        g_object_unref(loader);
        return nullptr;
    }
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    if ((long long)w * h > kMaxSourcePixels) pixbuf = nullptr;
    // Animations decode at their own size without telling it.
    if (source) *source = bounds.source.width > 0 ? bounds.source : PixelSize{w, h};
    if (pixbuf && (w > maxWidth || h > maxHeight)) {
        // Animations ignore the size asked for: their first frame is scaled here.
        const long long sw = w, sh = h, maxW = maxWidth, maxH = maxHeight;
        const bool wide = sw * maxH >= sh * maxW;
        const int tw = wide ? maxWidth : int(std::max(1LL, sw * maxH / sh));
        const int th = wide ? int(std::max(1LL, sh * maxW / sw)) : maxHeight;
        pixbuf = gdk_pixbuf_scale_simple(pixbuf, tw, th, GDK_INTERP_BILINEAR);
    } else if (pixbuf) {
        g_object_ref(pixbuf);
    }
    g_object_unref(loader);
    return pixbuf;
}

std::shared_ptr<Image> toImage(GdkPixbuf* pixbuf, float scale) {
    if (!pixbuf) return nullptr;
    GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(pixbuf) ? GDK_PIXBUF(g_object_ref(pixbuf))
                                                       : gdk_pixbuf_add_alpha(pixbuf, FALSE, 0, 0, 0);
    g_object_unref(pixbuf);
    if (!rgba) return nullptr;
    const int w = gdk_pixbuf_get_width(rgba), h = gdk_pixbuf_get_height(rgba);
    const int stride = gdk_pixbuf_get_rowstride(rgba);
    const guchar* data = gdk_pixbuf_read_pixels(rgba);
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::copy_n(data + std::size_t(y) * std::size_t(stride), std::size_t(w) * 4,
                    pixels.begin() + std::ptrdiff_t(y) * w * 4);
    g_object_unref(rgba);
    return Image::withPixels(w, h, std::move(pixels), scale);
}

// A PNG's size from its first chunk, which the format puts right after the signature; nothing when
// the bytes do not start so.
std::optional<PixelSize> pngHeaderSize(const std::array<char, 24>& head) {
    static constexpr std::array<std::uint8_t, 16> kStart = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    if (!std::equal(kStart.begin(), kStart.end(), head.begin(),
                    [](std::uint8_t expected, char actual) { return std::uint8_t(actual) == expected; }))
        return std::nullopt;
    auto number = [&head](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | std::uint8_t(head[i]);
        return value;
    };
    const std::uint32_t width = number(16), height = number(20);
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) return std::nullopt;
    return PixelSize{int(width), int(height)};
}

std::optional<PixelSize> pngHeaderSizeOfFile(const std::string& path) {
    std::array<char, 24> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(head.data(), head.size())) return std::nullopt;
    return pngHeaderSize(head);
}

// The size the header of bytes gives, read as gdk_pixbuf_get_file_info reads a file's: the loader is
// stopped as soon as the header is read.
void stopAtHeader(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    *static_cast<PixelSize*>(data) = {width, height};
    gdk_pixbuf_loader_set_size(loader, 0, 0);
}

std::optional<PixelSize> pixelSizeOfBytes(const std::string& bytes) {
    std::array<char, 24> head{};
    if (bytes.size() >= head.size()) {
        std::copy_n(bytes.begin(), head.size(), head.begin());
        if (auto size = pngHeaderSize(head)) return size;
    }
    PixelSize size;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    g_signal_connect(loader, "size-prepared", G_CALLBACK(stopAtHeader), &size);
    constexpr std::size_t kChunk = 4096;
    for (std::size_t at = 0; at < bytes.size() && size.width <= 0; at += kChunk) {
        const std::size_t length = std::min(kChunk, bytes.size() - at);
        if (!gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data() + at), length, nullptr))
            break;
    }
    gdk_pixbuf_loader_close(loader, nullptr);
    g_object_unref(loader);
    if (size.width <= 0 || size.height <= 0) return std::nullopt;
    return size;
}

}  // namespace

std::optional<PixelSize> pixelSizeOfFile(const std::string& path) {
    // A picture still queued for the writer thread is measured in memory.
    if (const auto queued = CacheFiles::pending(path)) return pixelSizeOfBytes(*queued);
    // PNGs (the stored launch pictures) without setting up the general loader and its format sniffing.
    if (auto size = pngHeaderSizeOfFile(path)) return size;
    gint width = 0, height = 0;
    if (!gdk_pixbuf_get_file_info(path.c_str(), &width, &height) || width <= 0 || height <= 0) return std::nullopt;
    return PixelSize{width, height};
}

std::shared_ptr<Image> imageWithData(const std::string& bytes, int maxPixelWidth, int maxPixelHeight, float scale) {
    return toImage(decode(bytes, maxPixelWidth, maxPixelHeight), scale);
}

std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path, int maxPixelWidth, int maxPixelHeight,
                                               float scale) {
    const auto bytes = Sandbox::readFile(path);
    return bytes ? imageWithData(*bytes, maxPixelWidth, maxPixelHeight, scale) : nullptr;
}

namespace {
// The shown size in pixels, or nothing for a view not laid out yet.
std::optional<std::pair<int, int>> shownPixels(Size shownSize, float scale) {
    const int w = int(std::ceil(shownSize.width * scale)), h = int(std::ceil(shownSize.height * scale));
    if (w <= 0 || h <= 0) return std::nullopt;
    return std::pair{w, h};
}

bool fits(const std::shared_ptr<Image>& image, const std::optional<std::pair<int, int>>& bound) {
    return !image || !bound || (image->pixelWidth() <= bound->first && image->pixelHeight() <= bound->second);
}
}  // namespace

float screenScale() {
    return std::max(1.f, Screen::main().scale());
}

std::shared_ptr<Image> imageForShownSize(const std::string& bytes, Size shownSize) {
    const auto bound = shownPixels(shownSize, screenScale());
    // Measured from its header first (decoded only when drawn): most pictures fit as they are.
    auto asItIs = Image::imageWithData(bytes);
    if (fits(asItIs, bound) || !bound) return asItIs;
    return imageWithData(bytes, bound->first, bound->second, screenScale());
}

std::shared_ptr<Image> imageOfFileForShownSize(const std::string& path, Size shownSize) {
    return imageOfFileForShownSize(path, shownSize, screenScale());
}

std::shared_ptr<Image> imageOfFileForShownSize(const std::string& path, Size shownSize, float screenScale) {
    const float scale = std::max(1.f, screenScale);
    const auto bound = shownPixels(shownSize, scale);
    auto asItIs = Image::imageWithContentsOfFile(path);
    if (fits(asItIs, bound) || !bound) return asItIs;
    return imageWithContentsOfFile(path, bound->first, bound->second, scale);
}

std::shared_ptr<Image> imageKeepingSize(const std::string& bytes, int maxPixelWidth, int maxPixelHeight) {
    if (maxPixelWidth <= 0 || maxPixelHeight <= 0) return nullptr;
    // Measured from its header (decoded only when drawn) unless it is an animation, whose first frame
    // would be decoded whole to measure it.
    if (!gifScreenSize(bytes)) {
        auto asItIs = Image::imageWithData(bytes);
        if (!asItIs || (asItIs->pixelWidth() <= maxPixelWidth && asItIs->pixelHeight() <= maxPixelHeight))
            return asItIs;
    }
    PixelSize source;
    GdkPixbuf* pixbuf = decode(bytes, maxPixelWidth, maxPixelHeight, &source);
    if (!pixbuf) return nullptr;
    const float scale = source.width > 0 ? float(gdk_pixbuf_get_width(pixbuf)) / float(source.width) : 1.f;
    return toImage(pixbuf, scale);
}

std::shared_ptr<Image> imageOfFileKeepingSize(const std::string& path, int maxPixelWidth, int maxPixelHeight) {
    const auto bytes = Sandbox::readFile(path);
    return bytes ? imageKeepingSize(*bytes, maxPixelWidth, maxPixelHeight) : nullptr;
}

std::optional<std::pair<int, int>> shownPixelBound(Size shownSize) {
    return shownPixels(shownSize, screenScale());
}

std::optional<std::pair<int, int>> shownPixelBound(Size shownSize, float screenScale) {
    return shownPixels(shownSize, std::max(1.f, screenScale));
}

std::optional<std::string> pngFitting(const std::string& bytes, int maxPixelWidth, int maxPixelHeight) {
    GdkPixbuf* pixbuf = decode(bytes, maxPixelWidth, maxPixelHeight);
    if (!pixbuf) return std::nullopt;
    std::optional<std::string> out;
    gchar* buffer = nullptr;
    gsize size = 0;
    if (gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr)) out = std::string(buffer, size);
    g_free(buffer);
    g_object_unref(pixbuf);
    return out;
}

}  // namespace platform::ImageFitting
