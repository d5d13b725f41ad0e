#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace paperlark {

// The My-literature tab's root screen; favourites and keywords come with that page.
class NTMyViewController : public platform::ViewController {
public:
    static std::shared_ptr<NTMyViewController> init();
    std::string className() const override { return "NTMyViewController"; }

protected:
    NTMyViewController() = default;
};

}  // namespace paperlark
