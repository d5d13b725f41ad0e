#pragma once

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

// What alerts and action sheets share: a title, a row of buttons addressed by index, showing itself
// over the presentation host (covering it, so touches behind are swallowed) and dismissal. Several
// panels can be shown at once; the last one shown is on top.
class ButtonPanel : public View {
public:
    std::string className() const override { return "ButtonPanel"; }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    int addButtonWithTitle(const std::string& title);
    std::string buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(buttons_.size()); }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    bool isVisible() const { return visible_; }
    // The button the keyboard's Return presses: the cancel button (the answer that changes nothing) until
    // the keyboard moves on, else the first; -1 without buttons. It carries keyButtonMark() as its background from the
    // moment the panel shows, so that the reader sees which button Return will press; moveKeyButton steps it (wrapping)
    // and moves the mark.
    static Color keyButtonMark() { return Color::rgba(0, 0.48f, 1, 0.14f); }
    int keyButtonIndex() const;
    void moveKeyButton(int step);

    // Shows over host (the presentation host if null). Returns false if there is nowhere to show.
    bool showIn(const std::shared_ptr<View>& host);
    // Dismisses as if button index was chosen, without the clicked callback.
    void dismissWithClickedButtonIndex(int index, bool animated);
    // A tap on button index: the clicked callback, then dismissal.
    void clickButtonAtIndex(int index);

protected:
    explicit ButtonPanel(const std::string& title);
    // Factories call this once the panel is held by a shared_ptr.
    void attachBox();
    virtual void willPresent() {}
    virtual void didPresent() {}
    virtual void clicked(int index) {}
    virtual void willDismiss(int index) {}
    virtual void didDismiss(int index) {}
    // Places the title, the message and the buttons inside box (in this view's coordinates).
    virtual void layoutPanel() = 0;
    const std::shared_ptr<View>& box() const { return box_; }
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // Stacks labels and buttons in the box from top; used by subclasses' layoutPanel.
    float stackLabel(const std::shared_ptr<Label>& label, float y, float width);

    void layoutSubviews() override;

private:
    void markKeyButton();
    std::string title_;
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> titleLabel_;
    std::vector<std::shared_ptr<Button>> buttons_;
    int cancelIndex_ = -1;
    int keyIndex_ = -1;  // -1: not moved yet
    bool visible_ = false;
};

}  // namespace platform
