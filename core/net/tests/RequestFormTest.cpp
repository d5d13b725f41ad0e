/*
 * Checks how request parameters become query text, addresses and storage keys, and how reply texts
 * and envelopes are read. The functions are called directly with tables of inputs, without a
 * server or a running loop. Malformed input must give a defined result, namely empty text, null,
 * false or no reason, and not an exception.
 */
#include <gtest/gtest.h>

#include "core/net/RequestForm.h"
#include "core/net/SyncConnection.h"

namespace paperlark {
namespace {

using platform::Json;

// Values go into the text as they are, so escaping is the caller's task: "a%26b" stays as it is
// and does not become "a%2526b".
TEST(RequestFormTest, QueryTextWritesValuesAsHandedOverInKeyOrder) {
    struct Case {
        Json params;
        std::string query;
    };
    // Order comes from the key names: pageSize, m, pageIndex come out as m, pageIndex, pageSize.
    // True is written as 1, null as nothing after the equals sign, and parameters that are no
    // object give empty text.
    const Case cases[] = {
        {Json::object(), ""},
        {{{"m", "GetReviewList"}}, "m=GetReviewList"},
        {{{"pageSize", 20}, {"m", "X"}, {"pageIndex", 0}}, "m=X&pageIndex=0&pageSize=20"},
        {{{"a", 2.5}, {"b", true}, {"c", nullptr}}, "a=2.5&b=1&c="},
        {{{"keyword", "a%26b"}, {"sessionKey", "K"}}, "keyword=a%26b&sessionKey=K"},
        {Json::array({1, 2}), ""},
        {"text", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RequestForm::queryText(c.params), c.query) << c.params.dump();
        EXPECT_EQ(SyncConnection::getURLWithData(c.params), c.query);
    }
    EXPECT_EQ(RequestForm::address("http://h/s", {{"m", "A"}}), "http://h/s?m=A");
}

// The login key must not end up in a key under which replies are stored.
TEST(RequestFormTest, CacheKeyNeverHoldsTheLoginKey) {
    const Json params = {{"m", "A"}, {"sessionKey", "SECRET-KEY"}, {"z", 1}};
    EXPECT_EQ(RequestForm::cacheKey(params, false), "m=A&z=1");
    EXPECT_EQ(RequestForm::userCacheKey(params, ""), "m=A&z=1");  // nobody logged in
    // The user's id is appended after the sorted parameters, which is why it follows z here.
    EXPECT_EQ(RequestForm::userCacheKey(params, "7"), "m=A&z=1&userID=7");
    EXPECT_EQ(params.size(), 3u);  // the caller's copy is untouched
}

// Null is the sign for a text that could not be parsed. The bytes ff and fe never occur in UTF-8,
// so that body fails although its brackets and quotes are right.
TEST(RequestFormTest, ReplyParsingNeverThrows) {
    struct Case {
        std::string body;
        bool parses;
    };
    const Case cases[] = {
        {R"({"resultObj":{"result":true},"obj":[]})", true},
        {"<html>502 Bad Gateway</html>", false},
        {"", false},
        {"{\"obj\":\"\xff\xfe\"}", false},
        {R"({"obj":"中文"})", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(!SyncConnection::resultsDataFromJson(c.body).is_null(), c.parses) << c.body;
    }
}

// The result may come as a boolean, a text or a number: "true" counts as success and 0 does not. A
// missing or broken "resultObj" reads as failure.
TEST(RequestFormTest, EnvelopeReadingToleratesAnyShape) {
    struct Case {
        Json reply;
        bool result;
        // Empty if the reply gives no reason, which differs from a reason that is an empty text.
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {{{"resultObj", {{"result", true}}}}, true, std::nullopt},
        {{{"resultObj", {{"result", "true"}, {"reason", "x"}}}}, true, "x"},
        {{{"resultObj", {{"result", 0}, {"reason", "无权限"}}}}, false, "无权限"},
        {{{"resultObj", "broken"}}, false, std::nullopt},
        {nullptr, false, std::nullopt},
        {Json::array(), false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RequestForm::succeeded(c.reply), c.result) << c.reply.dump();
        EXPECT_EQ(RequestForm::reason(c.reply), c.reason) << c.reply.dump();
    }
}

}  // namespace
}  // namespace paperlark
