/*
 * Resolves an attachment id to the address of its PDF, and checks requests to have a full text
 * mailed. Download addresses come from the sample texts first and the catalog second. The mail
 * request is answered from its parameters and the catalog alone: the handler itself stores and
 * sends nothing.
 */
#include "stand-in/servlets/FullTextServlet.h"

#include "stand-in/SampleFullTexts.h"
#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/Paths.h"

namespace standin {

void FullTextServlet::install(Server& server, std::shared_ptr<const Catalog> catalog,
                              const std::shared_ptr<UserAccounts>& accounts) {
    const std::string base = server.baseUrl();
    const std::filesystem::path data = server.files().root();

    server.handle(paths::kLiterature, "DownloadPDF", [catalog, base, data, accounts](const Request& request) {
        // The key is checked before the attachment, so a refused caller does not learn whether the
        // id exists.
        if (auto refusal = accountrules::refusedUnknownKey(*accounts, request.param("sessionKey"))) return *refusal;
        const std::string attachId = request.param("attachId");
        if (const auto* sample = SampleFullTexts::find(attachId)) {
            // The file is ensured before its address goes out, since the client fetches that
            // address next.
            if (!SampleFullTexts::ensure(data, *sample, base)) return Reply::text("cannot write", 500);
            return Reply::success(base + "/" + sample->relativePath);
        }
        const auto attach = catalog->attachment(attachId);
        // The object test must come first, because value() throws on JSON that is not an object.
        if (!attach.is_object() || attach.value("attachtype", "") != "pdf") return Reply::failure("全文不存在");
        return Reply::success(attach.value("attachpath", ""));
    });

    server.handle(paths::kMessagePush, "RecoursePDF", [catalog](const Request& request) {
        const std::string key = request.param("sessionKey");
        // The text "null" is treated like a missing key.
        if (key.empty() || key == "null") return Reply::failure("请先登录");
        const std::string receiver = request.param("receiverEmail");
        const auto at = receiver.find('@');
        // "a@b" passes with the sign at position 1; "@b" and "a@" are refused.
        if (at == std::string::npos || at == 0 || at + 1 >= receiver.size()) return Reply::failure("邮箱格式不正确");
        const std::string uid = request.param("uid");
        for (const auto& article : catalog->articles()) {
            if (article.value("itemUID", "") == uid) return Reply::success("ok");
        }
        return Reply::failure("文献不存在");
    });
}

}  // namespace standin
