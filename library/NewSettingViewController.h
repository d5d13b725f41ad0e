#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/screens/ScreenBase.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

namespace paperlark {

// The settings page ("设置"): clear the cache, change the password, pictures over mobile data,
// push messages, disciplines of interest and log-out. A logged-out user sees no account rows; the two
// toggles move up into their place.
class NewSettingViewController : public ScreenBase, public platform::AlertViewDelegate {
public:
    PAPERLARK_SCREEN(NewSettingViewController)
    static std::shared_ptr<NewSettingViewController> init(AppContext& context);

    void viewDidLoad() override;
    void reloadTheView();

    void dropAction();
    void changePasswordAction();
    void saveAction();
    void sendMessageAction();
    void interestAction();
    void quiteAction();
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

    // "缓存已清空%@MB" for a byte count: megabytes as "%f", cut to four characters.
    static std::string clearedText(std::uint64_t bytes);

    const std::shared_ptr<platform::View>& dropView() const { return dropView_; }

protected:
    explicit NewSettingViewController(AppContext& context) : ScreenBase(context) {}

private:
    bool needsNetwork();
    std::shared_ptr<platform::View> dropView_, changePasswordView_, saveView_, sendMessageView_, interestView_,
        quiteView_;
    std::shared_ptr<platform::Button> saveButton_, sendMessageButton_;
};

}  // namespace paperlark
