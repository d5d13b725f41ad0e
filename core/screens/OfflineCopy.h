#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// A list screen's offline copy: the list of that name on the list store's offline-copy shelf (so a name
// made of a journal's title never names another list) holding one dictionary
// {"date": day text, "data": the rows shown, "num": the reply's row total}. The day text is today's
// year, month and day as "%04d%02d%02d" ("20261204").
class OfflineCopy {
public:
    static std::string today();
    // The stored dictionary, or null when there is none (missing, damaged, or not that shape).
    static platform::Json read(const std::string& name);
    static bool isFromToday(const platform::Json& copy);
    // The copy's rows (an empty list when none) and its total (0 when missing).
    static platform::Json rows(const platform::Json& copy);
    static long long total(const platform::Json& copy);
    // Writes the copy dated today; num left out when the reply had none.
    static bool write(const std::string& name, const platform::Json& rows, std::optional<long long> num);
};

}  // namespace paperlark
