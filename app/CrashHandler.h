#pragma once

#include <cstddef>
#include <exception>
#include <string>

#include "core/data/CrashLog.h"

namespace paperlark {

// The handler of exceptions that escape every other handler: appends the crash to the crash log and,
// when the network is reachable, sends the log to the message servlet ("UpdateErrorLog") without
// waiting. It uses only the login key already stored: no registration runs on a crashing thread.
// The report is kept until the servlet accepts it: a crash marks the log unsent, and the next launch
// sends it again until an accepting reply clears the mark. What is sent is the newest part of the log
// that fits in a request's query.
class CrashHandler {
public:
    // The escaped log text a report carries at most (servers take about 8 KiB in a request line).
    static constexpr std::size_t kMaxReportBytes = 6000;

    static void handleUncaughtException(const CrashLog::Exception& exception);

    // Installs the handler as the process's terminate handler (start-up); uninstall() puts the earlier
    // one back (normal termination).
    static void install();
    static void uninstall();

    // Sends the log again when an earlier report was never accepted (launch, when online).
    static void sendPendingReport();
    static bool hasPendingReport();
    // The errorMsg value for a log: its newest part (from an entry's start where one is in reach),
    // percent-encoded, at most kMaxReportBytes.
    static std::string reportText(const std::string& logText);

    // The exception in flight, described for the log; a name of "unknown" when there is none.
    static CrashLog::Exception describe(const std::exception_ptr& exception);

private:
    static void sendReport(const std::string& logText);
};

}  // namespace paperlark
