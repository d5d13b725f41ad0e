#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace paperlark {

// The Collections tab's root screen; its lists come with the collections pages.
class NTArchivesViewController : public platform::ViewController {
public:
    static std::shared_ptr<NTArchivesViewController> init();
    std::string className() const override { return "NTArchivesViewController"; }

protected:
    NTArchivesViewController() = default;
};

}  // namespace paperlark
