/*
 * Decides whether a parsed reply can be used: first the envelope, then the success flag, then
 * whether "obj" has the shape its method calls for. isAcceptedWithData runs the three in that
 * order.
 */
#include "core/net/ReplyEnvelope.h"

#include "core/net/RequestForm.h"

#include <functional>
#include <set>

namespace paperlark {

// A null reply, from a body that was not JSON, stops at the object test. An empty "resultObj"
// object passes; a missing or null one does not.
bool isReplyEnvelope(const platform::Json& reply) {
    if (!reply.is_object()) return false;
    const auto it = reply.find("resultObj");
    return it != reply.end() && it->is_object();
}

ReplyShape replyShapeOf(const std::string& method) {
    static const std::set<std::string, std::less<>> lists = {
        "AddKeyword",
        "GetAdpicBannerList",
        "GetAdpicPaperList",
        "GetLiteratureByUserOrDeviceID",
        "GetLiteratureListByElite",
        "GetLiteratureListByGroupID",
        "GetLiteratureListByMagazineName",
        "GetLiteratureListByUserFav",
        "GetReviewList",
        "GetUserKeywordList",
        "RemoveKeyword",
        "Search",
        "SubmitUserFavData",
        "getJournalBySpecialtyID",
        "getLiteraturegroupByLoginStatus",
        "getLiteraturegroupBySpecialty",
        "getRemmendJournalByLoginStatus",
        "searchFromPubmed",
        "searchJournal",
        "updateAlert",
    };
    // Names match exactly, case included: "Search" is a List, while "search" falls through to
    // ListOrDictionary, the loosest shape.
    if (lists.contains(method)) return ReplyShape::List;
    if (method == "InitData") return ReplyShape::Dictionary;
    return ReplyShape::ListOrDictionary;
}

bool isAcceptedWithData(const platform::Json& reply, const std::string& method) {
    if (!isReplyEnvelope(reply) || !RequestForm::succeeded(reply)) return false;
    const auto data = reply.find("obj");
    if (data == reply.end()) return false;
    // An empty object counts as no data, but an empty array is a valid answer: "obj": [] passes
    // for "Search", "obj": {} fails for "InitData".
    const bool dictionary = data->is_object() && !data->empty();
    switch (replyShapeOf(method)) {
        case ReplyShape::List:
            return data->is_array();
        case ReplyShape::Dictionary:
            return dictionary;
        case ReplyShape::ListOrDictionary:
            return data->is_array() || dictionary;
    }
    return false;
}

}  // namespace paperlark
