#pragma once

#include <functional>
#include <memory>
#include <string>

#include "account/NUserDataServiceOutDelegate.h"
#include "core/net/ChoiceSave.h"
#include "core/net/NTDataServiceDelegate.h"
#include "core/screens/ScreenBase.h"
#include "library/DisciplineTiles.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

// The first-run discipline chooser, the window's root until the user has chosen or logged in. Rows of
// parent tiles from the shipped tree; a parent with several children opens a panel of them under its
// row, a parent with one child is chosen directly. The choice is saved for this device without waiting:
// onFinished builds the tab frame at once while the save goes on (a failed one keeps the choice on the
// device for a later list request to send, and says why in the message overlay). A log-in started here
// finishes it too, once its flow is done: the flow takes its own steps first (the identity, a phone's
// binding, the greeting), and the chooser gives way to the tabs when it shows again logged in.
class NTSpecialtiesViewController : public ScreenBase, public NUserDataServiceOutDelegate {
public:
    PAPERLARK_SCREEN(NTSpecialtiesViewController)
    static constexpr const char* kSaveTitle = "开始使用";
    static constexpr const char* kLoginTitle = "登录账户";
    static constexpr const char* kEmptyChoice = "请至少选择一个兴趣专科";
    // A failed save, shown over the home page: what failed and that it is sent again (a transport
    // error's text, "请求超时。", says neither). A refusal says the service's reason instead.
    static constexpr const char* kChoiceNotSaved = ChoiceSave::kNotSaved;

    static std::shared_ptr<NTSpecialtiesViewController> init(AppContext& context,
                                                             std::function<void()> onFinished = {});

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void selectParent(NTParentSpeialtesButton& button);
    void selectOne(platform::Button& button);
    void submitsAction();
    void loginUserAction();

    void UserInfoSucceedwithData(const platform::Json& user, int type) override;

    const platform::Json& speDic() const { return speDic_; }
    const std::vector<long long>& selectArray() const { return board_.selectArray(); }
    DisciplineBoard& board() { return board_; }
    const std::shared_ptr<platform::ScrollView>& scrollview() const { return scrollview_; }

protected:
    explicit NTSpecialtiesViewController(AppContext& context) : ScreenBase(context) {}
    // What is said here stays on the window: the tabs take the chooser's place as soon as a log-in's flow
    // has closed, while its greeting is still to be read.
    std::shared_ptr<platform::View> overlayHost() override { return nullptr; }

private:
    void resetView();
    void finish();

    std::function<void()> onFinished_;
    platform::Json speDic_;
    DisciplineBoard board_;
    std::shared_ptr<platform::ScrollView> scrollview_;
    std::shared_ptr<platform::View> headView_;
    std::shared_ptr<platform::Button> loginButton_, saveButton_;
    std::shared_ptr<platform::Label> warnLabel_;
    bool finished_ = false;
    bool loggedIn_ = false;      // the session announced a log-in since the chooser was made
    bool flowLoggedIn_ = false;  // the log-in flow on show made a log-in (its host heard it)
    std::shared_ptr<NUserDataServiceOutDelegate> flowHost_;  // the host of the latest log-in flow
};

}  // namespace paperlark
