#include <glib.h>
#include <poppler.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/pdf/PdfEngine.h"

namespace platform {

namespace {

// A number after key within text, or -1 when there is none or it is a reference to another object.
long long numberAfter(std::string_view text, std::string_view key) {
    for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
        std::size_t i = at + key.size();
        if (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])))) continue;  // a longer name
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        long long value = 0;
        std::size_t digits = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && digits < 12) {
            value = value * 10 + (text[i++] - '0');
            ++digits;
        }
        if (digits == 0) return -1;
        // "12 0 R" names another object.
        std::size_t j = i;
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
        while (j < text.size() && std::isspace(static_cast<unsigned char>(text[j]))) ++j;
        if (j > i && j < text.size() && text[j] == 'R') return -1;
        return value;
    }
    return -1;
}

// Whether the file holds a picture of more than limit pixels. Pictures are stream objects, whose
// dictionaries are always plain text in the file, so their sizes are read without decoding anything.
bool holdsPictureLargerThan(const std::string& path, double limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    constexpr std::size_t kChunk = 1 << 20, kOverlap = 4096;
    std::string window;
    const auto buffer = std::make_unique_for_overwrite<char[]>(kChunk);
    while (in) {
        in.read(buffer.get(), std::streamsize(kChunk));
        const std::size_t got = std::size_t(in.gcount());
        if (got == 0) break;
        window.append(buffer.get(), got);
        const std::string_view text(window);
        for (std::size_t at = text.find("/Image"); at != std::string_view::npos; at = text.find("/Image", at + 1)) {
            const std::size_t after = at + 6;
            if (after < text.size() && std::isalnum(static_cast<unsigned char>(text[after]))) continue;
            // The dictionary around it: back to its object's start, on to its stream.
            const std::size_t start = text.rfind("obj", at);
            const std::size_t end = text.find("stream", at);
            const std::string_view dict = text.substr(
                start == std::string_view::npos ? 0 : start,
                (end == std::string_view::npos ? text.size() : end) - (start == std::string_view::npos ? 0 : start));
            const long long w = numberAfter(dict, "/Width"), h = numberAfter(dict, "/Height");
            if (w > 0 && h > 0 && double(w) * double(h) > limit) return true;
        }
        if (window.size() > kOverlap) window.erase(0, window.size() - kOverlap);
    }
    return false;
}

struct PopplerPageRef {
    explicit PopplerPageRef(PopplerPage* p) : page(p) {}
    ~PopplerPageRef() {
        if (page) g_object_unref(page);
    }
    PopplerPageRef(const PopplerPageRef&) = delete;
    PopplerPageRef& operator=(const PopplerPageRef&) = delete;
    PopplerPage* page;
};

class PopplerEngine final : public PdfEngine {
public:
    PopplerEngine(PopplerDocument* document, std::string path) : document_(document), path_(std::move(path)) {}
    ~PopplerEngine() override { g_object_unref(document_); }
    PopplerEngine(const PopplerEngine&) = delete;
    PopplerEngine& operator=(const PopplerEngine&) = delete;

    int pageCount() const override { return poppler_document_get_n_pages(document_); }

    // A size read before comes at once; the others wait for the document, which a drawing holds
    // throughout. So the sizes of the pages around a drawn page are read with its drawing: a viewer
    // turning to them finds them known.
    Size pageSize(int page) override {
        {
            std::lock_guard lock(sizesMutex_);
            if (auto known = sizes_.find(page); known != sizes_.end()) return known->second;
        }
        std::lock_guard lock(mutex_);
        return readSize(page);
    }

    // The library keeps a document to one thread at a time, and its drawing cannot be stopped midway.
    void draw(cairo_t* cr, int page, const Rect& fit, PdfDrawStop& stop) override {
        std::lock_guard lock(mutex_);
        for (int near = std::max(1, page - kSizesAround); near <= std::min(pageCount(), page + kSizesAround); ++near)
            readSize(near);
        if (stop.stopped()) return;
        PopplerPageRef ref(poppler_document_get_page(document_, page - 1));
        if (!ref.page) return;
        double w = 0, h = 0;
        poppler_page_get_size(ref.page, &w, &h);
        if (w <= 0 || h <= 0) return;
        cairo_save(cr);
        cairo_translate(cr, fit.origin.x, fit.origin.y);
        cairo_scale(cr, fit.size.width / w, fit.size.height / h);
        poppler_page_render(ref.page, cr);
        cairo_restore(cr);
    }

    // The library decodes every picture whole, whatever size it is drawn at. Its pictures' sizes are
    // read from the file once; a page with pictures in a file holding a large one counts as holding it.
    bool pageHasPictureLargerThan(int page, double pixels) override {
        std::lock_guard lock(mutex_);
        if (oversized_ < 0) oversized_ = holdsPictureLargerThan(path_, pixels) ? 1 : 0;
        return oversized_ == 1 && pageHasPictures(page);
    }

    bool pageHasPictures(int page) {
        PopplerPageRef ref(poppler_document_get_page(document_, page - 1));
        if (!ref.page) return false;
        // Only where pictures lie is gathered here; none of them is decoded.
        GList* images = poppler_page_get_image_mapping(ref.page);
        const bool any = images != nullptr;
        poppler_page_free_image_mapping(images);
        return any;
    }

    std::vector<PdfLink> links(int page) override {
        std::lock_guard lock(mutex_);
        std::vector<PdfLink> out;
        PopplerPageRef ref(poppler_document_get_page(document_, page - 1));
        if (!ref.page) return out;
        double w = 0, h = 0;
        poppler_page_get_size(ref.page, &w, &h);
        GList* mappings = poppler_page_get_link_mapping(ref.page);
        for (GList* item = mappings; item; item = item->next) {
            auto* mapping = static_cast<PopplerLinkMapping*>(item->data);
            if (!mapping || !mapping->action) continue;
            PdfLink link;
            // The library gives areas with the origin at the bottom left.
            const double x1 = std::min(mapping->area.x1, mapping->area.x2),
                         x2 = std::max(mapping->area.x1, mapping->area.x2);
            const double y1 = std::min(mapping->area.y1, mapping->area.y2),
                         y2 = std::max(mapping->area.y1, mapping->area.y2);
            link.area = {static_cast<float>(x1), static_cast<float>(h - y2), static_cast<float>(x2 - x1),
                         static_cast<float>(y2 - y1)};
            PopplerAction* action = mapping->action;
            if (action->type == POPPLER_ACTION_URI && action->uri.uri) {
                link.uri = action->uri.uri;
            } else if (action->type == POPPLER_ACTION_GOTO_DEST && action->goto_dest.dest) {
                PopplerDest* dest = action->goto_dest.dest;
                if (dest->type == POPPLER_DEST_NAMED && dest->named_dest) {
                    if (PopplerDest* found = poppler_document_find_dest(document_, dest->named_dest)) {
                        link.page = found->page_num;
                        poppler_dest_free(found);
                    }
                } else {
                    link.page = dest->page_num;
                }
            }
            if (!link.uri.empty() || link.page > 0) out.push_back(std::move(link));
        }
        poppler_page_free_link_mapping(mappings);
        return out;
    }

private:
    static constexpr int kSizesAround = 3;

    // Under the lock.
    Size readSize(int page) {
        {
            std::lock_guard lock(sizesMutex_);
            if (auto known = sizes_.find(page); known != sizes_.end()) return known->second;
        }
        Size size;
        PopplerPageRef ref(poppler_document_get_page(document_, page - 1));
        if (ref.page) {
            double w = 0, h = 0;
            poppler_page_get_size(ref.page, &w, &h);
            size = {static_cast<float>(w), static_cast<float>(h)};
        }
        std::lock_guard lock(sizesMutex_);
        sizes_.emplace(page, size);
        return size;
    }

    std::mutex mutex_;
    std::mutex sizesMutex_;
    std::unordered_map<int, Size> sizes_;  // by page, as read
    PopplerDocument* document_;
    std::string path_;
    int oversized_ = -1;  // unknown until a page is drawn
};

}  // namespace

std::unique_ptr<PdfEngine> openPopplerEngine(const std::string& path, const std::string& password) {
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (!uri) {
        g_clear_error(&error);
        return nullptr;
    }
    PopplerDocument* document =
        poppler_document_new_from_file(uri, password.empty() ? nullptr : password.c_str(), &error);
    g_free(uri);
    g_clear_error(&error);
    if (!document) return nullptr;
    return std::make_unique<PopplerEngine>(document, path);
}

}  // namespace platform
