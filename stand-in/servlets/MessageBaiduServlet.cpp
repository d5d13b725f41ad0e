/*
 * Answers a push binding from the request alone: user and channel must both be present, and they
 * are echoed back with the device type, which may be empty.
 */
#include "stand-in/servlets/MessageBaiduServlet.h"

#include "stand-in/servlets/Paths.h"

namespace standin {

void MessageBaiduServlet::install(Server& server) {
    server.handle(paths::kMessageBaidu, "BindBaiduUserID", [](const Request& request) {
        if (request.param("YunUserID").empty() || request.param("ChannelID").empty())
            return Reply::failure("缺少推送用户");
        return Reply::success({{"YunUserID", request.param("YunUserID")},
                               {"ChannelID", request.param("ChannelID")},
                               {"DeviceType", request.param("DeviceType")}});
    });
}

}  // namespace standin
