#pragma once

#include <memory>
#include <string>

#include "account/NUserDataServiceOutDelegate.h"
#include "core/screens/ScreenBase.h"
#include "library/VersionCheckUpdate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

// The me page ("我"): the account header (log-in and registration for a logged-out user, name, place
// and identity badge for a logged-in one) and the rows to the settings, the feedback page, the
// recommend share, the version check, the more page, the disciplines of interest and the log-out.
// Tab roots push it inside a flip; its back button flips back.
class NewInfoViewController : public ScreenBase,
                              public VersionCheckUpdateDelegate,
                              public platform::AlertViewDelegate,
                              public NUserDataServiceOutDelegate {
public:
    PAPERLARK_SCREEN(NewInfoViewController)
    static std::shared_ptr<NewInfoViewController> init(AppContext& context);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The header and the log-out row follow the login state.
    void reloadTheView();

    void imageAction();
    void settingAction();
    void feedbackAction();
    void moreAppAction();
    void updataAppAction();
    void moreAction();
    void loginAction();
    void registerAction();
    void interestAction();
    void quiteAction();
    void backAction() override;

    void urlVersionCheckUpdateDidFinishLoadingDidSuccessWithData(VersionCheckUpdate& check,
                                                                 const platform::Json& reply) override;
    void urlVersionCheckUpdateDidFinishLoadingDidFailWithError(VersionCheckUpdate& check,
                                                               const platform::NetError& error) override;
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void UserInfoSucceedwithData(const platform::Json& user, int type) override;

    const std::shared_ptr<platform::ImageView>& userImage() const { return userImage_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::string& userImageName() const { return userImageName_; }

protected:
    explicit NewInfoViewController(AppContext& context) : ScreenBase(context) {}

private:
    std::shared_ptr<platform::Button> addRow(float y, const std::string& title,
                                             void (NewInfoViewController::*action)());
    bool needsNetwork();
    void pushKind(const std::string& kind, const platform::Json& args = platform::Json::object());
    // The header's badge for a user type (100 student, 200 doctor, else none).
    void showUserImage(long long type);

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> loadView_, messageView_, quiteView_;
    std::shared_ptr<platform::Button> loginButton_, registerButton_, quiteButton_;
    std::shared_ptr<platform::ImageView> userImage_;
    std::shared_ptr<platform::Label> tureNameLabel_, whereLabel_, updataAppLabel_;
    std::string userImageName_;
    // The owner of the user type's question of the latest reload.
    std::shared_ptr<int> typeQuestion_;
};

}  // namespace paperlark
