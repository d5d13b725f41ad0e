/*
 * Declares a sheet of choices and the delegate that hears about it. The sheet is made by create(),
 * shown with showInView(), and then calls the delegate through the protected hooks it overrides
 * from ButtonPanel. It holds the delegate weakly, so whoever sets one has to keep it alive.
 */
#pragma once

#include "platform/ui/ButtonPanel.h"

namespace platform {

// Needed ahead of the definition because the delegate's methods take the sheet by reference.
class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    // The bodies are empty, not pure, so a delegate overrides only the events it cares about.
    virtual void clickedButtonAtIndex(ActionSheet& sheet, int index) {}
    virtual void willPresentActionSheet(ActionSheet& sheet) {}
    virtual void didPresentActionSheet(ActionSheet& sheet) {}
    virtual void willDismissWithButtonIndex(ActionSheet& sheet, int index) {}
    virtual void didDismissWithButtonIndex(ActionSheet& sheet, int index) {}
};

// A list of choices from the bottom: the destructive button first, then the others, cancel last.
class ActionSheet : public ButtonPanel {
public:
    // An empty cancel or destructive title leaves that button out.
    static std::shared_ptr<ActionSheet> create(const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate,
                                               const std::string& cancelButtonTitle,
                                               const std::string& destructiveButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles = {});
    std::string className() const override { return "ActionSheet"; }

    // Null when no delegate was set or it has since been destroyed.
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    // Over view's window (or the presentation host).
    bool showInView(const std::shared_ptr<View>& view);

protected:
    explicit ActionSheet(const std::string& title) : ButtonPanel(title) {}
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;
    void layoutPanel() override;

private:
    std::weak_ptr<ActionSheetDelegate> delegate_;
    // Stays -1 when the sheet has no destructive button.
    int destructiveIndex_ = -1;
};

}  // namespace platform
