// The gdk-pixbuf functions the picture decoding uses, loaded from the library at their first call: the
// library and what it brings (GIO, GModule and the libraries beneath them) serve pictures in formats
// other than PNG and JPEG and the fitting of downloaded ones, never the first frame, so the program's
// start no longer loads them. Without the library every call fails as the library reports failure,
// which the decoding reports as a picture it cannot read.
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdarg>
#include <vector>

#include "platform/foundation/LazyLibrary.h"

namespace {

void* findSymbol(const char* name) {
    static void* const library = platform::LazyLibrary::open({"libgdk_pixbuf-2.0.so.0", "libgdk_pixbuf-2.0.so"});
    return platform::LazyLibrary::symbol({library}, name);
}

}  // namespace

#define PAPERLARK_PIXBUF_FORWARD(result, name, parameters, arguments, failed) \
    PAPERLARK_FORWARD(findSymbol, result, name, parameters, arguments, failed)

PAPERLARK_PIXBUF_FORWARD(GType, gdk_pixbuf_get_type, (void), (), G_TYPE_INVALID)
PAPERLARK_PIXBUF_FORWARD(GdkPixbufLoader*, gdk_pixbuf_loader_new, (void), (), nullptr)
PAPERLARK_FORWARD_VOID(findSymbol, gdk_pixbuf_loader_set_size, (GdkPixbufLoader * loader, int width, int height),
                       (loader, width, height))
PAPERLARK_PIXBUF_FORWARD(gboolean, gdk_pixbuf_loader_write,
                         (GdkPixbufLoader * loader, const guchar* bytes, gsize count, GError** error),
                         (loader, bytes, count, error), FALSE)
PAPERLARK_PIXBUF_FORWARD(gboolean, gdk_pixbuf_loader_close, (GdkPixbufLoader * loader, GError** error), (loader, error),
                         FALSE)
PAPERLARK_PIXBUF_FORWARD(GdkPixbuf*, gdk_pixbuf_loader_get_pixbuf, (GdkPixbufLoader * loader), (loader), nullptr)
PAPERLARK_PIXBUF_FORWARD(GdkPixbufFormat*, gdk_pixbuf_get_file_info, (const gchar* path, gint* width, gint* height),
                         (path, width, height), nullptr)
PAPERLARK_PIXBUF_FORWARD(int, gdk_pixbuf_get_width, (const GdkPixbuf* pixbuf), (pixbuf), -1)
PAPERLARK_PIXBUF_FORWARD(int, gdk_pixbuf_get_height, (const GdkPixbuf* pixbuf), (pixbuf), -1)
PAPERLARK_PIXBUF_FORWARD(int, gdk_pixbuf_get_rowstride, (const GdkPixbuf* pixbuf), (pixbuf), -1)
PAPERLARK_PIXBUF_FORWARD(int, gdk_pixbuf_get_n_channels, (const GdkPixbuf* pixbuf), (pixbuf), -1)
PAPERLARK_PIXBUF_FORWARD(int, gdk_pixbuf_get_bits_per_sample, (const GdkPixbuf* pixbuf), (pixbuf), -1)
PAPERLARK_PIXBUF_FORWARD(gboolean, gdk_pixbuf_get_has_alpha, (const GdkPixbuf* pixbuf), (pixbuf), FALSE)
PAPERLARK_PIXBUF_FORWARD(GdkColorspace, gdk_pixbuf_get_colorspace, (const GdkPixbuf* pixbuf), (pixbuf),
                         GDK_COLORSPACE_RGB)
PAPERLARK_PIXBUF_FORWARD(const guint8*, gdk_pixbuf_read_pixels, (const GdkPixbuf* pixbuf), (pixbuf), nullptr)
PAPERLARK_PIXBUF_FORWARD(GdkPixbuf*, gdk_pixbuf_add_alpha,
                         (const GdkPixbuf* pixbuf, gboolean substitute, guchar r, guchar g, guchar b),
                         (pixbuf, substitute, r, g, b), nullptr)
PAPERLARK_PIXBUF_FORWARD(GdkPixbuf*, gdk_pixbuf_scale_simple,
                         (const GdkPixbuf* pixbuf, int width, int height, GdkInterpType interpolation),
                         (pixbuf, width, height, interpolation), nullptr)

// The saving with its options given as a list of names and values ending in null: passed on as the
// two arrays the library's array form takes.
extern "C" gboolean gdk_pixbuf_save_to_buffer(GdkPixbuf* pixbuf, gchar** buffer, gsize* size, const char* type,
                                              GError** error, ...) {
    static auto* const real =
        reinterpret_cast<decltype(&gdk_pixbuf_save_to_bufferv)>(findSymbol("gdk_pixbuf_save_to_bufferv"));
    std::vector<char*> keys, values;
    va_list options;
    va_start(options, error);
    while (char* key = va_arg(options, char*)) {
        keys.push_back(key);
        values.push_back(va_arg(options, char*));
    }
    va_end(options);
    if (!real) return FALSE;
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return real(pixbuf, buffer, size, type, keys.data(), values.data(), error);
}
