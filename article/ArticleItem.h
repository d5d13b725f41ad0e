#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Json.h"

namespace paperlark {

// The article item as the page reads it: texts ("" for a missing or non-text value, never
// "(null)"), the description type (0 when missing) and the attachments sorted by kind, in the order
// of `attachList`.
struct ArticleItem {
    platform::Json raw = platform::Json::object();

    std::string itemName, author, itemGroupName, showDate, itemUID;
    std::string descriptionchn, description, abschnSource, literaturereference, fullLink;
    long long descriptionType = 0;

    std::vector<std::string> imageAttachPathArray;
    std::vector<std::string> imageAttachNameArray;  // "" for a picture without a name
    std::vector<std::string> soundAttachPathArray;
    std::vector<std::string> videoAttachPathArray;
    std::vector<std::string> outerAttachNameArray;  // link addresses
    platform::Json outerData = nullptr;             // the last "picurl" entry, or null
    platform::Json PDFAttachNameArray = platform::Json::array();

    static ArticleItem fromJson(const platform::Json& item);

    // Which abstract the page lays out first: "descriptionchn", "description" or "" (no abstract).
    // Types other than 0 to 3 are treated like 0.
    std::string firstAbstractField() const;
    bool hasAbstract() const { return !firstAbstractField().empty(); }
    bool hasLanguageSwitch() const { return descriptionType == 1; }
    const std::string& field(const std::string& name) const;
};

// The comment count's text: nothing for 0 or less (or missing), " N" for 1 to 9, the number for
// 10 to 99, "99" from 100 on.
std::string commentNumText(const platform::Json& commentNum);

// The minutes:seconds text of a time in seconds ("%.2i:%.2i", truncated toward zero).
std::string transformTime(double seconds);

// The address of the middle-sized variant the page shows: "%@.m.%@" with the address and its
// file extension ("a/b.jpg" -> "a/b.jpg.m.jpg"); an address without an extension stays as it is.
std::string mediumPictureAddress(const std::string& address);

}  // namespace paperlark
