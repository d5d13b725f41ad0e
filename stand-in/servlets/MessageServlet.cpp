/*
 * Answers "ok" to a report with text and a failure to an empty one, keeping no state itself.
 */
#include "stand-in/servlets/MessageServlet.h"

#include "stand-in/servlets/Paths.h"

namespace standin {

void MessageServlet::install(Server& server) {
    server.handle(paths::kMessagePush, "UpdateErrorLog", [](const Request& request) {
        if (request.param("errorMsg").empty()) return Reply::failure("日志为空");
        return Reply::success("ok");
    });
}

}  // namespace standin
