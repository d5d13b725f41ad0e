#pragma once

#include "stand-in/Server.h"

namespace standin {

// The message servlet's crash report: "UpdateErrorLog" takes the log text in "errorMsg" and answers
// success (a report without text is refused); the text stays in the request log for tests to read.
class MessageServlet {
public:
    static void install(Server& server);
};

}  // namespace standin
