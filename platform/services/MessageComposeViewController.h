#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace platform {

class URLConnection;

enum class MessageComposeResult { Cancelled, Sent, Failed };

class MessageComposeViewController;

class MessageComposeDelegate {
public:
    virtual ~MessageComposeDelegate() = default;
    virtual void messageComposeViewControllerDidFinish(MessageComposeViewController& controller,
                                                       MessageComposeResult result) {}
};

// The platform's SMS composer: recipients and a text body, with Send and Cancel. Sending hands the
// message to the carrier's gateway (setting "smsGatewayHost" + kGatewayPath; POST from=, to=, text=,
// "from" being this device's own number, setting "deviceMobile") and finishes with Sent once the
// gateway took it, Failed otherwise; Cancel finishes with Cancelled. Whether this device can send
// text is a setting tests change. The composer takes only plausible numbers and a bounded, printable
// body, and never logs the body.
class MessageComposeViewController : public ViewController {
public:
    static constexpr const char* kGatewayPath = "/sms/inbound";
    static constexpr std::size_t kMaxBodyCharacters = 160;
    static constexpr double kTimeoutSeconds = 15;

    static std::shared_ptr<MessageComposeViewController> create();
    std::string className() const override { return "MessageComposeViewController"; }

    static bool canSendText();
    static void setCanSendText(bool can);
    // An optional "+" and 3 to 20 digits.
    static bool isPlausibleNumber(std::string_view number);
    // Well-formed UTF-8 of 1 to kMaxBodyCharacters characters without control characters.
    static bool isSendableBody(std::string_view body);
    // Recipients (at least one, all plausible) and body the composer would send.
    static bool canCompose(const std::vector<std::string>& recipients, std::string_view body);

    void setMessageComposeDelegate(std::weak_ptr<MessageComposeDelegate> delegate) { delegate_ = std::move(delegate); }
    void setRecipients(std::vector<std::string> recipients);
    void setBody(std::string body);
    const std::vector<std::string>& recipients() const { return recipients_; }
    const std::string& body() const { return body_; }
    bool isSending() const { return connection_ != nullptr; }

    // The bar buttons' actions. send() refuses (false, no result) what canCompose refuses and a second send.
    bool send();
    void cancel();
    // The window's Escape is the 取消 button.
    bool accessibilityPerformEscape() override {
        cancel();
        return true;
    }

    const std::shared_ptr<Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
    // The row for this device's number (only when the setting is empty).
    const std::shared_ptr<TextField>& fromField() const { return fromField_; }
    std::string fromNumber() const;

    ~MessageComposeViewController() override;

protected:
    void loadView() override;

private:
    MessageComposeViewController() = default;
    void finish(MessageComposeResult result);
    void update();

    std::weak_ptr<MessageComposeDelegate> delegate_;
    std::vector<std::string> recipients_;
    std::string body_;
    std::shared_ptr<URLConnection> connection_;
    bool finished_ = false;

    std::shared_ptr<Label> toLabel_;
    std::shared_ptr<TextView> bodyView_;
    std::shared_ptr<TextField> fromField_;
    std::shared_ptr<Button> sendButton_;
    std::shared_ptr<Button> cancelButton_;
};

}  // namespace platform
