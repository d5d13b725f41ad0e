#pragma once

#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace paperlark {

// The Journals tab's root screen; its grid and lists come with the Journals tab itself.
class NTJournalViewController : public platform::ViewController {
public:
    static std::shared_ptr<NTJournalViewController> init();
    std::string className() const override { return "NTJournalViewController"; }

protected:
    NTJournalViewController() = default;
};

}  // namespace paperlark
