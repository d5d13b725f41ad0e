/*
 * Checks that secrets are replaced by *** before a log line is kept. The table feeds lines
 * straight to the masker, which finds values by field name. The fixture's tests send messages
 * through platform::log and read them back from the capture list, covering secrets registered by
 * value and JSON arguments.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/foundation/Log.h"

using platform::Log;

namespace {

struct MaskCase {
    std::string line;
    std::string masked;
};

void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.line;
}

class LogMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(LogMaskTest, MasksSecretValues) {
    EXPECT_EQ(Log::mask(GetParam().line), GetParam().masked);
}

// Field names match in either case and also after a prefix, as in user_pwd, but zipcode and
// barcode are left alone. An unquoted value ends at "&", a space or a line break; a quoted one
// runs on past an escaped quote. An empty value, as in "code=", stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, LogMaskTest,
    ::testing::Values(MaskCase{"GET /a?sessionKey=abc123&page=2", "GET /a?sessionKey=***&page=2"},
                      MaskCase{"body: userName=li&password=p%40ss&pwd=x y", "body: userName=li&password=***&pwd=*** y"},
                      MaskCase{"newpassword=1&oldpassword=2&userpassword=3",
                               "newpassword=***&oldpassword=***&userpassword=***"},
                      MaskCase{"code=9&checkcode=8&verifycode=7&deviceInfo=iPhone",
                               "code=***&checkcode=***&verifycode=***&deviceInfo=***"},
                      MaskCase{R"({"sessionKey":"k\"ey","name":"李"})", R"({"sessionKey":"***","name":"李"})"},
                      MaskCase{R"({"code": 1234, "msg": "ok"})", R"({"code": ***, "msg": "ok"})"},
                      MaskCase{R"({"Password" : "秘密"})", R"({"Password" : "***"})"},
                      MaskCase{"verifycode: 5521\nnext", "verifycode: ***\nnext"},
                      MaskCase{"SESSIONKEY = abc;", "SESSIONKEY = ***"},
                      MaskCase{"statuscode=200 zipcode: 1 barcode=2", "statuscode=200 zipcode: 1 barcode=2"},
                      MaskCase{"user_pwd=x code=", "user_pwd=*** code="},
                      MaskCase{"no secrets here: 文献", "no secrets here: 文献"}));

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first because it would undo the two settings below; the one in TearDown
        // keeps registered secrets out of later tests.
        Log::reset();
        Log::setEchoToStderr(false);
        Log::setCapturing(true);
    }
    void TearDown() override { Log::reset(); }
};

TEST_F(LogTest, RegisteredSecretsAreMaskedEverywhere) {
    Log::addSecret("c1pher&key");
    // An empty secret matches at every position, so it has to be ignored; "plain" below would show
    // it.
    Log::addSecret("");
    platform::log("key is %@, escaped %@, count %@ flag %@", "c1pher&key", "c1pher%26key", 3, true);
    platform::log(std::string("plain"));
    EXPECT_EQ(Log::captured(), (std::vector<std::string>{"key is ***, escaped ***, count 3 flag 1", "plain"}));
    Log::clearCaptured();
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(LogTest, FormatsJsonArgumentsAndMasksThem) {
    platform::Json reply = {{"sessionKey", "s3cr3t"}};
    platform::log("reply %@", reply);
    auto lines = Log::captured();
    ASSERT_EQ(lines.size(), 1u);
    // Masking has to come after the JSON argument is turned into text, since the field name is in
    // the argument and not in the format.
    EXPECT_EQ(lines[0].find("s3cr3t"), std::string::npos);
    EXPECT_NE(lines[0].find("\"sessionKey\": \"***\""), std::string::npos);
}

}  // namespace
