#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace paperlark {

// A notice window the size of the status bar that fades a short message in, keeps it 2 s and fades it
// out again. One window shows one message.
class NetworkAlert : public platform::Window {
public:
    static constexpr double kFade = 0.5;
    static constexpr double kShown = 2.0;
    static constexpr float kLabelWidth = 200;

    // A strip as wide as a screen screenWidth points wide, as tall as the status bar.
    static std::shared_ptr<NetworkAlert> init(float screenWidth);
    std::string className() const override { return "NetworkAlert"; }

    // Shows the window with text and fades the notice in; stop follows.
    void showWithMessage(const std::string& text);
    // Fades the notice out after its time on show; dismiss follows.
    void stop();
    // Takes the notice away and hides the window.
    void dismiss();

    const std::shared_ptr<platform::View>& view() const { return view_; }
    const std::shared_ptr<platform::Label>& message() const { return message_; }

protected:
    explicit NetworkAlert(const platform::Rect& frame) : Window(frame) {}

private:
    void build();
    std::shared_ptr<NetworkAlert> self();

    std::shared_ptr<platform::View> view_;
    std::shared_ptr<platform::Label> message_;
    std::shared_ptr<platform::ImageView> tipView_;
    std::weak_ptr<platform::Window> previousKey_;
};

}  // namespace paperlark
