#pragma once

#include "account/NUserDataServiceOutDelegate.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace paperlark {

// One-tap log-in with the account another application of the maker left on this device (the single
// sign-on record), or switching to the ordinary log-in.
class SSOLoginViewController : public ScreenBase {
public:
    PAPERLARK_SCREEN(SSOLoginViewController)
    static std::shared_ptr<SSOLoginViewController> init(AppContext& context) {
        return make<SSOLoginViewController>(context);
    }

    std::weak_ptr<NUserDataServiceOutDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<NUserDataServiceOutDelegate> host) { delegate_ = std::move(host); }
    bool isPresent() const { return isPresent_; }
    void setIsPresent(bool present) { isPresent_ = present; }

    void submitAction();
    void changeUserBtnAction();
    // Removes the single sign-on record.
    static void idelete();
    // The account line: the verified phone number, else the verified e-mail address, else nothing.
    static std::string accountText(const platform::Json& record);

    void viewDidLoad() override;

protected:
    explicit SSOLoginViewController(AppContext& context) : ScreenBase(context) { setHidesBottomBarWhenPushed(true); }

private:
    void resetView();

    std::weak_ptr<NUserDataServiceOutDelegate> delegate_;
    bool isPresent_ = false;
    platform::Json UserData_;
    std::shared_ptr<platform::Label> userLabel_;
    std::shared_ptr<platform::Button> quickButton_;
};

}  // namespace paperlark
