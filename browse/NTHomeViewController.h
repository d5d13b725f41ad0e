#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace paperlark {

// The Home tab's root screen. Its lists come with the home page itself; the frame needs the screen,
// its title and the in-app address a launch picture asks it to open ("JumpURLAction").
class NTHomeViewController : public platform::ViewController {
public:
    static std::shared_ptr<NTHomeViewController> init();
    std::string className() const override { return "NTHomeViewController"; }

    // The last address handed over by "JumpURLAction" (empty when none).
    const std::string& jumpURL() const { return jumpURL_; }

protected:
    NTHomeViewController() = default;

private:
    std::string jumpURL_;
};

}  // namespace paperlark
