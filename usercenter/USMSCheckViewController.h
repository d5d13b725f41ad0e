#pragma once

#include "platform/services/MessageComposeViewController.h"
#include "platform/ui/Label.h"
#include "usercenter/UMyViewController.h"

namespace paperlark {

// Registration by sending an SMS, first step: asks the service what to send where, opens the SMS
// composer and checks every few seconds whether the service has seen the SMS; then opens the form.
// Once the SMS went out the checks stop after a while; 重新检查 starts them again without another
// (charged) SMS.
class USMSCheckViewController : public UMyViewController, public platform::MessageComposeDelegate {
public:
    PAPERLARK_SCREEN(USMSCheckViewController)
    static constexpr double kMessageSeconds = 0.5;
    static constexpr double kCheckSeconds = 3;  // between two confirmation checks
    static constexpr int kMaxChecks = 60;       // about three minutes of checks after the SMS went out
    static constexpr const char* kNoSMSYet = "暂未收到您的短信，请确认短信已发送后点“重新检查”";
    static constexpr const char* kCheckAgain = "重新检查";
    static std::shared_ptr<USMSCheckViewController> init(AppContext& context) {
        return make<USMSCheckViewController>(context);
    }

    void setTel(std::string tel) { tel_ = std::move(tel); }
    const std::string& tel() const { return tel_; }
    // The service's number and the text to send it (the receipt code), once the instruction came.
    const std::string& user() const { return user_; }
    const std::string& object() const { return object_; }
    bool isChecking() const { return checking_; }
    // The checks since the instruction came, or since the SMS went out.
    int checksSent() const { return checks_; }

    void getSMSMessage();
    void sendMessage();
    void verifySMSMessage();
    // The checks stopped: starts them again (no SMS is sent).
    void checkAgain();
    void backAction() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void messageComposeViewControllerDidFinish(platform::MessageComposeViewController& controller,
                                               platform::MessageComposeResult result) override;

    ~USMSCheckViewController() override;

protected:
    explicit USMSCheckViewController(AppContext& context) : UMyViewController(context) {}

private:
    void startChecks();
    void stopChecks();
    void nextCheckLater();
    void checked(const UserDataAnswer& answer);
    void textCame(const UserDataAnswer& answer);

    std::string tel_;
    std::string user_;
    std::string object_;
    bool sent_ = false;  // an SMS went out: its receipt code is kept
    bool checking_ = false;
    int checks_ = 0;
    std::shared_ptr<platform::Timer> checkTimer_;
    std::shared_ptr<NUserDataService> getMessageService_;
    std::shared_ptr<NUserDataService> checkUserService_;
    std::shared_ptr<platform::Label> messageLabel_;
    std::shared_ptr<platform::Label> warnLabel_;
    std::shared_ptr<platform::Button> sendMessageButton_;
    std::shared_ptr<platform::Button> checkAgainButton_;
};

}  // namespace paperlark
