#pragma once

#include <exception>

#include "core/data/CrashLog.h"

namespace paperlark {

// The handler of exceptions that escape every other handler: appends the crash to the crash log and,
// when the network is reachable, sends the whole log to the message servlet ("UpdateErrorLog") without
// waiting. It uses only the login key already stored: no registration runs on a crashing thread.
class CrashHandler {
public:
    static void handleUncaughtException(const CrashLog::Exception& exception);

    // Installs the handler as the process's terminate handler (start-up); uninstall() puts the earlier
    // one back (normal termination).
    static void install();
    static void uninstall();

    // The exception in flight, described for the log; a name of "unknown" when there is none.
    static CrashLog::Exception describe(std::exception_ptr exception);

private:
    static void sendReport(const std::string& logText);
};

}  // namespace paperlark
