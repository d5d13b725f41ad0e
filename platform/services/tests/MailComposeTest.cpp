/*
 * Drives the mail composer through its own fields and buttons and checks the message it writes,
 * the delegate's result and the hand-over to the desktop. The fixture builds a composer complete
 * but for its recipient, so each test decides when it becomes sendable. Messages are read back
 * from the outbox file and decoded, or built directly with mimeMessage() where header rules
 * matter. A fake desktop, present for some cases, records the programs called and their arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Sandbox.h"
#include "platform/services/MailComposeViewController.h"
#include "platform/testing/DriverTest.h"
#include "platform/testing/FakeDesktop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/TextMetrics.h"

namespace platform {
namespace {

// Keeps each result in order, so a comparison with a one-element list also proves that the
// delegate heard just once.
class MailFinisher : public MailComposeDelegate {
public:
    void mailComposeControllerDidFinish(MailComposeViewController&, MailComposeResult result) override {
        results.push_back(result);
    }
    std::vector<MailComposeResult> results;
};

class MailComposeTest : public DriverTest {
protected:
    void TearDown() override {
        // The flag is static and would carry over into the next test, so it goes back to true
        // whatever the test did.
        MailComposeViewController::setCanSendMail(true);
        DriverTest::TearDown();
    }
    // Leaves the recipient empty on purpose: tests type or set it themselves. The delegate is the
    // fixture's one finisher, so results of several composers in a test add up in the same list.
    std::shared_ptr<MailComposeViewController> composer(const std::string& attachment) {
        auto mail = MailComposeViewController::create();
        mail->setMailComposeDelegate(finisher);
        mail->setSubject("『全文』 心衰研究");
        mail->setMessageBody("您好，\n全文见附件。", false);
        mail->addAttachmentData(attachment, "application/pdf", "500001.pdf");
        show(mail);
        return mail;
    }
    // The decoded body of the MIME part whose headers contain `marker`.
    static std::string part(const std::string& message, const std::string& marker) {
        // Goes from the marker to the blank line that ends the part's headers (four characters,
        // hence + 4), then up to the next boundary. "--=_" cannot occur inside the body, since '-'
        // is not a base64 character. The line breaks of the wrapped body are dropped before
        // decoding.
        auto at = message.find(marker);
        if (at == std::string::npos) return {};
        auto start = message.find("\r\n\r\n", at) + 4;
        auto end = message.find("--=_", start);
        std::string text;
        for (char c : message.substr(start, end - start))
            if (c != '\r' && c != '\n') text += c;
        return base64Decode(text);
    }
    std::shared_ptr<MailFinisher> finisher = std::make_shared<MailFinisher>();
};

TEST_F(MailComposeTest, SendWritesAStandardMessageWithTheAttachmentIntoTheOutbox) {
    // 3000 bytes cycle through all 256 values, so the attachment holds NUL, CR, LF and bytes above
    // 127. The comparison further down fails if it is treated as text anywhere on the way.
    std::string pdf = "%PDF-1.4\n";
    for (int i = 0; i < 3000; ++i) pdf += static_cast<char>(i % 256);
    auto mail = composer(pdf);
    EXPECT_FALSE(mail->sendButton()->isEnabled());
    // The refused send must leave no file behind either: the outbox is later expected to hold
    // exactly one.
    EXPECT_FALSE(mail->send());  // no recipient yet
    ASSERT_TRUE(typeText(mail->toField(), "doctor@example.com"));
    EXPECT_TRUE(mail->sendButton()->isEnabled());
    tap(mail->sendButton());
    ASSERT_EQ(finisher->results, std::vector<MailComposeResult>{MailComposeResult::Sent});
    auto files = std::vector<std::filesystem::path>();
    for (const auto& entry : std::filesystem::directory_iterator(MailComposeViewController::outboxPath()))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".eml");
    EXPECT_EQ(files[0].string(), mail->sentPath());
    const auto message = *Sandbox::readFile(files[0].string());
    EXPECT_NE(message.find("To: doctor@example.com\r\n"), std::string::npos);
    // The subject's 25 UTF-8 bytes become 36 base64 characters, which makes a line of 57 in all,
    // so it stays one encoded word on one line.
    EXPECT_NE(message.find("Subject: =?UTF-8?B?" + base64Encode("『全文』 心衰研究") + "?=\r\n"), std::string::npos);
    EXPECT_NE(message.find("MIME-Version: 1.0\r\n"), std::string::npos);
    EXPECT_NE(message.find("Content-Disposition: attachment; filename=\"500001.pdf\""), std::string::npos);
    EXPECT_EQ(part(message, "Content-Type: text/plain; charset=UTF-8"), "您好，\n全文见附件。");
    EXPECT_EQ(part(message, "Content-Type: application/pdf"), pdf);
    // A second send is not possible once finished.
    EXPECT_FALSE(mail->send());
}

TEST_F(MailComposeTest, CancelReportsCancelledAndWritesNothing) {
    auto mail = composer("x");
    // With a recipient the message could be sent, so the missing outbox is due to the cancel and
    // not to an incomplete form.
    mail->setToRecipients({"a@example.com"});
    tapText("取消");
    EXPECT_EQ(finisher->results, std::vector<MailComposeResult>{MailComposeResult::Cancelled});
    EXPECT_FALSE(Sandbox::fileExists(MailComposeViewController::outboxPath()));
}

// Line breaks inside an address, a subject or a file name must not begin a header of their own.
// The searches include the preceding CRLF, so the words may survive within a value but not at the
// start of a line.
TEST_F(MailComposeTest, HeaderValuesCannotAddHeaders) {
    const auto message = MailComposeViewController::mimeMessage(
        {"a@example.com\r\nBcc: evil@example.com"}, "hi\r\nX-Evil: 1", "body", false,
        {{"data", "application/pdf", "a\"\r\nX-Evil: 2.pdf"}}, "B", "Mon, 14 Dec 2026 08:00:00 +0000");
    EXPECT_EQ(message.find("\r\nBcc:"), std::string::npos);
    EXPECT_EQ(message.find("\r\nX-Evil:"), std::string::npos);
}

TEST_F(MailComposeTest, TheMessageNamesItsSenderAndFoldsALongSubject) {
    // 115 bytes of UTF-8 need 156 base64 characters, far more than one line of 78 can take, so the
    // subject has to be split.
    const std::string title = "『全文』 慢性心力衰竭患者长期随访研究：多中心随机对照试验的五年结果与亚组分析";
    auto mail = composer("x");
    mail->setSubject(title);
    ASSERT_TRUE(typeText(mail->toField(), "doctor@example.com"));
    tap(mail->sendButton());
    const auto message = *Sandbox::readFile(mail->sentPath());
    // The + 2 keeps the CRLF of the last header, so the loop below finds an end for each line, the
    // last included.
    const std::string headers = message.substr(0, message.find("\r\n\r\n") + 2);
    EXPECT_NE(headers.find("From: " + MailComposeViewController::senderAddress() + "\r\n"), std::string::npos);
    EXPECT_NE(MailComposeViewController::senderAddress().find('@'), std::string::npos);
    // Every header line fits; the subject's encoded words, unfolded and decoded, give the title back.
    std::string subject;
    bool inSubject = false;
    for (std::size_t at = 0; at < headers.size();) {
        const std::size_t end = headers.find("\r\n", at);
        const std::string line = headers.substr(at, end - at);
        EXPECT_LE(line.size(), 78u) << line;
        // A line that begins with a space continues the header before it and leaves inSubject as
        // it was; any other line starts a new header.
        if (line.rfind("Subject:", 0) == 0)
            inSubject = true;
        else if (line.empty() || line[0] != ' ')
            inSubject = false;
        if (inSubject) {
            const auto open = line.find("=?UTF-8?B?");
            ASSERT_NE(open, std::string::npos) << line;
            // "=?UTF-8?B?" is 10 characters long, and the text runs from there to the closing
            // "?=". Each line is decoded on its own, so it must hold one complete encoded word.
            subject += base64Decode(line.substr(open + 10, line.rfind("?=") - open - 10));
        }
        at = end + 2;
    }
    EXPECT_EQ(subject, title);

    // A plain subject folds at a space instead: 9 + 50 + 1 + 50 = 110 characters are too many, so
    // the break falls between the words and the space opens the second line. The sender loses its
    // CR, LF, colon and space, which leaves "Bcc" as harmless letters within the address.
    const auto plain = MailComposeViewController::mimeMessage(
        {"a@example.com"}, std::string(50, 'a') + " " + std::string(50, 'b'), "body", false, {}, "B",
        "Mon, 14 Dec 2026 08:00:00 +0000", "me@example.com\r\nBcc: x@example.com");
    EXPECT_NE(plain.find("Subject: " + std::string(50, 'a') + "\r\n " + std::string(50, 'b') + "\r\n"),
              std::string::npos);
    EXPECT_NE(plain.find("From: me@example.comBccx@example.com\r\n"), std::string::npos);
}

TEST_F(MailComposeTest, EachFieldStartsJustAfterItsCaption) {
    auto mail = composer("x");
    const Font captionFont = Font::systemFontOfSize(15);
    for (const auto& [caption, field] :
         {std::pair{"收件人:", mail->toField()}, std::pair{"主题:", mail->subjectField()}}) {
        auto label = findText(caption);
        ASSERT_TRUE(label) << caption;
        // Measured from the text, because the label's frame may be wider than its caption. The
        // font has to match the label's for the 10-point limit to mean anything.
        const float captionEnd = label->frame().minX() + TextMetrics::widthOfLine(caption, captionFont);
        EXPECT_NEAR(label->frame().midY(), field->frame().midY(), 0.5f) << caption;
        EXPECT_GT(field->frame().minX(), captionEnd) << caption;
        EXPECT_LT(field->frame().minX() - captionEnd, 10.f) << caption;
    }
}

// Send hands the message to the desktop's mail program where there is one and says where it went;
// the record in the outbox is written in every case.
TEST_F(MailComposeTest, SendHandsTheMessageToTheDesktopsMailProgramAndSaysSo) {
    struct Case {
        std::string name;
        bool desktop, xdgEmail;
        MailDelivery delivery;
        std::string title;
    };
    // The three rows walk down the order of preference: xdg-email if present, else the mailto:
    // opener, else the outbox alone. The first two share a title, so delivery() is what tells them
    // apart.
    const Case cases[] = {
        {"xdg-email with the attachment", true, true, MailDelivery::MailProgram, "邮件已交给邮件程序"},
        {"the mailto: opener", true, false, MailDelivery::MailtoOpener, "邮件已交给邮件程序"},
        {"no desktop: the record only", false, false, MailDelivery::Outbox, "邮件已保存"},
    };
    const std::string pdf = "%PDF-1.4\nbody";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds the fake desktop for one pass of the loop; left empty, the case runs without a
        // desktop.
        std::optional<FakeDesktop> desktop;
        if (c.desktop) desktop.emplace(c.xdgEmail);
        auto mail = composer(pdf);
        ASSERT_TRUE(typeText(mail->toField(), "doctor@example.com"));
        tap(mail->sendButton());
        EXPECT_EQ(mail->delivery(), c.delivery);
        EXPECT_TRUE(Sandbox::fileExists(mail->sentPath()));
        auto alert = topAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), c.title);
        if (c.delivery == MailDelivery::Outbox) {
            EXPECT_EQ(alert->message().find(mail->sentPath()), std::string::npos) << "said in words";
            EXPECT_NE(alert->message().find("“发件箱”文件夹"), std::string::npos) << alert->message();
        }
        // A mailto: address has no place for a file, so the alert must ask the user to add the
        // attachment by hand.
        if (c.delivery == MailDelivery::MailtoOpener) {
            EXPECT_NE(alert->message().find("添加附件"), std::string::npos) << alert->message();
        }
        if (desktop) {
            const auto emails = desktop->calls("xdg-email");
            const auto opened = desktop->calls("xdg-open");
            if (c.xdgEmail) {
                ASSERT_EQ(emails.size(), 1u);
                const auto& args = emails[0];
                const auto option = [&](const std::string& name) {
                    auto at = std::find(args.begin(), args.end(), name);
                    return at == args.end() || at + 1 == args.end() ? std::string("<none>") : *(at + 1);
                };
                EXPECT_EQ(option("--subject"), "『全文』 心衰研究");
                EXPECT_EQ(option("--body"), "您好，\n全文见附件。");
                // The option carries a path, so the file's content is compared; an unreadable file
                // counts as empty and fails.
                EXPECT_EQ(Sandbox::readFile(option("--attach")).value_or(""), pdf);
                EXPECT_EQ(args.back(), "mailto:doctor@example.com");
                EXPECT_TRUE(opened.empty());
            } else {
                ASSERT_EQ(opened.size(), 1u);
                EXPECT_EQ(opened[0].at(0).rfind("mailto:doctor@example.com?subject=", 0), 0u) << opened[0].at(0);
                EXPECT_NE(opened[0].at(0).find("&body="), std::string::npos);
            }
        }
        // The alert has to go before the next pass, whose topAlert() would otherwise meet this
        // one. The fake desktop is taken down after that, so the next case starts without it.
        ASSERT_TRUE(tapAlertButton("好"));
        advance(1);
        desktop.reset();
    }
}

TEST_F(MailComposeTest, MailtoAddressesEscapeTheirTexts) {
    // '&' and '=' would split the query if left bare, and the newline becomes %0A. "一" turns into
    // its three UTF-8 bytes E4 B8 80. In the recipients '+' and '@' stay as they are, and a comma
    // joins them.
    EXPECT_EQ(DesktopOpener::mailtoAddress({"a@example.com", "b+c@example.com"}, "A&B=C", "一\n二"),
              "mailto:a@example.com,b+c@example.com?subject=A%26B%3DC&body=%E4%B8%80%0A%E4%BA%8C");
    // Empty texts add no parameter, not even the "?".
    EXPECT_EQ(DesktopOpener::mailtoAddress({}, "", ""), "mailto:");
}

TEST_F(MailComposeTest, CannotSendIsSettable) {
    EXPECT_TRUE(MailComposeViewController::canSendMail());
    MailComposeViewController::setCanSendMail(false);
    EXPECT_FALSE(MailComposeViewController::canSendMail());
}

}  // namespace
}  // namespace platform
