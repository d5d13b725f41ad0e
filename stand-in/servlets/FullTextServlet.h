#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <memory>

namespace standin {

// Full texts: "DownloadPDF" on the literature servlet answers the address of an attachment's PDF
// (the catalog's, or one of the sample full texts, drawn when first asked for); "RecoursePDF" on
// the message servlet takes a request to mail an article's full text to an address. A key the accounts
// do not know is refused ("登录已失效，请重新登录"), as for every keyed method.
class FullTextServlet {
public:
    static void install(Server& server, std::shared_ptr<const Catalog> catalog,
                        const std::shared_ptr<UserAccounts>& accounts);
};

}  // namespace standin
