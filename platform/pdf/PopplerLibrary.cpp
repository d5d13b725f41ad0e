// The poppler functions the PDF files use, loaded from the library at their first call: a start that
// never opens a PDF never loads poppler and the libraries behind it. Without the library a document
// does not open (a null document and an error, as for an unreadable file) and nothing else is reached.
#include <glib.h>
#include <poppler.h>

#include "platform/foundation/LazyLibrary.h"

namespace {

void* findSymbol(const char* name) {
    static void* const library = platform::LazyLibrary::open({"libpoppler-glib.so.8", "libpoppler-glib.so"});
    return platform::LazyLibrary::symbol({library}, name);
}

}  // namespace

#define PAPERLARK_POPPLER_FORWARD(result, name, parameters, arguments, failed) \
    PAPERLARK_FORWARD(findSymbol, result, name, parameters, arguments, failed)
#define PAPERLARK_POPPLER_FORWARD_VOID(name, parameters, arguments) \
    PAPERLARK_FORWARD_VOID(findSymbol, name, parameters, arguments)

extern "C" PopplerDocument* poppler_document_new_from_file(const char* uri, const char* password, GError** error) {
    static auto* const real =
        reinterpret_cast<decltype(&poppler_document_new_from_file)>(findSymbol("poppler_document_new_from_file"));
    if (!real) {
        g_set_error_literal(error, G_FILE_ERROR, G_FILE_ERROR_NOSYS, "the PDF library cannot be loaded");
        return nullptr;
    }
    return real(uri, password, error);
}

PAPERLARK_POPPLER_FORWARD(int, poppler_document_get_n_pages, (PopplerDocument * document), (document), 0)
PAPERLARK_POPPLER_FORWARD(PopplerPage*, poppler_document_get_page, (PopplerDocument * document, int index),
                          (document, index), nullptr)
PAPERLARK_POPPLER_FORWARD(PopplerDest*, poppler_document_find_dest, (PopplerDocument * document, const gchar* name),
                          (document, name), nullptr)
PAPERLARK_POPPLER_FORWARD_VOID(poppler_dest_free, (PopplerDest * dest), (dest))
PAPERLARK_POPPLER_FORWARD_VOID(poppler_page_get_size, (PopplerPage * page, double* width, double* height),
                               (page, width, height))
PAPERLARK_POPPLER_FORWARD_VOID(poppler_page_render, (PopplerPage * page, cairo_t* cairo), (page, cairo))
PAPERLARK_POPPLER_FORWARD(GList*, poppler_page_get_link_mapping, (PopplerPage * page), (page), nullptr)
PAPERLARK_POPPLER_FORWARD_VOID(poppler_page_free_link_mapping, (GList * list), (list))
PAPERLARK_POPPLER_FORWARD(GList*, poppler_page_get_image_mapping, (PopplerPage * page), (page), nullptr)
PAPERLARK_POPPLER_FORWARD_VOID(poppler_page_free_image_mapping, (GList * list), (list))
