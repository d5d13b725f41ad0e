/*
 * Turns a user id and an attachment id into the path of that user's full text, checks what a
 * download left there, and dresses the full-text button. The path functions build on one another:
 * the folder comes from the user id, the file path from the folder, and the existence check and
 * the download path from the file path. An unusable id therefore yields nothing all the way up. No
 * state is kept here; the file system holds the only record of which texts a user has.
 */
#include "article/FullTextFiles.h"

#include <charconv>
#include <cstdio>

#include "core/data/Services.h"
#include "core/views/AlertView.h"
#include "core/views/ColorUtils.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/pdf/PdfDocument.h"

namespace paperlark::FullTextFiles {

using platform::Sandbox;

namespace {

// The whole text has to be the number: "12a", " 12", "+12", an empty text and a value too large
// for long long all give nothing, while "-3" and "007" are accepted.
std::optional<long long> wholeNumber(const std::string& text) {
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

// The folder name is written from the parsed number, not from the text, so "007" and "7" share the
// folder "7" and no separator or dot from the id can reach the path.
std::optional<std::string> userFolder(const std::optional<std::string>& userID) {
    if (!userID) return std::nullopt;
    auto number = wholeNumber(*userID);
    if (!number || *number < 0) return std::nullopt;
    return Sandbox::documents() + "/MyDownload/" + std::to_string(*number);
}

std::optional<std::string> TheUsetPDFPath(const std::optional<std::string>& userID, const std::string& attachId) {
    auto folder = userFolder(userID);
    if (!folder || attachId.empty()) return std::nullopt;
    return *folder + "/" + Sandbox::safeFileName(attachId + ".pdf");
}

bool isHaveDownPDFWithID(const std::optional<std::string>& userID, const std::string& attachId) {
    auto path = TheUsetPDFPath(userID, attachId);
    return path && Sandbox::fileExists(*path);
}

// The path is tested before the directory is made, so an empty attachment id leaves no folder
// behind. A folder that can't be made also gives nothing.
std::optional<std::string> downloadPathWithID(const std::optional<std::string>& userID, const std::string& attachId) {
    auto path = TheUsetPDFPath(userID, attachId);
    auto folder = userFolder(userID);
    if (!path || !folder || !Sandbox::ensureDirectory(*folder)) return std::nullopt;
    return path;
}

// A number with a fraction is cut, so 12.0 and 12.7 both become "12". A missing id, or one that is
// neither text nor number, gives an empty text, for which TheUsetPDFPath returns nothing.
std::string attachmentId(const platform::Json& entry) {
    if (!entry.is_object()) return {};
    auto it = entry.find("id");
    if (it == entry.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    if (it->is_number()) return std::to_string(static_cast<long long>(it->get<double>()));
    return {};
}

// "012" and "12" match as numbers. If either side is no whole number, the texts must be identical.
bool sameId(const std::string& a, const std::string& b) {
    auto x = wholeNumber(a), y = wholeNumber(b);
    if (x && y) return *x == *y;
    return a == b;
}

bool checkFinishedFile(const std::string& path, std::string& reason) {
    reason.clear();
    if (platform::PdfDocument::withDocumentFilePath(path)) return true;
    // A short reply in place of the file: the server's explanation, if it gives one.
    const auto size = Sandbox::fileSize(path).value_or(0);
    // Only replies below 65536 bytes are read into memory and parsed; a larger broken file is
    // deleted without a reason.
    if (size > 0 && size < std::uint64_t{64} * 1024) {
        // With exceptions switched off, text that isn't JSON yields a value that is no object, so
        // the reason just stays empty.
        auto reply = platform::Json::parse(Sandbox::readFile(path).value_or(""), nullptr, false);
        if (reply.is_object() && reply.contains("resultObj") && reply["resultObj"].is_object()) {
            const auto& result = reply["resultObj"];
            if (result.contains("result") && result.contains("reason") && result["reason"].is_string())
                reason = result["reason"].get<std::string>();
        }
    }
    // Deletion comes after the reply was read from this same file. Were the file kept,
    // isHaveDownPDFWithID would report it as a downloaded text.
    Sandbox::removePath(path);
    return false;
}

std::string progressTitle(double fraction) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", fraction * 100);
    return text;
}

// count matters only to Several (3 gives "PDF(3)") and fraction only to Progress. Progress changes
// nothing but the title, so the colours and border of the look before it stay.
void applyLook(platform::Button& button, Look look, double fraction, int count) {
    const auto red = colorWithHexString("#AE2C27");
    const auto white = colorWithHexString("#FFFFFF");
    switch (look) {
        case Look::Download:
        case Look::Several:
            button.setTitle(look == Look::Download ? "下载PDF" : "PDF(" + std::to_string(count) + ")",
                            platform::StateNormal);
            button.setTitleColor(red, platform::StateNormal);
            button.setBackgroundColor(white);
            button.layer()->setBorderWidth(1);
            button.layer()->setBorderColor(red);
            button.layer()->setCornerRadius(0);
            break;
        case Look::Open:
            button.setTitle("打开PDF", platform::StateNormal);
            button.setTitleColor(white, platform::StateNormal);
            button.setBackgroundColor(red);
            break;
        case Look::Progress:
            button.setTitle(progressTitle(fraction), platform::StateNormal);
            break;
        case Look::Preparing: {
            const auto grey = colorWithHexString(kPreparingColor);
            button.setTitle(kPreparingTitle, platform::StateNormal);
            button.setTitleColor(grey, platform::StateNormal);
            button.setBackgroundColor(white);
            button.layer()->setBorderWidth(1);
            button.layer()->setBorderColor(grey);
            break;
        }
    }
}

}  // namespace paperlark::FullTextFiles
