// The MuPDF library behind PdfFile. Each document has its own library context, whose allocations are
// counted against a byte budget: a picture (inline, in an annotation, a pattern, anywhere) that would
// take the document past it is not decoded, and the page shows without it. Reading the document is one
// thread at a time and short: a page's content is parsed into a display list under the document's lock,
// and the list is drawn outside it, in a context of the drawing thread's own, so the views' drawing,
// their drawing ahead and the thumbnails run side by side. The last few pages' lists are kept once a
// page is drawn a second time: drawing it again (a zoom, a preview) reads and inflates nothing. The
// library decodes a picture at about the size it is shown at, and keeps decoded pictures in a store of
// fixed size.
#include <cairo.h>
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/pdf/PdfEngine.h"

namespace platform {

namespace {

constexpr std::size_t kStoreBytes = PdfFile::kStoreBytes;  // decoded pictures, fonts and the like
constexpr std::size_t kKeptPages = 8;                      // display lists kept
constexpr double kMaxFallbackPixels = 16.0 * 1024 * 1024;
constexpr int kMaxFormDepth = 8;

// A page tree deeper than this is taken as damaged.
constexpr int kMaxTreeDepth = 64;
constexpr int kSizesAround = 3;  // pages on each side of a drawn one whose sizes are read with it

void quietly(void*, const char*) {}

// The library's locks, shared by every document's contexts.
std::mutex libraryLocks[FZ_LOCK_MAX];
void lockLibrary(void*, int lock) {
    libraryLocks[lock].lock();
}
void unlockLibrary(void*, int lock) {
    libraryLocks[lock].unlock();
}
const fz_locks_context kLocks = {nullptr, lockLibrary, unlockLibrary};

// A document's allocations, counted: one that would take them past the budget fails (the library
// then empties its store of kept pictures and tries again, or gives up on that object). Large blocks
// (a transparency group's bitmap, decoded pictures, a page's display list) are mapped on their own, so
// that they go back to the system rather than staying in the drawing threads' heaps after each page;
// the last few freed are kept for the next ones (fresh memory costs a fault every page of it).
constexpr std::size_t kHeader = 16;  // the size asked and the mapping's size (0: from the heap); keeps the alignment
constexpr std::size_t kMapFrom = std::size_t(256) << 10;
constexpr std::size_t kKeptBlockBytes = std::size_t(12) << 20;

struct Budget {
    std::atomic<std::size_t> used{0};
    std::size_t limit = PdfFile::kMaxEngineBytes;
};

// Mappings freed, kept for the next large blocks of any document (a file opened again reuses them).
struct FreeBlocks {
    std::mutex mutex;
    std::vector<std::pair<unsigned char*, std::size_t>> blocks;  // with their sizes
    std::size_t bytes = 0;
};
FreeBlocks& freeBlocks() {
    static auto* kept = new FreeBlocks;  // outlives the documents closed at exit
    return *kept;
}

bool take(Budget& budget, std::size_t bytes) {
    if (budget.used.fetch_add(bytes) + bytes <= budget.limit) return true;
    budget.used.fetch_sub(bytes);
    return false;
}

unsigned char* allocateBlock(std::size_t size) {
    unsigned char* block = nullptr;
    std::size_t mapped = 0;
    if (size >= kMapFrom) {
        // A kept mapping of about the size (a page's group bitmap comes back at the same size), else a new one.
        {
            auto& kept = freeBlocks();
            std::lock_guard lock(kept.mutex);
            for (auto it = kept.blocks.begin(); it != kept.blocks.end(); ++it) {
                if (it->second < size + kHeader || it->second > (size + kHeader) * 5 / 4) continue;
                block = it->first;
                mapped = it->second;
                kept.bytes -= mapped;
                kept.blocks.erase(it);
                break;
            }
        }
        if (!block) {
            mapped = size + kHeader;
            void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            block = at == MAP_FAILED ? nullptr : static_cast<unsigned char*>(at);
        }
    } else {
        block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    }
    if (!block) return nullptr;
    reinterpret_cast<std::size_t*>(block)[0] = size;
    reinterpret_cast<std::size_t*>(block)[1] = mapped;
    return block + kHeader;
}

void releaseBlock(unsigned char* at) {
    unsigned char* block = at - kHeader;
    const std::size_t mapped = reinterpret_cast<std::size_t*>(block)[1];
    if (!mapped) return std::free(block);
    {
        auto& kept = freeBlocks();
        std::lock_guard lock(kept.mutex);
        if (kept.bytes + mapped <= kKeptBlockBytes) {
            kept.blocks.emplace_back(block, mapped);
            kept.bytes += mapped;
            return;
        }
    }
    munmap(block, mapped);
}

std::size_t blockSize(const void* at) {
    return reinterpret_cast<const std::size_t*>(static_cast<const unsigned char*>(at) - kHeader)[0];
}

bool blockMapped(const void* at) {
    return reinterpret_cast<const std::size_t*>(static_cast<const unsigned char*>(at) - kHeader)[1] != 0;
}

void* budgetMalloc(void* user, std::size_t size) {
    auto& budget = *static_cast<Budget*>(user);
    if (!take(budget, size)) return nullptr;
    unsigned char* at = allocateBlock(size);
    if (!at) budget.used.fetch_sub(size);
    return at;
}

void budgetFree(void* user, void* at) {
    if (!at) return;
    auto& budget = *static_cast<Budget*>(user);
    budget.used.fetch_sub(blockSize(at));
    releaseBlock(static_cast<unsigned char*>(at));
}

void* budgetRealloc(void* user, void* at, std::size_t size) {
    if (!at) return budgetMalloc(user, size);
    auto& budget = *static_cast<Budget*>(user);
    const std::size_t old = blockSize(at);
    if (size > old && !take(budget, size - old)) return nullptr;
    unsigned char* moved = nullptr;
    if (!blockMapped(at) && size < kMapFrom) {
        auto* block =
            static_cast<unsigned char*>(std::realloc(static_cast<unsigned char*>(at) - kHeader, size + kHeader));
        if (block) {
            reinterpret_cast<std::size_t*>(block)[0] = size;
            moved = block + kHeader;
        }
    } else if (auto* fresh = allocateBlock(size)) {
        std::memcpy(fresh, at, std::min(old, size));
        releaseBlock(static_cast<unsigned char*>(at));
        moved = fresh;
    }
    if (!moved) {
        if (size > old) budget.used.fetch_sub(size - old);
        return nullptr;
    }
    if (size < old) budget.used.fetch_sub(old - size);
    return moved;
}

// Our pixmaps are BGR, cairo's layout. A transparency group in plain device RGB (the page group most
// producers write) would have the draw device blend it in an RGB bitmap of its own and convert the
// whole of it to BGR when the group ends; the same colours in BGR order blend the same, so such a group
// is opened in BGR and needs no conversion. A page naming its own RGB space (DefaultRGB) keeps the
// library's way. The draw device's own entry points are the same for every draw device.
using BeginGroup = void (*)(fz_context*, fz_device*, fz_rect, fz_colorspace*, int, int, int, float);
using SetDefaults = void (*)(fz_context*, fz_device*, fz_default_colorspaces*);
using FillImage = void (*)(fz_context*, fz_device*, fz_image*, fz_matrix, float, fz_color_params);
using FillImageMask = void (*)(fz_context*, fz_device*, fz_image*, fz_matrix, fz_colorspace*, const float*, float,
                               fz_color_params);
BeginGroup drawBeginGroup = nullptr;
SetDefaults drawSetDefaults = nullptr;
FillImage drawFillImage = nullptr;
FillImageMask drawFillImageMask = nullptr;
thread_local bool pageNamesItsRgb = false;

// A picture beyond the pixel bound is left out wherever it is met (inline in the content, in an
// annotation, a pattern's cell, a form): decoding it would cost gigabytes and seconds.
bool tooLarge(const fz_image* image) {
    return image && double(image->w) * double(image->h) > PdfFile::kMaxPicturePixels;
}

void fillImageBounded(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm, float alpha,
                      fz_color_params params) {
    if (!tooLarge(image)) drawFillImage(ctx, device, image, ctm, alpha, params);
}

void fillImageMaskBounded(fz_context* ctx, fz_device* device, fz_image* image, fz_matrix ctm, fz_colorspace* space,
                          const float* color, float alpha, fz_color_params params) {
    if (!tooLarge(image)) drawFillImageMask(ctx, device, image, ctm, space, color, alpha, params);
}

void setDefaultsNoting(fz_context* ctx, fz_device* device, fz_default_colorspaces* defaults) {
    pageNamesItsRgb = defaults && fz_default_rgb(ctx, defaults) != fz_device_rgb(ctx);
    drawSetDefaults(ctx, device, defaults);
}

void beginGroupInBgr(fz_context* ctx, fz_device* device, fz_rect area, fz_colorspace* space, int isolated, int knockout,
                     int blendmode, float alpha) {
    if (space == fz_device_rgb(ctx) && !pageNamesItsRgb) space = fz_device_bgr(ctx);
    drawBeginGroup(ctx, device, area, space, isolated, knockout, blendmode, alpha);
}

// A draw device onto a BGR pixmap that opens device-RGB groups in BGR and leaves out pictures beyond
// the bound.
fz_device* newBgrDrawDevice(fz_context* ctx, fz_pixmap* pixmap) {
    fz_device* device = fz_new_draw_device(ctx, fz_identity, pixmap);
    static const bool hooked = [device] {
        drawBeginGroup = device->begin_group;
        drawSetDefaults = device->set_default_colorspaces;
        drawFillImage = device->fill_image;
        drawFillImageMask = device->fill_image_mask;
        return drawBeginGroup && drawSetDefaults && drawFillImage && drawFillImageMask;
    }();
    if (hooked && device->begin_group == drawBeginGroup && device->set_default_colorspaces == drawSetDefaults) {
        pageNamesItsRgb = false;
        device->begin_group = beginGroupInBgr;
        device->set_default_colorspaces = setDefaultsNoting;
    }
    if (hooked && device->fill_image == drawFillImage && device->fill_image_mask == drawFillImageMask) {
        device->fill_image = fillImageBounded;
        device->fill_image_mask = fillImageMaskBounded;
    }
    return device;
}

// A bare "www." or "ftp." address as a reader opens it.
std::string withScheme(std::string uri) {
    if (uri.rfind("www.", 0) == 0) return "http://" + uri;
    if (uri.rfind("ftp.", 0) == 0) return "ftp://" + uri;
    return uri;
}

class MupdfEngine final : public PdfEngine {
public:
    MupdfEngine(fz_context* ctx, pdf_document* document, std::unique_ptr<Budget> budget)
        : ctx_(ctx), document_(document), budget_(std::move(budget)) {
        int count = 0;
        fz_var(count);
        fz_try(ctx_) count = fz_count_pages(ctx_, doc());
        fz_catch(ctx_) count = 0;
        pageCount_ = std::max(0, count);
        // Nothing is read per page here, nor later: a page's size is read when it is first asked for and
        // each page is found down the tree, so that opening and the first drawing take the same time at
        // any length.
    }
    ~MupdfEngine() override {
        for (auto& kept : lists_) fz_drop_display_list(ctx_, kept.list);
        fz_drop_document(ctx_, doc());
        fz_drop_context(ctx_);
    }
    MupdfEngine(const MupdfEngine&) = delete;
    MupdfEngine& operator=(const MupdfEngine&) = delete;

    int pageCount() const override { return pageCount_; }
    long pageTreeNodesRead() const override { return nodesRead_.load(); }

    Size pageSize(int page) override {
        const fz_rect box = bounds(page);
        if (fz_is_empty_rect(box)) return {};  // a page the file lacks
        return {box.x1 - box.x0, box.y1 - box.y0};
    }

    void draw(cairo_t* cr, int page, const Rect& fit, PdfDrawStop& stop) override {
        const fz_rect box = bounds(page);
        if (fz_is_empty_rect(box)) return;
        fz_display_list* list = nullptr;
        fz_context* ctx = nullptr;
        {
            std::lock_guard lock(mutex_);
            list = displayList(page, stop);
            if (list) ctx = fz_clone_context(ctx_);
            if (list && !ctx) fz_drop_display_list(ctx_, list);
        }
        if (!ctx) return;
        drawList(ctx, cr, list, box, fit, stop);
        fz_drop_display_list(ctx, list);
        fz_drop_context(ctx);
    }

    bool pageHasPictureLargerThan(int page, double pixels) override {
        std::lock_guard lock(mutex_);
        auto known = largePicture_.find(page);
        if (known == largePicture_.end() || known->second.first != pixels)
            known = largePicture_.insert_or_assign(page, std::make_pair(pixels, holdsLargePicture(page, pixels))).first;
        return known->second.second;
    }

    std::vector<PdfLink> links(int page) override {
        std::lock_guard lock(mutex_);
        std::vector<PdfLink> out;
        pdf_page* loaded = nullptr;
        fz_var(loaded);
        fz_try(ctx_) {
            loaded = pdf_load_page(ctx_, document_, page - 1);
            readLinks(loaded, out);
        }
        fz_always(ctx_) fz_drop_page(ctx_, reinterpret_cast<fz_page*>(loaded));
        fz_catch(ctx_) {}
        return out;
    }

private:
    struct Kept {
        int page;
        fz_display_list* list;
    };

    fz_document* doc() const { return reinterpret_cast<fz_document*>(document_); }

    // The page's box as its page object gives it; empty when it cannot be read. Under the lock.
    fz_rect boxFromTree(int index) {
        fz_rect box = fz_empty_rect;
        fz_var(box);
        fz_try(ctx_) {
            fz_rect media = fz_empty_rect;
            fz_matrix ctm = fz_identity;
            pdf_obj* object = lookDown(index);
            if (!object) fz_throw(ctx_, FZ_ERROR_GENERIC, "no such page");
            pdf_page_obj_transform(ctx_, object, &media, &ctm);
            box = fz_transform_rect(media, ctm);
        }
        fz_catch(ctx_) box = fz_empty_rect;
        return box;
    }

    // Draws a page's content list; runs outside the document's lock, in ctx of this thread's own.
    void drawList(fz_context* ctx, cairo_t* cr, fz_display_list* list, const fz_rect& box, const Rect& fit,
                  PdfDrawStop& stop) {
        const float kx = fit.size.width / (box.x1 - box.x0), ky = fit.size.height / (box.y1 - box.y0);
        const fz_matrix pageToUser = {kx, 0, 0, ky, fit.origin.x - box.x0 * kx, fit.origin.y - box.y0 * ky};
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        if (m.xy != 0 || m.yx != 0) return drawTurned(ctx, cr, list, box, fit, stop);
        double dsx = 1, dsy = 1, offx = 0, offy = 0;
        cairo_surface_t* target = cairo_get_target(cr);
        cairo_surface_get_device_scale(target, &dsx, &dsy);
        cairo_surface_get_device_offset(target, &offx, &offy);
        const fz_matrix userToDevice = {float(m.xx * dsx),       0, 0, float(m.yy * dsy), float(m.x0 * dsx + offx),
                                        float(m.y0 * dsy + offy)};
        const fz_matrix ctm = fz_concat(pageToUser, userToDevice);
        // Only what the clip lets through is drawn.
        double cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0;
        cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
        const fz_rect clip =
            fz_transform_rect(fz_make_rect(float(cx1), float(cy1), float(cx2), float(cy2)), userToDevice);
        const fz_irect area = fz_round_rect(fz_intersect_rect(clip, fz_transform_rect(box, ctm)));
        if (fz_is_empty_irect(area)) return;

        // Straight into an image surface's own pixels where nothing stands between (the clip is taken
        // as its extents); else into a bitmap laid over the target.
        const cairo_format_t format = cairo_image_surface_get_format(target);
        const bool direct = cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
                            (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24) &&
                            cairo_get_group_target(cr) == target && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER &&
                            dsx == 1 && dsy == 1 && offx == 0 && offy == 0 && area.x0 >= 0 && area.y0 >= 0 &&
                            area.x1 <= cairo_image_surface_get_width(target) &&
                            area.y1 <= cairo_image_surface_get_height(target);
        if (direct)
            drawIntoSurface(ctx, target, list, ctm, area, stop);
        else
            drawThroughBitmap(ctx, cr, list, ctm, area, dsx, dsy, offx, offy, stop);
    }

    // Whether the page's resources name a picture of more than pixels; read from the file.
    bool holdsLargePicture(int page, double pixels) {
        bool any = false;
        pdf_page* loaded = nullptr;
        fz_var(any);
        fz_var(loaded);
        fz_try(ctx_) {
            loaded = pdf_load_page(ctx_, document_, page - 1);
            int budget = 256;
            any = holdsPicture(pdf_page_resources(ctx_, loaded), pixels, 0, budget);
        }
        fz_always(ctx_) fz_drop_page(ctx_, reinterpret_cast<fz_page*>(loaded));
        fz_catch(ctx_) any = false;
        return any;
    }

    // The page's box, read once. The sizes of the pages around a drawn page are read with its drawing,
    // so that a viewer turning to them finds them without waiting on the document.
    fz_rect bounds(int page) {
        {
            std::lock_guard lock(sizesMutex_);
            if (auto known = sizes_.find(page); known != sizes_.end()) return known->second;
        }
        std::lock_guard lock(mutex_);
        return readBounds(page);
    }

    // Under the lock.
    fz_rect readBounds(int page) {
        {
            std::lock_guard lock(sizesMutex_);
            if (auto known = sizes_.find(page); known != sizes_.end()) return known->second;
        }
        fz_rect box = boxFromTree(page - 1);
        if (fz_is_empty_rect(box)) {
            fz_page* loaded = nullptr;
            fz_var(box);
            fz_var(loaded);
            fz_try(ctx_) {
                loaded = fz_load_page(ctx_, doc(), page - 1);
                box = fz_bound_page(ctx_, loaded);
            }
            fz_always(ctx_) fz_drop_page(ctx_, loaded);
            fz_catch(ctx_) box = fz_empty_rect;
        }
        std::lock_guard lock(sizesMutex_);
        sizes_.emplace(page, box);
        return box;
    }

    // The page object of a 0-based index, found as the library finds it: down the tree, skipping each
    // node whose count of pages lies before the index. A page is found by reading the nodes on its way
    // and their earlier siblings, never the whole tree, so the first page of any file is found at once.
    // A node met again on the way (a tree that loops) is passed over and the depth is bounded; null when
    // the tree does not hold the page. Under the lock.
    pdf_obj* lookDown(int index) {
        pdf_obj* found = nullptr;
        int left = index;  // pages to pass over
        fz_var(found);
        fz_var(left);
        // Outside the library's try: its failure jumps out without running destructors.
        std::vector<int> path;
        fz_try(ctx_) {
            pdf_obj* node = pdf_dict_getp(ctx_, pdf_trailer(ctx_, document_), "Root/Pages");
            path.push_back(pdf_to_num(ctx_, node));
            ++nodesRead_;
            while (node && !found && int(path.size()) <= kMaxTreeDepth) {
                pdf_obj* kids = pdf_dict_get(ctx_, node, PDF_NAME(Kids));
                const int n = pdf_array_len(ctx_, kids);
                pdf_obj* next = nullptr;
                for (int i = 0; i < n && !next && !found; ++i) {
                    pdf_obj* kid = pdf_array_get(ctx_, kids, i);
                    ++nodesRead_;
                    pdf_obj* grand = pdf_dict_get(ctx_, kid, PDF_NAME(Kids));
                    pdf_obj* type = pdf_dict_get(ctx_, kid, PDF_NAME(Type));
                    if (pdf_name_eq(ctx_, type, PDF_NAME(Pages)) || (!type && pdf_is_array(ctx_, grand))) {
                        const int number = pdf_to_num(ctx_, kid);
                        if (number > 0 && std::find(path.begin(), path.end(), number) != path.end()) continue;
                        const int count = pdf_dict_get_int(ctx_, kid, PDF_NAME(Count));
                        if (left < count) {
                            next = kid;
                            path.push_back(number);
                        } else {
                            left -= std::max(0, count);
                        }
                    } else if (pdf_is_dict(ctx_, kid)) {
                        if (left == 0) found = kid;
                        --left;
                    }
                }
                node = next;
            }
        }
        fz_catch(ctx_) found = nullptr;
        return found;
    }

    // With a page's drawing: the sizes of the pages around it. Under the lock.
    void readSizesAround(int page) {
        for (int near = std::max(1, page - kSizesAround); near <= std::min(pageCount_, page + kSizesAround); ++near)
            readBounds(near);
    }

    // The page's content as a display list, a reference of the caller's; null when it cannot be made.
    // A page drawn before keeps its list for the next drawing. A list cut short by stop is not kept.
    fz_display_list* displayList(int page, PdfDrawStop& stop) {
        for (auto it = lists_.begin(); it != lists_.end(); ++it) {
            if (it->page != page) continue;
            lists_.splice(lists_.begin(), lists_, it);
            return fz_keep_display_list(ctx_, it->list);
        }
        bool keep = true;
        if (std::find(drawnOnce_.begin(), drawnOnce_.end(), page) == drawnOnce_.end()) {
            drawnOnce_.push_front(page);
            if (drawnOnce_.size() > 4 * kKeptPages) drawnOnce_.pop_back();
            keep = false;
        }
        fz_display_list* list = nullptr;
        fz_page* loaded = nullptr;
        fz_device* device = nullptr;
        fz_cookie cookie{};
        fz_var(list);
        fz_var(loaded);
        fz_var(device);
        readSizesAround(page);
        stop.attach(&cookie.abort);
        fz_try(ctx_) {
            loaded = fz_load_page(ctx_, doc(), page - 1);
            list = fz_new_display_list(ctx_, fz_bound_page(ctx_, loaded));
            device = fz_new_list_device(ctx_, list);
            fz_run_page(ctx_, loaded, device, fz_identity, &cookie);
            fz_close_device(ctx_, device);
        }
        fz_always(ctx_) {
            fz_drop_device(ctx_, device);
            fz_drop_page(ctx_, loaded);
        }
        fz_catch(ctx_) {
            // What was read before the failure still shows.
        }
        stop.attach(nullptr);
        if (!list || !keep || stop.stopped()) return list;
        lists_.push_front({page, fz_keep_display_list(ctx_, list)});
        if (lists_.size() > kKeptPages) {
            fz_drop_display_list(ctx_, lists_.back().list);
            lists_.pop_back();
        }
        return list;
    }

    // Draws area (device pixels) of the page over what the image surface holds there. Its layout,
    // premultiplied BGRA, is the library's.
    void drawIntoSurface(fz_context* ctx, cairo_surface_t* target, fz_display_list* list, fz_matrix ctm, fz_irect area,
                         PdfDrawStop& stop) {
        cairo_surface_flush(target);
        const int stride = cairo_image_surface_get_stride(target);
        unsigned char* at =
            cairo_image_surface_get_data(target) + std::ptrdiff_t(area.y0) * stride + std::ptrdiff_t(area.x0) * 4;
        const int w = area.x1 - area.x0, h = area.y1 - area.y0;
        fz_pixmap* pixmap = nullptr;
        fz_var(pixmap);
        fz_try(ctx) {
            pixmap = fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), w, h, nullptr, 1, stride, at);
            pixmap->x = area.x0;
            pixmap->y = area.y0;
            run(ctx, list, pixmap, ctm, area, stop);
        }
        fz_always(ctx) fz_drop_pixmap(ctx, pixmap);
        fz_catch(ctx) {}
        cairo_surface_mark_dirty_rectangle(target, area.x0, area.y0, w, h);
    }

    // Draws area (device pixels) of the page into a bitmap of its own and lays that over the target.
    void drawThroughBitmap(fz_context* ctx, cairo_t* cr, fz_display_list* list, fz_matrix ctm, fz_irect area,
                           double dsx, double dsy, double offx, double offy, PdfDrawStop& stop) {
        fz_pixmap* pixmap = render(ctx, list, ctm, area, stop);
        if (!pixmap) return;
        paintPixmap(ctx, cr, pixmap, [&] {
            cairo_identity_matrix(cr);
            cairo_scale(cr, 1 / dsx, 1 / dsy);
            cairo_translate(cr, -offx, -offy);
        });
        fz_drop_pixmap(ctx, pixmap);
    }

    // A turned or slanted target: the whole page at the target's scale, then laid over it.
    void drawTurned(fz_context* ctx, cairo_t* cr, fz_display_list* list, const fz_rect& box, const Rect& fit,
                    PdfDrawStop& stop) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
        const double pixels = double(fit.size.width) * fit.size.height * scale * scale;
        if (pixels > kMaxFallbackPixels) scale *= std::sqrt(kMaxFallbackPixels / pixels);
        const float kx = float(fit.size.width / (box.x1 - box.x0) * scale);
        const float ky = float(fit.size.height / (box.y1 - box.y0) * scale);
        const fz_matrix ctm = {kx, 0, 0, ky, -box.x0 * kx, -box.y0 * ky};
        const fz_irect area = fz_round_rect(fz_transform_rect(box, ctm));
        if (fz_is_empty_irect(area)) return;
        fz_pixmap* pixmap = render(ctx, list, ctm, area, stop);
        if (!pixmap) return;
        paintPixmap(ctx, cr, pixmap, [&] {
            cairo_translate(cr, fit.origin.x, fit.origin.y);
            cairo_scale(cr, 1 / scale, 1 / scale);
        });
        fz_drop_pixmap(ctx, pixmap);
    }

    // Premultiplied BGRA on a clear ground: the same layout as a cairo ARGB32 image on this machine.
    fz_pixmap* render(fz_context* ctx, fz_display_list* list, fz_matrix ctm, fz_irect area, PdfDrawStop& stop) {
        fz_pixmap* pixmap = nullptr;
        fz_var(pixmap);
        fz_try(ctx) {
            pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_bgr(ctx), area, nullptr, 1);
            fz_clear_pixmap(ctx, pixmap);
            run(ctx, list, pixmap, ctm, area, stop);
        }
        fz_catch(ctx) {
            fz_drop_pixmap(ctx, pixmap);
            pixmap = nullptr;
        }
        return pixmap;
    }

    // Runs the page's content list onto pixmap until stop says so; throws as the library does.
    void run(fz_context* ctx, fz_display_list* list, fz_pixmap* pixmap, fz_matrix ctm, fz_irect area,
             PdfDrawStop& stop) {
        fz_device* device = nullptr;
        fz_cookie cookie{};
        fz_var(device);
        stop.attach(&cookie.abort);
        fz_try(ctx) {
            device = newBgrDrawDevice(ctx, pixmap);
            fz_run_display_list(ctx, list, device, ctm, fz_rect_from_irect(area), &cookie);
            fz_close_device(ctx, device);
        }
        fz_always(ctx) {
            stop.attach(nullptr);
            fz_drop_device(ctx, device);
        }
        fz_catch(ctx) fz_rethrow(ctx);
    }

    template <typename Place>
    void paintPixmap(fz_context* ctx, cairo_t* cr, fz_pixmap* pixmap, Place place) {
        const int w = fz_pixmap_width(ctx, pixmap), h = fz_pixmap_height(ctx, pixmap);
        const int stride = int(fz_pixmap_stride(ctx, pixmap));
        if (stride != cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, w)) return;
        cairo_surface_t* surface =
            cairo_image_surface_create_for_data(fz_pixmap_samples(ctx, pixmap), CAIRO_FORMAT_ARGB32, w, h, stride);
        cairo_save(cr);
        place();
        cairo_set_source_surface(cr, surface, fz_pixmap_x(ctx, pixmap), fz_pixmap_y(ctx, pixmap));
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
    }

    // Whether resources name a picture of more than pixels, in themselves or in the forms they name
    // (a bounded walk).
    bool holdsPicture(pdf_obj* resources, double pixels, int depth, int& budget) {
        if (!resources || depth > kMaxFormDepth) return false;
        pdf_obj* objects = pdf_dict_get(ctx_, resources, PDF_NAME(XObject));
        const int n = pdf_dict_len(ctx_, objects);
        for (int i = 0; i < n && budget > 0; ++i, --budget) {
            pdf_obj* object = pdf_dict_get_val(ctx_, objects, i);
            pdf_obj* subtype = pdf_dict_get(ctx_, object, PDF_NAME(Subtype));
            if (pdf_name_eq(ctx_, subtype, PDF_NAME(Image)) &&
                double(pdf_dict_get_int(ctx_, object, PDF_NAME(Width))) *
                        double(pdf_dict_get_int(ctx_, object, PDF_NAME(Height))) >
                    pixels)
                return true;
            if (pdf_name_eq(ctx_, subtype, PDF_NAME(Form)) &&
                holdsPicture(pdf_dict_get(ctx_, object, PDF_NAME(Resources)), pixels, depth + 1, budget))
                return true;
        }
        return false;
    }

    // Link annotations: an address as the file writes it, or the page a destination names. Kept out of
    // the caller's fz_try frame, whose locals a longjmp may clobber.
    [[gnu::noinline]] void readLinks(pdf_page* page, std::vector<PdfLink>& out) {
        fz_matrix toPage = fz_identity;
        pdf_page_transform(ctx_, page, nullptr, &toPage);
        pdf_obj* annots = pdf_dict_get(ctx_, page->obj, PDF_NAME(Annots));
        const int n = pdf_array_len(ctx_, annots);
        for (int i = 0; i < n; ++i) {
            pdf_obj* annot = pdf_array_get(ctx_, annots, i);
            if (!pdf_name_eq(ctx_, pdf_dict_get(ctx_, annot, PDF_NAME(Subtype)), PDF_NAME(Link))) continue;
            const fz_rect area = fz_transform_rect(pdf_dict_get_rect(ctx_, annot, PDF_NAME(Rect)), toPage);
            PdfLink link;
            link.area = {area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0};
            pdf_obj* dest = pdf_dict_get(ctx_, annot, PDF_NAME(Dest));
            if (pdf_obj* action = pdf_dict_get(ctx_, annot, PDF_NAME(A))) {
                pdf_obj* kind = pdf_dict_get(ctx_, action, PDF_NAME(S));
                if (pdf_name_eq(ctx_, kind, PDF_NAME(URI)))
                    link.uri = withScheme(pdf_dict_get_text_string(ctx_, action, PDF_NAME(URI)));
                else if (pdf_name_eq(ctx_, kind, PDF_NAME(GoTo)))
                    dest = pdf_dict_get(ctx_, action, PDF_NAME(D));
            }
            if (link.uri.empty() && dest) link.page = pageOf(dest);
            if (!link.uri.empty() || link.page > 0) out.push_back(std::move(link));
        }
    }

    // The 1-based page a destination leads to, 0 when none.
    int pageOf(pdf_obj* dest) {
        char* uri = nullptr;
        int page = 0;
        fz_var(uri);
        fz_var(page);
        fz_try(ctx_) {
            uri = pdf_parse_link_dest(ctx_, document_, dest);
            if (uri)
                page =
                    fz_page_number_from_location(ctx_, doc(), fz_resolve_link(ctx_, doc(), uri, nullptr, nullptr)) + 1;
        }
        fz_always(ctx_) fz_free(ctx_, uri);
        fz_catch(ctx_) page = 0;
        return page >= 1 && page <= pageCount_ ? page : 0;
    }

    // The document and what is kept of it: one thread at a time (the drawing itself runs outside).
    std::mutex mutex_;
    fz_context* ctx_;
    pdf_document* document_;
    std::unique_ptr<Budget> budget_;  // outlives the context
    int pageCount_ = 0;
    std::atomic<long> nodesRead_{0};  // page-tree nodes read to find pages
    // The page sizes read so far, by page: asking for a known one never waits on the document.
    std::mutex sizesMutex_;
    std::unordered_map<int, fz_rect> sizes_;
    std::unordered_map<int, std::pair<double, bool>> largePicture_;  // by page: the bound asked and the answer
    std::list<Kept> lists_;                                          // most recently drawn first
    std::list<int> drawnOnce_;                                       // pages drawn without a list, most recent first
};

}  // namespace

std::unique_ptr<PdfEngine> openMupdfEngine(const std::string& path, const std::string& password) {
    auto budget = std::make_unique<Budget>();
    const fz_alloc_context alloc = {budget.get(), budgetMalloc, budgetRealloc, budgetFree};
    fz_context* ctx = fz_new_context(&alloc, &kLocks, kStoreBytes);
    if (!ctx) return nullptr;
    // A damaged file is reported by the result, not on the terminal.
    fz_set_warning_callback(ctx, quietly, nullptr);
    fz_set_error_callback(ctx, quietly, nullptr);
    pdf_document* document = nullptr;
    bool open = false;
    fz_var(document);
    fz_var(open);
    fz_try(ctx) {
        document = pdf_open_document(ctx, path.c_str());
        fz_document* doc = reinterpret_cast<fz_document*>(document);
        open = !fz_needs_password(ctx, doc) || fz_authenticate_password(ctx, doc, password.c_str());
    }
    fz_catch(ctx) open = false;
    if (!open) {
        fz_drop_document(ctx, reinterpret_cast<fz_document*>(document));
        fz_drop_context(ctx);
        return nullptr;
    }
    return std::make_unique<MupdfEngine>(ctx, document, std::move(budget));
}

}  // namespace platform

// The module's one entry, looked up by name when the module is loaded (PdfFile.cpp); null as
// openMupdfEngine.
extern "C" __attribute__((visibility("default"))) platform::PdfEngine* platform_pdf_open_mupdf(
    const std::string& path, const std::string& password) {
    return platform::openMupdfEngine(path, password).release();
}
