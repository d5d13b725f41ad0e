/*
 * Opens a document in a MuPDF context of its own and draws its pages into one RGB pixmap held in
 * the handle. Both drawing calls end in drawPage, which runs either the freshly loaded page or a
 * display list kept from an earlier call. MuPDF reports errors by longjmp, so the calls that can
 * throw sit inside fz_try and come out as null, 0 or false.
 */
#include "bench/tools/BareMupdf.h"

#include <mupdf/fitz.h>

namespace benchmupdf {

struct Document {
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    fz_pixmap* pixmap = nullptr;
    fz_display_list* list = nullptr;
    // The 1-based page that list was made from; it means something only while list is set.
    int listPage = 0;
};

Document* open(const char* path) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx) return nullptr;
    fz_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx) {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, path);
    }
    fz_catch(ctx) {
        fz_drop_context(ctx);
        return nullptr;
    }
    return new Document{ctx, doc, nullptr};
}

// The context goes last because the other drops need it; those not made yet are null, which
// MuPDF's drops accept.
void close(Document* document) {
    if (!document) return;
    fz_drop_pixmap(document->ctx, document->pixmap);
    fz_drop_display_list(document->ctx, document->list);
    fz_drop_document(document->ctx, document->doc);
    fz_drop_context(document->ctx);
    delete document;
}

int pageCount(Document* document) {
    int count = 0;
    fz_var(count);
    fz_try(document->ctx) count = fz_count_pages(document->ctx, document->doc);
    fz_catch(document->ctx) count = 0;
    return count;
}

namespace {

bool drawPage(Document* d, int number, int w, int h, bool keep) {
    fz_context* ctx = d->ctx;
    fz_page* page = nullptr;
    fz_device* device = nullptr;
    bool drawn = false;
    // Without fz_var, values assigned inside fz_try could be lost after a longjmp, and the cleanup
    // would miss the page or device.
    fz_var(page);
    fz_var(device);
    fz_var(drawn);
    fz_try(ctx) {
        if (keep && d->list && d->listPage != number) {
            fz_drop_display_list(ctx, d->list);
            d->list = nullptr;
        }
        // A kept list for this page makes loading it unnecessary, so page stays null.
        if (!d->list || !keep) page = fz_load_page(ctx, d->doc, number - 1);
        if (keep && !d->list) {
            d->list = fz_new_display_list_from_page(ctx, page);
            d->listPage = number;
        }
        const fz_rect box = keep ? fz_bound_display_list(ctx, d->list) : fz_bound_page(ctx, page);
        // The translation applies first, bringing the box's corner to the origin: with x from 10
        // to 110 and w = 200 the scale is 2, so 10 lands on 0 and 110 on 200. The axes scale
        // separately, so proportions can change.
        const fz_matrix ctm =
            fz_pre_translate(fz_scale(float(w) / (box.x1 - box.x0), float(h) / (box.y1 - box.y0)), -box.x0, -box.y0);
        if (!d->pixmap || fz_pixmap_width(ctx, d->pixmap) != w || fz_pixmap_height(ctx, d->pixmap) != h) {
            fz_drop_pixmap(ctx, d->pixmap);
            // Cleared first because fz_new_pixmap can throw, and close would then drop the old
            // pixmap a second time.
            d->pixmap = nullptr;
            d->pixmap = fz_new_pixmap(ctx, fz_device_rgb(ctx), w, h, nullptr, 0);
        }
        fz_clear_pixmap_with_value(ctx, d->pixmap, 255);
        device = fz_new_draw_device(ctx, fz_identity, d->pixmap);
        if (keep)
            fz_run_display_list(ctx, d->list, device, ctm, fz_infinite_rect, nullptr);
        else
            fz_run_page(ctx, page, device, ctm, nullptr);
        // Closing finishes the device's pending work and can throw too, so drawn is set only after
        // it.
        fz_close_device(ctx, device);
        drawn = true;
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) drawn = false;
    return drawn;
}

}  // namespace

bool draw(Document* d, int number, int w, int h) {
    return drawPage(d, number, w, h, false);
}

bool drawKept(Document* d, int number, int w, int h) {
    return drawPage(d, number, w, h, true);
}

}  // namespace benchmupdf
