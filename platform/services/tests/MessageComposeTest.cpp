/*
 * Runs the text-message composer against a gateway server on the local machine and checks what
 * arrives there and what the delegate hears. The fixture starts the server, points the service
 * address in the settings at it and gives the device a number; a test then shows a composer and
 * sends or cancels. Sending finishes later, so tests run the loop until a result appears before
 * they look at the gateway's requests. Settings and the can-send flag are shared by the process
 * and are restored after each test.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/testing/DriverTest.h"
#include "stand-in/Server.h"

namespace platform {
namespace {

class MessageFinisher : public MessageComposeDelegate {
public:
    void messageComposeViewControllerDidFinish(MessageComposeViewController&, MessageComposeResult result) override {
        results.push_back(result);
    }
    std::vector<MessageComposeResult> results;
};

// The carrier's gateway on loopback, recording what phones send.
class MessageComposeTest : public DriverTest {
protected:
    // The base fixture goes first because the gateway's folder lies under its sandbox. Port 0 asks
    // the system for a free port, and the service address is taken from the server once it is
    // running.
    void SetUp() override {
        DriverTest::SetUp();
        gateway = standin::Server::create(sandboxRoot() + "/gateway");
        ASSERT_GT(gateway->start(0), 0);
        gateway->handle(MessageComposeViewController::kGatewayPath, "",
                        [](const standin::Request&) { return standin::Reply::success(nullptr); });
        Settings::shared().setServiceBase(gateway->baseUrl());
        Settings::shared().set("deviceMobile", "13900000001");
    }
    // Undoes the shared state before the base fixture goes, as a leftover service address would
    // point at a stopped server.
    void TearDown() override {
        gateway->clearFailures();
        gateway->stop();
        Settings::shared().reset();
        MessageComposeViewController::setCanSendText(true);
        DriverTest::TearDown();
    }
    std::shared_ptr<MessageComposeViewController> composer(std::vector<std::string> to, std::string body) {
        auto sms = MessageComposeViewController::create();
        sms->setMessageComposeDelegate(finisher);
        sms->setRecipients(std::move(to));
        sms->setBody(std::move(body));
        show(sms);
        return sms;
    }
    std::shared_ptr<standin::Server> gateway;
    std::shared_ptr<MessageFinisher> finisher = std::make_shared<MessageFinisher>();
};

// A number is digits with an optional leading '+', so a space, a semicolon or a mere two digits
// fail. A body must be non-empty, valid UTF-8 ("\xff" is not) and free of line breaks. The last
// two rows pin the limit: 160 letters pass, 161 do not.
TEST_F(MessageComposeTest, OnlyPlausibleNumbersAndBoundedPrintableBodies) {
    struct Case {
        std::vector<std::string> to;
        std::string body;
        bool ok;
    };
    const Case cases[] = {
        {{"106900000888"}, "ZC1A2B3C", true},
        {{"+8613800000001"}, "注册", true},
        {{"12"}, "x", false},
        {{"1069 0000"}, "x", false},
        {{"10690000;rm"}, "x", false},
        {{}, "x", false},
        {{"106900000888"}, "", false},
        {{"106900000888"}, "line\nbreak", false},
        {{"106900000888"}, "bad\xff", false},
        {{"106900000888"}, std::string(160, 'a'), true},
        {{"106900000888"}, std::string(161, 'a'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageComposeViewController::canCompose(c.to, c.body), c.ok) << c.body;
}

TEST_F(MessageComposeTest, SendingHandsTheMessageToTheGatewayWithoutLoggingIt) {
    Log::setCapturing(true);
    auto sms = composer({"106900000888"}, "ZC1A2B3C");
    EXPECT_TRUE(sms->sendButton()->isEnabled());
    ASSERT_TRUE(tap(sms->sendButton()));
    // Checked before the loop runs again, while the request is still under way. The refused second
    // send is confirmed below, where the gateway has seen exactly one request.
    EXPECT_TRUE(sms->isSending());
    EXPECT_FALSE(sms->send());  // one message per composer
    ASSERT_TRUE(runUntil([&] { return !finisher->results.empty(); }));
    EXPECT_EQ(finisher->results, std::vector<MessageComposeResult>{MessageComposeResult::Sent});
    const auto sent = gateway->requestsFor(MessageComposeViewController::kGatewayPath);
    ASSERT_EQ(sent.size(), 1u);
    // The sender comes from the "deviceMobile" setting made in SetUp.
    EXPECT_EQ(sent[0].param("from"), "13900000001");
    EXPECT_EQ(sent[0].param("to"), "106900000888");
    EXPECT_EQ(sent[0].param("text"), "ZC1A2B3C");
    // The text may reach the gateway but must not show up in a captured log line.
    for (const auto& line : Log::captured()) EXPECT_EQ(line.find("ZC1A2B3C"), std::string::npos) << line;
}

TEST_F(MessageComposeTest, GatewayFailureCancelAndRefusals) {
    // An error reply from the server still counts as a started send: send() returns true and the
    // failure arrives through the delegate.
    gateway->setFailure(MessageComposeViewController::kGatewayPath, "", standin::Failure::serverError());
    auto sms = composer({"106900000888"}, "ZC1A2B3C");
    ASSERT_TRUE(sms->send());
    ASSERT_TRUE(runUntil([&] { return !finisher->results.empty(); }));
    EXPECT_EQ(finisher->results.back(), MessageComposeResult::Failed);

    // All composers here report to the same finisher, so the list is emptied before each step.
    finisher->results.clear();
    auto other = composer({"106900000888"}, "ZC1A2B3C");
    ASSERT_TRUE(tapText("取消"));
    EXPECT_EQ(finisher->results, std::vector<MessageComposeResult>{MessageComposeResult::Cancelled});

    finisher->results.clear();
    // The control character alone makes this body unsendable. A refused send returns false and
    // tells the delegate nothing, which the empty list at the end confirms for both refusals.
    auto bad = composer({"106900000888"}, "a\x01");
    EXPECT_FALSE(bad->sendButton()->isEnabled());
    EXPECT_FALSE(bad->send());
    MessageComposeViewController::setCanSendText(false);
    // Number and text are valid here, so the refusal comes from the switched-off flag.
    EXPECT_FALSE(composer({"106900000888"}, "ok")->send());
    EXPECT_TRUE(finisher->results.empty());
}

TEST_F(MessageComposeTest, WithoutItsOwnNumberTheDeviceAsksForIt) {
    // An empty setting makes the composer show a field for the sender, and sending stays off until
    // a number is typed. That number then goes out as "from".
    Settings::shared().set("deviceMobile", "");
    auto sms = composer({"106900000888"}, "ZC1A2B3C");
    ASSERT_TRUE(sms->fromField());
    EXPECT_FALSE(sms->sendButton()->isEnabled());
    EXPECT_FALSE(sms->send());
    ASSERT_TRUE(typeText(sms->fromField(), "13900000002"));
    EXPECT_TRUE(sms->sendButton()->isEnabled());
    ASSERT_TRUE(sms->send());
    ASSERT_TRUE(runUntil([&] { return !finisher->results.empty(); }));
    EXPECT_EQ(gateway->requestsFor(MessageComposeViewController::kGatewayPath).back().param("from"), "13900000002");
}

}  // namespace
}  // namespace platform
