#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/pdf/PdfFile.h"

namespace platform {

// A PDF library behind PdfFile: one opened document. Pages are 1-based and in range when asked. Every
// call may come from any thread.
class PdfEngine {
public:
    virtual ~PdfEngine() = default;
    virtual int pageCount() const = 0;
    // In points.
    virtual Size pageSize(int page) = 0;
    // Draws the page's content (no ground) so that the page's box fills fit, in cr's user space, until
    // stop says so. Any thread; the engine keeps its document to one thread at a time.
    virtual void draw(cairo_t* cr, int page, const Rect& fit, PdfDrawStop& stop) = 0;
    // Whether the page shows a picture of more than pixels; nothing is decoded to tell.
    virtual bool pageHasPictureLargerThan(int page, double pixels) = 0;
    // Link areas in page points, origin at the top left.
    virtual std::vector<PdfLink> links(int page) = 0;
    // How many nodes of the page tree were read so far to find pages (0 when the library finds them).
    virtual long pageTreeNodesRead() const { return 0; }
};

// Null when the library cannot open the file with the password or it has no pages.
std::unique_ptr<PdfEngine> openPopplerEngine(const std::string& path, const std::string& password);
std::unique_ptr<PdfEngine> openMupdfEngine(const std::string& path, const std::string& password);

}  // namespace platform
