#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace platform {

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };

// Where a sent message went: only into the outbox record (no desktop mail program here), to the
// desktop's mail program through xdg-email with its attachments, or to the desktop's mailto: opener
// (which takes no attachments: they wait beside the record for the user to add).
enum class MailDelivery { None, Outbox, MailProgram, MailtoOpener };

struct MailAttachment {
    std::string data;
    std::string mimeType;
    std::string fileName;
};

class MailComposeViewController;

class MailComposeDelegate {
public:
    virtual ~MailComposeDelegate() = default;
    virtual void mailComposeControllerDidFinish(MailComposeViewController& controller, MailComposeResult result) {}
};

// The platform's mail composer: recipients, subject, a plain-text body and attachments, with Send
// and Cancel. Sending writes a standard MIME message (.eml) into the sandbox's outbox folder, where
// any mail program opens it (the record every run keeps), and, when the application hands addresses
// to the desktop (Application::usesDesktopOpener) and a desktop session runs, gives the message to the
// user's mail program: through xdg-email with the attachments (written beside the record), or as a
// mailto: address where xdg-email is missing. A dialog then tells the user where the message went,
// and the composer finishes with Sent; Cancel finishes with Cancelled. Whether this device can send
// mail is a setting tests change.
class MailComposeViewController : public ViewController {
public:
    static std::shared_ptr<MailComposeViewController> create();
    std::string className() const override { return "MailComposeViewController"; }
    // The saved-mail dialog's button that shows the folder.
    static constexpr const char* kOpenFolderTitle = "打开文件夹";

    static bool canSendMail();
    static void setCanSendMail(bool can);
    static std::string outboxPath();  // <sandbox>/Outbox
    // The desktop user's own address, the message's sender: $EMAIL when it holds an address, else
    // <login>@<host name>.
    static std::string senderAddress();
    // The whole message; header values lose line breaks, non-ASCII text is encoded and long header
    // lines are folded.
    static std::string mimeMessage(const std::vector<std::string>& to, const std::string& subject,
                                   const std::string& body, bool isHTML, const std::vector<MailAttachment>& attachments,
                                   const std::string& boundary, const std::string& date,
                                   const std::string& from = senderAddress());

    void setMailComposeDelegate(std::weak_ptr<MailComposeDelegate> delegate) { delegate_ = std::move(delegate); }
    void setToRecipients(const std::vector<std::string>& recipients);
    void setSubject(const std::string& subject);
    void setMessageBody(const std::string& body, bool isHTML);
    void addAttachmentData(const std::string& data, const std::string& mimeType, const std::string& fileName);

    std::vector<std::string> toRecipients() const;  // as typed now, split at "," and ";"
    std::string subject() const;
    const std::string& messageBody() const { return body_; }
    bool isHTML() const { return isHTML_; }
    const std::vector<MailAttachment>& attachments() const { return attachments_; }
    // The file the last send wrote.
    const std::string& sentPath() const { return sentPath_; }
    // Where the last send handed the message.
    MailDelivery delivery() const { return delivery_; }
    // The dialog's texts for a delivery (the record at sentPath, the attachments' folder).
    static std::string deliveryTitle(MailDelivery delivery);
    static std::string deliveryMessage(MailDelivery delivery, const std::string& sentPath,
                                       const std::string& attachmentFolder);

    // The bar buttons' actions. send() does nothing without a recipient.
    bool send();
    void cancel();
    // The window's Escape is the 取消 button.
    bool accessibilityPerformEscape() override {
        cancel();
        return true;
    }

    const std::shared_ptr<TextField>& toField() const { return toField_; }
    const std::shared_ptr<TextField>& subjectField() const { return subjectField_; }
    const std::shared_ptr<Button>& sendButton() const { return sendButton_; }

protected:
    void loadView() override;

private:
    MailComposeViewController() = default;
    void finish(MailComposeResult result);
    // Hands the message to the desktop's mail program when there is one; the attachments go into
    // attachmentFolder first.
    MailDelivery handToDesktop(const std::vector<std::string>& to, const std::string& body,
                               const std::string& attachmentFolder);
    void updateSendButton();

    std::weak_ptr<MailComposeDelegate> delegate_;
    std::string to_;
    std::string subject_;
    std::string body_;
    bool isHTML_ = false;
    std::vector<MailAttachment> attachments_;
    std::string sentPath_;
    MailDelivery delivery_ = MailDelivery::None;
    bool finished_ = false;

    std::shared_ptr<TextField> toField_;
    std::shared_ptr<TextField> subjectField_;
    std::shared_ptr<TextView> bodyView_;
    std::shared_ptr<Label> attachmentLabel_;
    std::shared_ptr<Button> sendButton_;
    std::shared_ptr<Button> cancelButton_;
};

}  // namespace platform
