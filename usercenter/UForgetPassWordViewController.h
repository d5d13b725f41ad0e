#pragma once

#include <map>

#include "usercenter/MyTheSegmentControl.h"
#include "usercenter/QDVDropDownEmailList.h"
#include "usercenter/UMyViewController.h"

namespace paperlark {

// The forgotten password, by phone (an SMS code and a new password log the user in at once) or by
// e-mail (the service mails a link to change it), behind a switch at the top.
class UForgetPassWordViewController : public UMyViewController,
                                      public MyTheSegmentControlDelegate,
                                      public QDVDropDownEmailListDelegate {
public:
    PAPERLARK_SCREEN(UForgetPassWordViewController)
    static constexpr double kMessageSeconds = 0.5;
    static constexpr int kCountdown = 60;
    static constexpr const char* kMailSent = "密码修改链接已发送至您邮箱，请注意查收并及时修改您的登录密码";
    static std::shared_ptr<UForgetPassWordViewController> init(AppContext& context) {
        return make<UForgetPassWordViewController>(context);
    }

    bool isEmail() const { return isEmail_; }
    void setIsEmail(bool email) { isEmail_ = email; }
    // 0: the phone form is shown, 1: the e-mail form.
    long shownForm() const { return form_; }

    void getSMSwordAction();
    void needHelpAction();
    void textField();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void selectedSegmentAtIndex(long index) override;
    void selectEmailAction(const std::string& email) override;
    // The phone form resets the password and logs in; the e-mail form has the link mailed.
    void submit(const platform::Json& values) override;

    const std::shared_ptr<platform::Button>& codeButton() const { return countdown_->button(); }

protected:
    explicit UForgetPassWordViewController(AppContext& context) : UMyViewController(context) {}

private:
    // Shows form 0 or 1, keeping what was typed in either.
    void showForm(long index);

    bool isEmail_ = false;
    long form_ = -1;
    std::map<std::string, std::string> texts_;  // the fields' first texts
    std::shared_ptr<NUserDataService> telService_;
    std::shared_ptr<NUserDataService> emailService_;
    std::shared_ptr<NUserDataService> getSMSService_;
    std::shared_ptr<MyTheSegmentControl> segmentControl_;
    std::shared_ptr<QDVDropDownEmailList> emailPicker_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<platform::Button> sendEmailButton_;
    std::shared_ptr<CodeCountdown> countdown_;
    std::shared_ptr<platform::View> phonePanel_;
    std::shared_ptr<platform::View> emailPanel_;
};

}  // namespace paperlark
