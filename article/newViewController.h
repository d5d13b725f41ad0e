#pragma once

#include <memory>
#include <string>

#include "core/screens/ScreenBase.h"
#include "platform/ui/Button.h"

namespace paperlark {

// A test screen with one button that pushes a new comment page onto its navigation stack.
class newViewController : public ScreenBase {
public:
    PAPERLARK_SCREEN(newViewController)
    // Both names are kept for the platform's initialiser and not used. The comment pages it pushes are
    // made in context.
    static std::shared_ptr<newViewController> initWithNibName(AppContext& context, const std::string& nibName = {},
                                                              const std::string& bundle = {});

    void viewDidLoad() override;
    // Pushes a new comment page, animated; nothing outside a navigation stack.
    void push();
    void didReceiveMemoryWarning() override { ScreenBase::didReceiveMemoryWarning(); }

    const std::shared_ptr<platform::Button>& button() const { return button_; }

protected:
    explicit newViewController(AppContext& context) : ScreenBase(context) {}

private:
    std::shared_ptr<platform::Button> button_;
};

}  // namespace paperlark
