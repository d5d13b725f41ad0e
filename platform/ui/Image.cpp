#include "platform/ui/Image.h"

#include "platform/foundation/Sandbox.h"
#include "platform/ui/GifFrames.h"
#include "platform/ui/ImageFitting.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

// After <cstdio>: it uses FILE.
#include <jpeglib.h>

namespace platform {

namespace {

// Straight RGBA rows from the decoded picture; a picture without alpha gets opaque alpha on the way,
// in the one copy (no intermediate picture with an alpha channel added).
std::shared_ptr<Image> fromPixbuf(GdkPixbuf* pixbuf, float scale) {
    if (!pixbuf) return nullptr;
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8)
        return nullptr;
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
    if (channels != (alpha ? 4 : 3)) return nullptr;
    const int w = gdk_pixbuf_get_width(pixbuf), h = gdk_pixbuf_get_height(pixbuf);
    if (w <= 0 || h <= 0) return nullptr;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
    std::vector<std::uint8_t> pixels(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const guchar* row = data + std::size_t(y) * std::size_t(stride);
        std::uint8_t* out = pixels.data() + std::size_t(y) * std::size_t(w) * 4;
        if (alpha) {
            std::copy_n(row, std::size_t(w) * 4, out);
            continue;
        }
        for (int x = 0; x < w; ++x, row += 3, out += 4) {
            out[0] = row[0];
            out[1] = row[1];
            out[2] = row[2];
            out[3] = 255;
        }
    }
    return Image::withPixels(w, h, std::move(pixels), scale);
}

// Reads a PNG's header (signature, size, chunk checks up to the image data) without decoding it: its
// pixel size, or nothing when the bytes are not a PNG libpng reads.
std::optional<std::pair<int, int>> pngSize(const std::string& bytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
    const auto w = png.width, h = png.height;
    png_image_free(&png);
    if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return std::nullopt;
    return std::pair{int(w), int(h)};
}

// A PNG straight into 8-bit rows of the given format through libpng's simplified reader (alpha not
// premultiplied; palettes, grey and 16-bit samples converted): no loader to set up, no intermediate
// picture. rowBytes 0 means packed rows.
bool decodePng(const std::string& bytes, int width, int height, std::uint32_t format, std::uint8_t* out,
               std::size_t rowBytes) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
    png.format = format;
    if (int(png.width) != width || int(png.height) != height) {
        png_image_free(&png);
        return false;
    }
    if (png_image_finish_read(&png, nullptr, out, png_int_32(rowBytes), nullptr)) return true;
    png_image_free(&png);
    return false;
}

// JPEG through libjpeg directly: its errors end the reading by a jump back to the caller; a warning
// (data that proves damaged) marks the picture as failed. The readers keep only plain values on
// their frames, so nothing is skipped by the jump.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool damaged;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr info, int level) {
    if (level < 0) reinterpret_cast<JpegError*>(info->err)->damaged = true;
}

void jpegSilent(j_common_ptr) {}

void quietErrors(jpeg_decompress_struct& info, JpegError& error) {
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFailed;
    error.manager.emit_message = jpegMessage;
    error.manager.output_message = jpegSilent;
    error.damaged = false;
}

bool looksLikeJpeg(const std::string& bytes) {
    return bytes.size() > 3 && std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xD8;
}

// A JPEG's size from its header, for pictures libjpeg turns into RGB (grey, YCbCr, RGB); nothing for
// others (CMYK, which the general loader handles) and for bytes that are not a JPEG.
std::optional<std::pair<int, int>> jpegSize(const std::string& bytes) {
    if (!looksLikeJpeg(bytes)) return std::nullopt;
    jpeg_decompress_struct info{};
    JpegError error{};
    quietErrors(info, error);
    volatile int width = 0, height = 0;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK &&
            (info.jpeg_color_space == JCS_GRAYSCALE || info.jpeg_color_space == JCS_YCbCr ||
             info.jpeg_color_space == JCS_RGB)) {
            width = int(info.image_width);
            height = int(info.image_height);
        }
    }
    jpeg_destroy_decompress(&info);
    if (width <= 0 || height <= 0 || width > 1 << 15 || height > 1 << 15) return std::nullopt;
    return std::pair{int(width), int(height)};
}

// The size a JPEG's header announces, whatever its colours; nothing when it is not a JPEG.
std::optional<std::pair<long long, long long>> jpegAnnouncedSize(const std::string& bytes) {
    jpeg_decompress_struct info{};
    JpegError error{};
    quietErrors(info, error);
    volatile long long width = 0, height = 0;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
            width = info.image_width;
            height = info.image_height;
        }
    }
    jpeg_destroy_decompress(&info);
    if (width <= 0 || height <= 0) return std::nullopt;
    return std::pair{(long long)width, (long long)height};
}

// A JPEG into 8-bit rows of four bytes in the given order, rowBytes apart; false when it cannot be
// read in full.
bool decodeJpeg(const std::string& bytes, int width, int height, J_COLOR_SPACE order, std::uint8_t* out,
                std::size_t rowBytes) {
    jpeg_decompress_struct info{};
    JpegError error{};
    quietErrors(info, error);
    volatile bool read = false;
    if (setjmp(error.jump) == 0) {
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
            info.out_color_space = order;
            jpeg_start_decompress(&info);
            if (int(info.output_width) == width && int(info.output_height) == height && info.output_components == 4) {
                while (info.output_scanline < info.output_height) {
                    JSAMPROW row = out + std::size_t(info.output_scanline) * rowBytes;
                    jpeg_read_scanlines(&info, &row, 1);
                }
                jpeg_finish_decompress(&info);
                read = !error.damaged;
            }
        }
    }
    jpeg_destroy_decompress(&info);
    return read;
}

// Every picture is refused above this many pixels, whatever its format: its header is read, its
// pixels never.
bool tooManyPixels(long long width, long long height) {
    return width <= 0 || height <= 0 || width * height > ImageFitting::kMaxSourcePixels;
}

// Stops the general loader before it takes memory for a picture beyond the pixel limit.
void refuseHugeSize(GdkPixbufLoader* loader, gint width, gint height, gpointer) {
    if (tooManyPixels(width, height)) gdk_pixbuf_loader_set_size(loader, 0, 0);
}

float scaleFromName(const std::string& path) {
    auto stem = std::filesystem::path(path).stem().string();
    if (stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) return 3;
    if (stem.size() >= 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) return 2;
    return 1;
}

}  // namespace

namespace {
thread_local std::size_t decodedHere = 0;
}  // namespace

std::size_t picturesDecodedOnThisThread() {
    return decodedHere;
}

void countPictureDecodedOnThisThread() {
    ++decodedHere;
}

// The pixels, or until they are first asked for, the PNG or JPEG they come from; and when made ahead
// for drawing, the drawing's premultiplied words.
struct Image::Pixels {
    std::mutex mutex;
    std::string encoded;
    bool jpeg = false;
    std::vector<std::uint8_t> rgba;
    std::vector<std::uint8_t> argb;
};

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// One pixel as a premultiplied ARGB word; an opaque one (most pictures' every pixel) as it is.
std::uint32_t premultiplied(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    if (a == 255) return 0xff000000u | (r << 16) | (g << 8) | b;
    auto pre = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (pre(r) << 16) | (pre(g) << 8) | pre(b);
}

// The encoded picture into rows of straight RGBA bytes, or of ARGB words in the machine's byte order
// (not premultiplied yet); false when its image data proves damaged.
bool decode(const std::string& encoded, bool jpeg, int width, int height, bool words, std::uint8_t* rows,
            std::size_t rowBytes) {
    countPictureDecodedOnThisThread();
    if (jpeg)
        return decodeJpeg(encoded, width, height,
                          !words          ? JCS_EXT_RGBA
                          : kLittleEndian ? JCS_EXT_BGRA
                                          : JCS_EXT_ARGB,
                          rows, rowBytes);
    const auto format = !words ? PNG_FORMAT_RGBA : kLittleEndian ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    return decodePng(encoded, width, height, format, rows, rowBytes);
}

// An encoded picture straight into premultiplied ARGB words (their byte order is the machine's),
// premultiplied where not opaque (a JPEG is opaque throughout); transparent when its image data proves
// damaged.
void decodePremultiplied(const std::string& encoded, bool jpeg, int width, int height, std::uint8_t* rows,
                         std::size_t rowBytes) {
    if (!decode(encoded, jpeg, width, height, true, rows, rowBytes)) {
        for (int y = 0; y < height; ++y) std::fill_n(rows + std::size_t(y) * rowBytes, std::size_t(width) * 4, 0);
        return;
    }
    if (jpeg) return;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(rows + std::size_t(y) * rowBytes);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t word = row[x];
            if (word >> 24 != 255)
                row[x] = premultiplied(word >> 24, (word >> 16) & 0xff, (word >> 8) & 0xff, word & 0xff);
        }
    }
}

// Straight RGBA pixels into premultiplied ARGB words.
void premultiply(const std::vector<std::uint8_t>& rgba, int width, int height, std::uint8_t* rows,
                 std::size_t rowBytes) {
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(rows + std::size_t(y) * rowBytes);
        const std::uint8_t* src = rgba.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x, src += 4) row[x] = premultiplied(src[3], src[0], src[1], src[2]);
    }
}

}  // namespace

const std::vector<std::uint8_t>& Image::rgba() const {
    Pixels& p = *pixels_;
    std::lock_guard lock(p.mutex);
    if (!p.encoded.empty()) {
        p.rgba.resize(std::size_t(width_) * std::size_t(height_) * 4);
        if (!decode(p.encoded, p.jpeg, width_, height_, false, p.rgba.data(), std::size_t(width_) * 4))
            std::fill(p.rgba.begin(), p.rgba.end(), 0);
        std::string().swap(p.encoded);
    }
    // Not changed again once decoded.
    return p.rgba;
}

void Image::copyPremultipliedArgb(std::uint8_t* rows, std::size_t rowBytes) const {
    {
        Pixels& p = *pixels_;
        std::lock_guard lock(p.mutex);
        const std::size_t packed = std::size_t(width_) * 4;
        if (!p.argb.empty()) {
            for (int y = 0; y < height_; ++y)
                std::copy_n(p.argb.data() + std::size_t(y) * packed, packed, rows + std::size_t(y) * rowBytes);
            return;
        }
        if (!p.encoded.empty()) {
            decodePremultiplied(p.encoded, p.jpeg, width_, height_, rows, rowBytes);
            return;
        }
    }
    premultiply(rgba(), width_, height_, rows, rowBytes);
}

std::shared_ptr<const std::uint8_t> Image::preparedArgb() const {
    std::lock_guard lock(pixels_->mutex);
    if (pixels_->argb.empty()) return nullptr;
    return {pixels_, pixels_->argb.data()};
}

void Image::prepareForDrawing() const {
    Pixels& p = *pixels_;
    std::lock_guard lock(p.mutex);
    if (!p.argb.empty()) return;
    p.argb.resize(std::size_t(width_) * std::size_t(height_) * 4);
    if (!p.encoded.empty())
        decodePremultiplied(p.encoded, p.jpeg, width_, height_, p.argb.data(), std::size_t(width_) * 4);
    else
        premultiply(p.rgba, width_, height_, p.argb.data(), std::size_t(width_) * 4);
}

std::shared_ptr<Image> Image::withPixels(int width, int height, std::vector<std::uint8_t> rgba, float scale) {
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4) return nullptr;
    auto pixels = std::make_shared<Pixels>();
    pixels->rgba = std::move(rgba);
    return make(width, height, scale, std::move(pixels));
}

std::shared_ptr<Image> Image::make(int width, int height, float scale, std::shared_ptr<Pixels> pixels) {
    auto image = std::shared_ptr<Image>(new Image());
    image->width_ = width;
    image->height_ = height;
    image->scale_ = scale > 0 ? scale : 1;
    image->pixels_ = std::move(pixels);
    return image;
}

std::shared_ptr<Image> Image::imageWithData(const std::string& bytes, float scale) {
    if (bytes.empty()) return nullptr;
    const bool jpeg = looksLikeJpeg(bytes);
    if (jpeg) {
        if (auto announced = jpegAnnouncedSize(bytes); announced && tooManyPixels(announced->first, announced->second))
            return nullptr;
    }
    const auto gif = gifScreenSize(bytes);
    if (gif && tooManyPixels(gif->first, gif->second)) return nullptr;
    if (const auto size = jpeg ? jpegSize(bytes) : pngSize(bytes)) {
        if (tooManyPixels(size->first, size->second)) return nullptr;
        auto pixels = std::make_shared<Pixels>();
        pixels->encoded = bytes;
        pixels->jpeg = jpeg;
        return make(size->first, size->second, scale, std::move(pixels));
    }
    // The loader decodes any format gdk-pixbuf knows; for an animation it yields the first frame.
    const std::string firstFrame = gif ? gifFirstFrame(bytes) : std::string();
    const std::string& input = gif ? firstFrame : bytes;
    countPictureDecodedOnThisThread();
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    g_signal_connect(loader, "size-prepared", G_CALLBACK(refuseHugeSize), nullptr);
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(input.data()), input.size(), nullptr);
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf && tooManyPixels(gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf))) pixbuf = nullptr;
    std::shared_ptr<Image> image = pixbuf ? fromPixbuf(pixbuf, scale) : nullptr;
    g_object_unref(loader);
    return image;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path, float scale) {
    // Through the sandbox: a picture still queued for the writer thread is read from memory.
    const auto bytes = Sandbox::readFile(path);
    if (!bytes) return nullptr;
    auto image = imageWithData(*bytes, scale > 0 ? scale : scaleFromName(path));
    if (image) image->path_ = path;
    return image;
}

std::shared_ptr<Image> Image::imageNamed(const std::string& directory, const std::string& name, float screenScale) {
    if (name.empty()) return nullptr;
    namespace fs = std::filesystem;
    fs::path base(name);
    std::string ext = base.has_extension() ? base.extension().string() : ".png";
    std::string stem = base.has_extension() ? base.replace_extension().string() : name;
    // Names come from our own resources, but keep lookups inside the directory all the same.
    if (stem.find("..") != std::string::npos || fs::path(stem).is_absolute()) return nullptr;
    if (screenScale >= 2)
        if (auto hi = imageWithContentsOfFile((fs::path(directory) / (stem + "@2x" + ext)).string(), 2)) return hi;
    return imageWithContentsOfFile((fs::path(directory) / (stem + ext)).string(), 1);
}

std::shared_ptr<Image> Image::crop(const Rect& rect) const {
    Rect px(rect.x() * scale_, rect.y() * scale_, rect.width() * scale_, rect.height() * scale_);
    px = px.integral().intersection(Rect(0, 0, float(width_), float(height_)));
    if (px.isEmpty()) return nullptr;
    int x0 = int(px.x()), y0 = int(px.y()), w = int(px.width()), h = int(px.height());
    std::vector<std::uint8_t> out(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        std::copy_n(rgba().begin() + (std::ptrdiff_t(y0 + y) * width_ + x0) * 4, std::size_t(w) * 4,
                    out.begin() + std::ptrdiff_t(y) * w * 4);
    return withPixels(w, h, std::move(out), scale_);
}

std::shared_ptr<Image> Image::resizableImageWithCapInsets(const EdgeInsets& insets) const {
    auto copy = std::shared_ptr<Image>(new Image(*this));
    copy->caps_ = insets;
    copy->resizable_ = true;
    return copy;
}

std::shared_ptr<Image> Image::stretchableImage(int leftCapWidth, int topCapHeight) const {
    // The stretched middle is one point wide/high; the right and bottom caps take the rest.
    Size s = size();
    float right = leftCapWidth > 0 ? std::max(0.f, s.width - float(leftCapWidth) - 1) : 0;
    float bottom = topCapHeight > 0 ? std::max(0.f, s.height - float(topCapHeight) - 1) : 0;
    return resizableImageWithCapInsets({float(topCapHeight), float(leftCapWidth), bottom, right});
}

}  // namespace platform
