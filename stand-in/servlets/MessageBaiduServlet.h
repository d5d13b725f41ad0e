#pragma once

#include "stand-in/Server.h"

namespace standin {

// The push-user binding: "BindBaiduUserID" records which push user and channel belong to the login
// key of the request (form-encoded body: sessionKey, YunUserID, ChannelID, DeviceType).
class MessageBaiduServlet {
public:
    static void install(Server& server);
};

}  // namespace standin
