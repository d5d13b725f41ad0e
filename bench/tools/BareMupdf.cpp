#include "bench/tools/BareMupdf.h"

#include <mupdf/fitz.h>

namespace benchmupdf {

struct Document {
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    fz_pixmap* pixmap = nullptr;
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

void close(Document* document) {
    if (!document) return;
    fz_drop_pixmap(document->ctx, document->pixmap);
    fz_drop_document(document->ctx, document->doc);
    fz_drop_context(document->ctx);
    delete document;
}

bool draw(Document* d, int number, int w, int h) {
    fz_context* ctx = d->ctx;
    fz_page* page = nullptr;
    fz_device* device = nullptr;
    bool drawn = false;
    fz_var(page);
    fz_var(device);
    fz_var(drawn);
    fz_try(ctx) {
        page = fz_load_page(ctx, d->doc, number - 1);
        const fz_rect box = fz_bound_page(ctx, page);
        const fz_matrix ctm =
            fz_pre_translate(fz_scale(float(w) / (box.x1 - box.x0), float(h) / (box.y1 - box.y0)), -box.x0, -box.y0);
        if (!d->pixmap || fz_pixmap_width(ctx, d->pixmap) != w || fz_pixmap_height(ctx, d->pixmap) != h) {
            fz_drop_pixmap(ctx, d->pixmap);
            d->pixmap = nullptr;
            d->pixmap = fz_new_pixmap(ctx, fz_device_rgb(ctx), w, h, nullptr, 0);
        }
        fz_clear_pixmap_with_value(ctx, d->pixmap, 255);
        device = fz_new_draw_device(ctx, fz_identity, d->pixmap);
        fz_run_page(ctx, page, device, ctm, nullptr);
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

}  // namespace benchmupdf
