#include "platform/pdf/PdfFile.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/pdf/PdfEngine.h"

namespace platform {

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
        opened = openMupdfEngine(path, password);
#endif
    if (!opened || opened->pageCount() < 1) return nullptr;
    return std::shared_ptr<PdfFile>(new PdfFile(std::move(opened), path));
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

bool PdfFile::render(cairo_t* cr, int page, const Rect& target) const {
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
    if (!bare) engine_->draw(cr, page, fit);
    cairo_restore(cr);
    return true;
}

std::vector<PdfLink> PdfFile::links(int page) const {
    if (page < 1 || page > pageCount_) return {};
    return engine_->links(page);
}

}  // namespace platform
