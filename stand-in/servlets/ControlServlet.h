#pragma once

#include "stand-in/Server.h"

#include <string>

namespace standin {

// The stand-in's own endpoint for setting failures from outside the process (the program, scripts):
// "/standin/control" with m = "setFailure" (targetPath, targetM, mode, seconds, reason),
// "clearFailures", "release", "ignoreRange" (value 1 or 0), "clearLog", "setStoreVersion" (version: what
// the store lookup answers from then on).
class ControlServlet {
public:
    static void install(Server& server);

    // Applies a failure written "PATH[#M]=MODE[:ARG]" (ARG: seconds for delay, reason for refuse),
    // as given on the program's command line. False when the text is not of that form.
    static bool applyFailureRule(Server& server, const std::string& rule);
};

}  // namespace standin
