#pragma once

#include <memory>
#include <string>

#include "core/data/AppContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

// A test screen with one button that pushes a new comment page onto its navigation stack.
class newViewController : public platform::ViewController {
public:
    // Both arguments are kept for the platform's initialiser and not used.
    // The comment pages it pushes are made in context.
    static std::shared_ptr<newViewController> initWithNibName(AppContext& context, const std::string& nibName = {},
                                                              const std::string& bundle = {});
    std::string className() const override { return "newViewController"; }

    void viewDidLoad() override;
    // Pushes a new comment page, animated; nothing outside a navigation stack.
    void push();
    void didReceiveMemoryWarning() override { ViewController::didReceiveMemoryWarning(); }

    const std::shared_ptr<platform::Button>& button() const { return button_; }

protected:
    explicit newViewController(AppContext& context) : context_(context.weak_from_this()) {}

private:
    std::weak_ptr<AppContext> context_;
    std::shared_ptr<platform::Button> button_;
};

}  // namespace paperlark
