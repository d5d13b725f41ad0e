#pragma once

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace paperlark {

// Who hears the pop-up menu's middle button.
class PopViewDelegate {
public:
    virtual ~PopViewDelegate() = default;
    virtual void titleAction() = 0;
};

// A small floating view of the keyword pages on the active window, in the coordinates of a 320-point
// wide screen: a pop-up menu card under the bar's right end (show / hidden) and a hint bubble that
// stays a second, fades in 0.8 s and removes itself (flickerWithText).
class PopView : public platform::View {
public:
    static constexpr double kHintDelay = 1.0;
    static constexpr double kHintFade = 0.8;

    static std::shared_ptr<PopView> initWithFrame(const platform::Rect& frame = {});
    std::string className() const override { return "PopView"; }

    // Three buttons (true) or the one toggle button (false).
    bool hasTitle() const { return hasTitle_; }
    void setHasTitle(bool value) { hasTitle_ = value; }
    const std::shared_ptr<PopViewDelegate>& del() const { return del_; }
    void setDel(std::shared_ptr<PopViewDelegate> del) { del_ = std::move(del); }

    void show();
    void hidden();
    void titleAction(platform::Button& sender);
    void journalAction(platform::Button& sender);
    // The card's other two buttons only toggle, as the journal button does.
    void outlineAction(platform::Button& sender) { journalAction(sender); }
    void careAction(platform::Button& sender) { journalAction(sender); }
    // Types "keywordset" and "literatureset" show their pictures; any other shows nothing.
    void flickerWithText(const std::string& text, const std::string& type);

protected:
    explicit PopView(const platform::Rect& frame) : View(frame) {}

private:
    std::shared_ptr<platform::Button> cardButton(const platform::Rect& frame, const std::string& picture,
                                                 void (PopView::*action)(platform::Button&));
    bool hasTitle_ = false;
    std::shared_ptr<PopViewDelegate> del_;
};

}  // namespace paperlark
