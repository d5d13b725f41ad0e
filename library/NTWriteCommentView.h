#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace paperlark {

// The rate card shown now and then at a later start of a version: a dimmed veil over the whole first
// window with a panel at the bottom. It takes every touch until one of its buttons closes it: rate
// (opens the store's review page and records that this version was rated) or later.
class NTWriteCommentView : public platform::View {
public:
    static std::shared_ptr<NTWriteCommentView> initCommentViewOnTheWindow();
    std::string className() const override { return "NTWriteCommentView"; }

    void showTheLoginWarn();
    // The rate button: the review page, the version marked as rated (only in an existing settings
    // file, and only once), then the card closes.
    void write();
    // The later button.
    void next();
    void closeTheView();
    // Escape is the later button.
    bool accessibilityPerformEscape() override {
        next();
        return true;
    }

protected:
    using platform::View::View;

private:
    void resetView();
};

}  // namespace paperlark
