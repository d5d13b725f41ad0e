#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"

namespace paperlark {

// Where a user's full texts live: Documents/MyDownload/<user id>/<attachment id>.pdf, with the
// download in progress beside it as "<...>.pdf.temp". The user id must be a whole number and the
// attachment id becomes one safe file name, so neither can lead outside the user's folder.
namespace FullTextFiles {

// userID: the logged-in user's id as the page's session has it (none while nobody is logged in).
// The user's folder, or nothing when the id is none or not usable.
std::optional<std::string> userFolder(const std::optional<std::string>& userID);
// The ".pdf" path of the user for the attachment (nothing without a user id).
std::optional<std::string> TheUsetPDFPath(const std::optional<std::string>& userID, const std::string& attachId);
bool isHaveDownPDFWithID(const std::optional<std::string>& userID, const std::string& attachId);
// The same path, with the two folders made.
std::optional<std::string> downloadPathWithID(const std::optional<std::string>& userID, const std::string& attachId);
// An attachment entry's id as text (numbers and texts alike).
std::string attachmentId(const platform::Json& entry);
// Ids compared as whole numbers, as labels and entries may carry either form.
bool sameId(const std::string& a, const std::string& b);

// What a finished download left at path: true when it opens as a PDF. Otherwise the file is deleted,
// and the reason of a JSON error reply in it comes back in `reason`.
bool checkFinishedFile(const std::string& path, std::string& reason);

// The full-text button looks. Preparing: from the tap until the first progress report (the address
// request and the download's start), greyed: "准备中…" in grey on white with a grey border.
enum class Look { Download, Open, Several, Progress, Preparing };
constexpr const char* kPreparingTitle = "准备中…";
constexpr const char* kPreparingColor = "#AAAAAA";
void applyLook(platform::Button& button, Look look, double fraction = 0, int count = 0);
// The title of a progress fraction: 0.372 -> "37%".
std::string progressTitle(double fraction);

}  // namespace FullTextFiles
}  // namespace paperlark
