#pragma once

#include "usercenter/UMyViewController.h"

namespace paperlark {

// Doctor or medical student: opens the matching identity form with this screen's host and flags.
class USelectIdentityViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(USelectIdentityViewController)
    static std::shared_ptr<USelectIdentityViewController> init(AppContext& context) {
        return make<USelectIdentityViewController>(context);
    }

    void viewDidLoad() override;
    // Back from a form: neither choice looks pressed.
    void viewWillAppear(bool animated) override;
    // The doctor's or the student's form opens, its button selected.
    void choose(bool doctor);
    // Closes the whole flow: dismisses it when presented, else back to the root screen.
    void backAction() override;

protected:
    explicit USelectIdentityViewController(AppContext& context) : UMyViewController(context) {}

private:
    std::shared_ptr<platform::Button> docButton_;
    std::shared_ptr<platform::Button> stuButton_;
};

}  // namespace paperlark
