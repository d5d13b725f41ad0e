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
    // The sheet whose buttons call the composer's cancel() and send() while it lives.
    template <typename Composer>
    static ComposeSheet forComposer(const std::string& title, const std::shared_ptr<Composer>& composer) {
        std::weak_ptr<Composer> weak = composer;
        return make(
            title, weak,
            [weak] {
                if (auto self = weak.lock()) self->cancel();
            },
            [weak] {
                if (auto self = weak.lock()) self->send();
            });
    }
    // A row's caption at y, width points wide.
    std::shared_ptr<Label> addCaption(float y, const std::string& text, float width) const;
    // The hairline under the row at y.
    void addRowLine(float y) const;
};

}  // namespace platform
