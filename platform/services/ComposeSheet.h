#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

// What the mail and text composers share: a white sheet with a bar holding the title between Cancel
// and Send, and the grey captions and hairlines of their rows.
struct ComposeSheet {
    std::shared_ptr<View> root;
    std::shared_ptr<Button> cancelButton;
    std::shared_ptr<Button> sendButton;

    // The buttons call onCancel and onSend while owner lives.
    static ComposeSheet make(const std::string& title, const std::weak_ptr<void>& owner, std::function<void()> onCancel,
                             std::function<void()> onSend);
    // A row's caption at y, width points wide.
    std::shared_ptr<Label> addCaption(float y, const std::string& text, float width) const;
    // The hairline under the row at y.
    void addRowLine(float y) const;
};

}  // namespace platform
