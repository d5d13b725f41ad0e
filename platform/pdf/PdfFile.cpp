#include "platform/pdf/PdfFile.h"

#include <glib.h>
#include <poppler.h>

#include <algorithm>
#include <map>

namespace platform {

namespace {

struct PageRef {
    explicit PageRef(PopplerPage* p) : page(p) {}
    ~PageRef() {
        if (page) g_object_unref(page);
    }
    PageRef(const PageRef&) = delete;
    PageRef& operator=(const PageRef&) = delete;
    PopplerPage* page;
};

}  // namespace

std::shared_ptr<PdfFile> PdfFile::open(const std::string& path, const std::string& password) {
    if (path.empty()) return nullptr;
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &error);
    if (!uri) {
        g_clear_error(&error);
        return nullptr;
    }
    PopplerDocument* document = poppler_document_new_from_file(uri, password.empty() ? nullptr : password.c_str(), &error);
    g_free(uri);
    g_clear_error(&error);
    if (!document) return nullptr;
    auto file = std::shared_ptr<PdfFile>(new PdfFile(document, path));
    if (file->pageCount_ < 1) return nullptr;
    return file;
}

std::shared_ptr<PdfFile> PdfFile::shared(const std::string& path, const std::string& password) {
    static std::map<std::string, std::weak_ptr<PdfFile>> open;
    const std::string key = path + '\n' + password;
    if (auto file = open[key].lock()) return file;
    for (auto it = open.begin(); it != open.end();) it = it->second.expired() ? open.erase(it) : std::next(it);
    auto file = PdfFile::open(path, password);
    if (file) open[key] = file;
    return file;
}

PdfFile::PdfFile(PopplerDocument* document, std::string path) : document_(document), path_(std::move(path)) {
    pageCount_ = poppler_document_get_n_pages(document_);
}

PdfFile::~PdfFile() { g_object_unref(document_); }

Size PdfFile::pageSize(int page) const {
    if (page < 1 || page > pageCount_) return {};
    PageRef ref(poppler_document_get_page(document_, page - 1));
    if (!ref.page) return {};
    double w = 0, h = 0;
    poppler_page_get_size(ref.page, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Rect PdfFile::fitRect(Size pageSize, const Rect& box) {
    if (pageSize.width <= 0 || pageSize.height <= 0 || box.size.width <= 0 || box.size.height <= 0) return {};
    const float scale = std::min(box.size.width / pageSize.width, box.size.height / pageSize.height);
    const float w = pageSize.width * scale, h = pageSize.height * scale;
    return {box.origin.x + (box.size.width - w) / 2, box.origin.y + (box.size.height - h) / 2, w, h};
}

bool PdfFile::render(cairo_t* cr, int page, const Rect& target) const {
    if (page < 1 || page > pageCount_ || !cr) return false;
    PageRef ref(poppler_document_get_page(document_, page - 1));
    if (!ref.page) return false;
    double w = 0, h = 0;
    poppler_page_get_size(ref.page, &w, &h);
    const Rect fit = fitRect({static_cast<float>(w), static_cast<float>(h)}, target);
    if (fit.size.width <= 0) return false;
    cairo_save(cr);
    cairo_rectangle(cr, fit.origin.x, fit.origin.y, fit.size.width, fit.size.height);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_translate(cr, fit.origin.x, fit.origin.y);
    cairo_scale(cr, fit.size.width / w, fit.size.height / h);
    poppler_page_render(ref.page, cr);
    cairo_restore(cr);
    return true;
}

std::vector<PdfLink> PdfFile::links(int page) const {
    std::vector<PdfLink> out;
    if (page < 1 || page > pageCount_) return out;
    PageRef ref(poppler_document_get_page(document_, page - 1));
    if (!ref.page) return out;
    double w = 0, h = 0;
    poppler_page_get_size(ref.page, &w, &h);
    GList* mappings = poppler_page_get_link_mapping(ref.page);
    for (GList* item = mappings; item; item = item->next) {
        auto* mapping = static_cast<PopplerLinkMapping*>(item->data);
        if (!mapping || !mapping->action) continue;
        PdfLink link;
        // The library gives areas with the origin at the bottom left.
        const double x1 = std::min(mapping->area.x1, mapping->area.x2), x2 = std::max(mapping->area.x1, mapping->area.x2);
        const double y1 = std::min(mapping->area.y1, mapping->area.y2), y2 = std::max(mapping->area.y1, mapping->area.y2);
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

}  // namespace platform
