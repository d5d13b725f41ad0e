#pragma once

#include "platform/ui/ButtonPanel.h"

namespace platform {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView& alert, int index) {}
    virtual void willPresentAlertView(AlertView& alert) {}
    virtual void didPresentAlertView(AlertView& alert) {}
    virtual void willDismissWithButtonIndex(AlertView& alert, int index) {}
    virtual void didDismissWithButtonIndex(AlertView& alert, int index) {}
};

// A dialog: title, message and buttons; the cancel button, if any, is index 0.
class AlertView : public ButtonPanel {
public:
    static std::shared_ptr<AlertView> create(const std::string& title, const std::string& message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles = {});
    std::string className() const override { return "AlertView"; }

    const std::string& message() const { return message_; }
    void setMessage(const std::string& message);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }
    // The first button after the cancel one; -1 if there is none.
    int firstOtherButtonIndex() const;
    // Over the presentation host (the key window). Not while a Hush is open: false then.
    bool show();

    // A view (a text view, say) shown in the dialog under its message, above the buttons; nothing for
    // no view.
    void addMessageView(const std::shared_ptr<View>& view);
    // Shows an alert with a title, a message and only a cancel button, telling no one of the tap.
    static std::shared_ptr<AlertView> AlertViewQuitTitle(const std::string& title, const std::string& message,
                                                         const std::string& cancelTitle);
    // The layout rule every dialog gets after its own layout, making room for a text view under the
    // message. Going through the dialog's subviews in order with y from 0: a label sets y to its
    // bottom; a text view is centred at y and the dialog grows by its height; when the dialog holds a
    // text view, every other view but a picture (the buttons) goes to 30 above the dialog's bottom
    // as it is then. Hidden views are not laid out.
    static void layOutMessageViews(View& dialog);

protected:
    AlertView(const std::string& title, const std::string& message);
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;
    void layoutPanel() override;

private:
    std::string message_;
    std::shared_ptr<Label> messageLabel_;
    std::weak_ptr<AlertViewDelegate> delegate_;
};

}  // namespace platform
