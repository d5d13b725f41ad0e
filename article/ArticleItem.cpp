/*
 * Turns the article's JSON into a plain struct and formats a few small texts from single values.
 * ArticleItem::fromJson reads its texts through one helper, so an absent one becomes an empty
 * string, and sorts the attachments by kind. Choosing an abstract takes two steps:
 * firstAbstractField derives a field name from the description type, and field turns such a name
 * back into its text. The other functions depend on their arguments alone.
 */
#include "article/ArticleItem.h"

#include <cmath>
#include <cstdio>

namespace paperlark {

using platform::Json;

namespace {

std::string text(const Json& item, const char* key) {
    return platform::jsonText(item, key).value_or("");
}

}  // namespace

ArticleItem ArticleItem::fromJson(const Json& item) {
    ArticleItem out;
    // Anything but an object yields the defaults: raw stays an empty object and the description
    // type 0, which means no abstract.
    if (!item.is_object()) return out;
    out.raw = item;
    out.itemName = text(item, "itemName");
    out.author = text(item, "author");
    out.itemGroupName = text(item, "itemGroupName");
    out.showDate = text(item, "showDate");
    out.itemUID = text(item, "itemUID");
    out.descriptionchn = text(item, "descriptionchn");
    out.description = text(item, "description");
    out.abschnSource = text(item, "abschnSource");
    out.literaturereference = text(item, "literaturereference");
    out.fullLink = text(item, "fullLink");
    out.descriptionType = platform::jsonInt(item, "descriptionType");
    for (const auto& attach : platform::jsonArray(item, "attachList")) {
        if (!attach.is_object()) continue;
        const std::string type = text(attach, "attachtype");
        const std::string path = text(attach, "attachpath");
        if (type == "image") {
            // Path and name are pushed together, even when the name is empty, so one index fits
            // both lists.
            out.imageAttachPathArray.push_back(path);
            out.imageAttachNameArray.push_back(text(attach, "attachname"));
        } else if (type == "sound") {
            out.soundAttachPathArray.push_back(path);
        } else if (type == "video") {
            out.videoAttachPathArray.push_back(path);
        } else if (type == "picurl") {
            out.outerData = attach;
        } else if (type == "url") {
            out.outerAttachNameArray.push_back(path);
        } else if (type == "pdf") {
            // The whole entry is kept here, not just its path, because the full-text controller is
            // given this list.
            out.PDFAttachNameArray.push_back(attach);
        }
    }
    return out;
}

std::string ArticleItem::firstAbstractField() const {
    if (descriptionType == 1 || descriptionType == 2) return "descriptionchn";
    if (descriptionType == 3) return "description";
    return {};
}

// Returns a reference, so an unknown name needs the static empty string, which outlives the call.
const std::string& ArticleItem::field(const std::string& name) const {
    static const std::string empty;
    if (name == "descriptionchn") return descriptionchn;
    if (name == "description") return description;
    return empty;
}

std::string commentNumText(const Json& commentNum) {
    // Read through its text form, as a number or a text holding one.
    const auto asText = platform::jsonTextValue(commentNum);
    // Wrapping the text in Json again lets 7 and "7" take the same path; without a text form the
    // count is 0 and nothing is shown.
    const long long n = asText ? platform::jsonIntValue(Json(*asText)) : 0;
    if (n <= 0) return {};
    if (n < 10) return " " + std::to_string(n);
    if (n < 100) return std::to_string(n);
    return "99";
}

std::string transformTime(double seconds) {
    // Converting NaN or infinity to an integer is undefined, so such times become 0 first. Minutes
    // are not split into hours: 3725.9 gives 3725, shown as "62:05".
    if (!std::isfinite(seconds)) seconds = 0;
    const auto s = static_cast<long long>(seconds);  // toward zero
    char out[48];
    std::snprintf(out, sizeof out, "%.2lli:%.2lli", s / 60, s % 60);
    return out;
}

std::string mediumPictureAddress(const std::string& address) {
    const size_t slash = address.find_last_of('/');
    const size_t dot = address.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "a.b/c" comes back unchanged, as does
    // "a/b." with nothing after its dot.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 >= address.size()) {
        return address;
    }
    return address + ".m." + address.substr(dot + 1);
}

}  // namespace paperlark
