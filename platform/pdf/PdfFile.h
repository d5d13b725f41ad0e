#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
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

// Lets another thread (or the drawing's own time limit) stop a drawing under way; what is drawn by
// then stays. One per drawing.
class PdfDrawStop {
public:
    void stop();
    bool stopped() const { return stopped_.load(); }
    // The engine's side: the flag its library polls while this drawing runs (null when it ends). Here
    // rather than in the source: the engine's module, loaded on its own, has its own copy.
    void attach(int* flag) {
        std::lock_guard lock(mutex_);
        flag_ = flag;
        if (flag_ && stopped_.load()) std::atomic_ref<int>(*flag_).store(1);
    }

private:
    mutable std::mutex mutex_;
    std::atomic<bool> stopped_{false};
    int* flag_ = nullptr;
};

// One opened PDF file, shared by the threads that draw it: the page views, their drawing ahead and the
// thumbnails all draw from one open document. Reading the file (a page's content, its size, its links)
// is one thread at a time, kept short; the drawing itself runs on the caller's thread alongside
// others. The file stays open, and the pages drawn last keep their parsed content for drawing again.
// The library's memory is bounded in bytes (kMaxEngineBytes): a page whose pictures would take more
// is drawn without what does not fit, and a drawing stops after kMaxDrawSeconds, showing what it drew.
class PdfFile {
public:
    // Null when the file is missing, damaged, encrypted with another password or has no pages.
    static std::shared_ptr<PdfFile> open(const std::string& path, const std::string& password = {});
    // The library that draws: "mupdf" or "poppler" (the build chooses the default).
    static const char* defaultEngine();
    // The same with the named library; null for a library this build lacks.
    static std::shared_ptr<PdfFile> openWithEngine(const std::string& engine, const std::string& path,
                                                   const std::string& password = {});
    // The same file opened once while anything holds it, shared by the views and threads that draw it.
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
    // What the library keeps of decoded pictures, fonts and the like, per document.
    static constexpr std::size_t kStoreBytes = std::size_t(24) << 20;
    // What the library may hold for one document, its kept pictures included.
    static constexpr std::size_t kMaxEngineBytes = std::size_t(320) << 20;
    // A drawing still running after this long stops where it is.
    static constexpr double kMaxDrawSeconds = 8;
    // How many times a file was opened in this process (each document read from its file).
    static int openCount();

    // Draws the page on a white ground, scaled to fit target and centred in it. False for a page out of range.
    // A page whose resources name a picture of more than kMaxPicturePixels is drawn as bare paper;
    // such a picture met anywhere else (inline in the content, in an annotation, a pattern, a form) is
    // left out. stop, when given, ends the drawing early from another thread. Any thread.
    bool render(cairo_t* cr, int page, const Rect& target, PdfDrawStop* stop = nullptr) const;
    // Whether the page is drawn as bare paper for a picture too large.
    bool picturesTooLarge(int page) const;
    std::vector<PdfLink> links(int page) const;
    // How many nodes of the page tree were read to find pages so far: a page is found down the tree,
    // reading its way there, never the whole tree.
    long pageTreeNodesRead() const;

    // Where a page of pageSize goes when fitted into box, keeping its proportions, centred.
    static Rect fitRect(Size pageSize, const Rect& box);

private:
    PdfFile(std::unique_ptr<PdfEngine> engine, std::string path);
    std::unique_ptr<PdfEngine> engine_;
    std::string path_;
    int pageCount_ = 0;
};

}  // namespace platform
