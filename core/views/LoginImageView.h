#pragma once

#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"

namespace paperlark {

// Builds ready-made panels that a page places over or into a list and wires their buttons to the
// page's named actions: the log-in panel ("doOther", "loginAutor", "registerAutor"), the vote panel
// ("supportAction:", "opposeAction:", sent with the pressed Mybutton) and the praise panel. The
// factory acts on nothing itself; it keeps the praise panel's label for supportNumber.
class LoginImageView {
public:
    static std::shared_ptr<LoginImageView> init() { return std::make_shared<LoginImageView>(); }

    std::shared_ptr<platform::View> addLoginImageView(const std::shared_ptr<platform::Responder>& target,
                                                      const platform::Rect& frame);
    // The panel sits centred across a screen screenWidth points wide.
    std::shared_ptr<platform::View> addCommentImageView(const std::shared_ptr<platform::Responder>& target,
                                                        float screenWidth);
    std::shared_ptr<platform::View> addSupportImageView(const std::shared_ptr<platform::Responder>& target,
                                                        const platform::Rect& frame, long number);
    // Shows number + 1 likes (the current one included).
    void supportNumber(long number);

    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }

private:
    std::shared_ptr<platform::Label> textLabel_;
};

}  // namespace paperlark
