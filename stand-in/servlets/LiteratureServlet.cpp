/*
 * Looks up an attachment by id and answers its stored path, or an empty text if it has none.
 */
#include "stand-in/servlets/LiteratureServlet.h"

#include "stand-in/servlets/Paths.h"

namespace standin {

void LiteratureServlet::install(Server& server, std::shared_ptr<const Catalog> catalog) {
    const std::string path = paths::kLiterature;

    // The address of a full text, by attachment id.
    server.handle(path, "DownloadPDF", [catalog](const Request& request) {
        const auto attach = catalog->attachment(request.param("attachId"));
        // The object test must come first: value() throws on null or any other non-object.
        if (!attach.is_object() || attach.value("attachtype", "") != "pdf") return Reply::failure("全文不存在");
        return Reply::success(attach.value("attachpath", ""));
    });
}

}  // namespace standin
