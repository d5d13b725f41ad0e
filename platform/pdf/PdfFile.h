#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"

typedef struct _cairo cairo_t;  // NOLINT(bugprone-reserved-identifier): cairo's own name

namespace platform {

class PdfEngine;

// A link on a page: its area in page points (origin at the top left) and where it leads, either an
// address as written in the file or a page number (1-based).
struct PdfLink {
    Rect area;
    std::string uri;
    int page = 0;
};

// One opened PDF file. Not thread-safe: each thread opens its own (the library itself may be used
// from several threads at once on separate documents). The file stays open, and the pages drawn
// last keep their parsed content for drawing again.
class PdfFile {
public:
    // Null when the file is missing, damaged, encrypted with another password or has no pages.
    static std::shared_ptr<PdfFile> open(const std::string& path, const std::string& password = {});
    // The library that draws: "mupdf" or "poppler" (the build chooses the default).
    static const char* defaultEngine();
    // The same with the named library; null for a library this build lacks.
    static std::shared_ptr<PdfFile> openWithEngine(const std::string& engine, const std::string& path,
                                                   const std::string& password = {});
    // The same file opened on the main thread, shared by the views that draw it.
    static std::shared_ptr<PdfFile> shared(const std::string& path, const std::string& password = {});
    ~PdfFile();
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    const std::string& path() const { return path_; }
    int pageCount() const { return pageCount_; }
    // In points; zero outside 1...pageCount.
    Size pageSize(int page) const;
    // Pictures beyond this many pixels are not drawn (see render).
    static constexpr double kMaxPicturePixels = 64.0 * 1024 * 1024;

    // Draws the page on a white ground, scaled to fit target and centred in it. False for a page out of range.
    // A page holding a picture of more than kMaxPicturePixels is drawn as bare paper.
    bool render(cairo_t* cr, int page, const Rect& target) const;
    // Whether the page is drawn as bare paper for a picture too large.
    bool picturesTooLarge(int page) const;
    std::vector<PdfLink> links(int page) const;

    // Where a page of pageSize goes when fitted into box, keeping its proportions, centred.
    static Rect fitRect(Size pageSize, const Rect& box);

private:
    PdfFile(std::unique_ptr<PdfEngine> engine, std::string path);
    std::unique_ptr<PdfEngine> engine_;
    std::string path_;
    int pageCount_ = 0;
};

}  // namespace platform
