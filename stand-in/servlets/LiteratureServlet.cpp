#include "stand-in/servlets/LiteratureServlet.h"

#include "stand-in/servlets/Paths.h"

#include <algorithm>

namespace standin {
namespace {

// A paged list answer: this page of `list` in "obj", the whole count in "numRows".
Reply pagedList(const Request& request, const nlohmann::json& list) {
    const long long pageIndex = std::max(0LL, request.intParam("pageIndex", 0));
    long long pageSize = request.intParam("pageSize", LiteratureServlet::kDefaultPageSize);
    if (pageSize <= 0) pageSize = LiteratureServlet::kDefaultPageSize;
    pageSize = std::min(pageSize, LiteratureServlet::kMaxPageSize);
    return Reply::success(Catalog::page(list, pageIndex, pageSize), static_cast<long long>(list.size()));
}

}  // namespace

void LiteratureServlet::install(Server& server, std::shared_ptr<const Catalog> catalog) {
    const std::string path = paths::kLiterature;

    // The home page's specialty feed.
    server.handle(path, "GetLiteratureByUserOrDeviceID",
                  [catalog](const Request& request) { return pagedList(request, catalog->articles()); });

    // The address of a full text, by attachment id.
    server.handle(path, "DownloadPDF", [catalog](const Request& request) {
        const auto attach = catalog->attachment(request.param("attachId"));
        if (!attach.is_object() || attach.value("attachtype", "") != "pdf") return Reply::failure("全文不存在");
        return Reply::success(attach.value("attachpath", ""));
    });
}

}  // namespace standin
