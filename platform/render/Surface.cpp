#include "platform/render/Surface.h"

#include <cairo.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace {
// Beyond this a screen picture is a mistake, not a request (about 16k x 16k pixels).
constexpr long long kMaxPixels = 1LL << 28;

// Pictures of 2 MB and more (a whole screen) get memory of their own, asked to be backed by huge
// pages: drawing into fresh memory then faults in a few large pages instead of a fault every 4 kB,
// which on a virtual machine costs more than the drawing. Zeroed, as the drawing library's own.
constexpr std::size_t kHugePage = std::size_t(2) << 20;
// The memory of the last pictures freed is kept for the next of the same size: a frame (the window's,
// a page's bitmap) made every turn then neither maps nor faults anything in. A huge page's fault can
// wait for the system to gather free memory into one (tens of milliseconds on a busy machine), so
// fresh memory for each frame would now and then stall the thread that draws it.
constexpr std::size_t kKeptBytes = std::size_t(24) << 20;

struct KeptMappings {
    std::mutex mutex;
    std::vector<std::pair<std::uint8_t*, std::size_t>> blocks;  // with their sizes, the latest last
    std::size_t bytes = 0;
    int mapped = 0;
};
KeptMappings& kept() {
    // Never freed: it outlives the surfaces freed at exit.
    static auto* mappings = new KeptMappings;  // NOLINT(cppcoreguidelines-owning-memory)
    return *mappings;
}

// Memory of size bytes (a multiple of kHugePage) on a huge-page boundary, zeroed up to used; null when
// none can be had.
std::uint8_t* takeMapping(std::size_t size, std::size_t used) {
    {
        auto& k = kept();
        std::lock_guard lock(k.mutex);
        for (auto it = k.blocks.rbegin(); it != k.blocks.rend(); ++it) {
            if (it->second != size) continue;
            std::uint8_t* at = it->first;
            k.bytes -= size;
            k.blocks.erase(std::next(it).base());
            std::memset(at, 0, used);
            return at;
        }
        ++k.mapped;
    }
    // Mapped one huge page larger, then trimmed to a huge-page boundary at both ends.
    void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::size_t head = (kHugePage - start % kHugePage) % kHugePage;
    auto* at = static_cast<std::uint8_t*>(raw) + head;
    if (head) ::munmap(raw, head);
    if (kHugePage - head) ::munmap(at + size, kHugePage - head);
    ::madvise(at, size, MADV_HUGEPAGE);  // a hint: without huge pages the memory works all the same
    return at;
}

void giveMapping(std::uint8_t* at, std::size_t size) {
    auto& k = kept();
    std::unique_lock lock(k.mutex);
    if (size > kKeptBytes) {
        lock.unlock();
        ::munmap(at, size);
        return;
    }
    k.blocks.emplace_back(at, size);
    k.bytes += size;
    std::vector<std::pair<std::uint8_t*, std::size_t>> dropped;
    while (k.bytes > kKeptBytes) {
        dropped.push_back(k.blocks.front());
        k.bytes -= k.blocks.front().second;
        k.blocks.erase(k.blocks.begin());
    }
    lock.unlock();
    for (const auto& [block, bytes] : dropped) ::munmap(block, bytes);
}

Surface createMapped(int width, int height) {
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
    const std::size_t bytes = std::size_t(stride) * std::size_t(height);
    if (stride <= 0 || bytes < kHugePage) return {};
    const std::size_t size = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    std::uint8_t* at = takeMapping(size, bytes);
    if (!at) return {};
    return Surface::overMemory(at, width, height, stride, [at, size] { giveMapping(at, size); });
}

const cairo_user_data_key_t kReleaseKey{};

}  // namespace

int Surface::mappedCount() {
    auto& k = kept();
    std::lock_guard lock(k.mutex);
    return k.mapped;
}

Surface Surface::create(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || (long long)pixelWidth * pixelHeight > kMaxPixels) return {};
    if (Surface mapped = createMapped(pixelWidth, pixelHeight)) return mapped;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return {};
    }
    return Surface(s);
}

Surface Surface::overMemory(std::uint8_t* data, int pixelWidth, int pixelHeight, int rowBytes,
                            std::function<void()> release) {
    auto* held = new std::function<void()>(std::move(release));
    auto run = [](void* p) {
        auto* release = static_cast<std::function<void()>*>(p);
        if (*release) (*release)();
        delete release;
    };
    cairo_surface_t* s =
        cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight, rowBytes);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
        cairo_surface_set_user_data(s, &kReleaseKey, held, run) == CAIRO_STATUS_SUCCESS)
        return Surface(s);
    cairo_surface_destroy(s);
    run(held);
    return {};
}

Surface::~Surface() {
    if (surface_) cairo_surface_destroy(surface_);
}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = other.release();
    }
    return *this;
}

int Surface::pixelWidth() const {
    return surface_ ? cairo_image_surface_get_width(surface_) : 0;
}
int Surface::pixelHeight() const {
    return surface_ ? cairo_image_surface_get_height(surface_) : 0;
}

Color Surface::pixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= pixelWidth() || y >= pixelHeight()) return Color::clear();
    cairo_surface_flush(surface_);
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    if (!data) return Color::clear();
    int stride = cairo_image_surface_get_stride(surface_);
    std::uint32_t px =
        *reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 4);
    float a = float((px >> 24) & 0xff) / 255.f;
    if (a <= 0) return Color::clear();
    auto channel = [a](std::uint32_t v) { return std::min(1.f, float(v & 0xff) / 255.f / a); };
    return Color::rgba(channel(px >> 16), channel(px >> 8), channel(px), a);
}

bool Surface::writeToPNG(const std::string& path) const {
    if (!surface_ || path.empty()) return false;
    namespace fs = std::filesystem;
    // Written beside the target, then renamed, so a reader never sees half a file.
    std::string temp = path + ".part";
    if (cairo_surface_write_to_png(surface_, temp.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (!ec) return true;
    fs::remove(temp, ec);
    return false;
}

}  // namespace platform
