#pragma once

#include <memory>

#include "article/ArticleDelegates.h"
#include "platform/ui/Slider.h"
#include "platform/ui/View.h"

namespace paperlark {

// The article page's pop-up panels, as large as the window they go on (the page's first window): a faint
// veil that closes the
// panel on a tap or an up or down swipe, and the box. The reading-settings variant holds two
// text-size buttons and the brightness slider; the share variant "分享" and "产品反馈".
class NTNavMoreView : public platform::View {
public:
    // screen: the size of the screen the page is on (the panel's when there is no window).
    static std::shared_ptr<NTNavMoreView> initOnTheWindowForTheNavWithDelegate(
        const std::shared_ptr<platform::View>& window, platform::Size screen,
        std::weak_ptr<NTNavMoreViewDelegate> delegate);
    static std::shared_ptr<NTNavMoreView> initOnTheWindowForToolBarWithDelegate(
        const std::shared_ptr<platform::View>& window, platform::Size screen,
        std::weak_ptr<NTNavMoreViewDelegate> delegate, const std::string& num);
    std::string className() const override { return "NTNavMoreView"; }

    void showTheNavMoreView();
    void showTheToolBarMoreView() { showTheNavMoreView(); }
    void closeTheNav();
    // Escape closes the panel as a tap on its veil does.
    bool accessibilityPerformEscape() override {
        closeTheNav();
        return true;
    }

    void fontAction(long tag);
    void ChangeValue(float value);
    void shareAction();
    void feedbackAction();

    std::shared_ptr<NTNavMoreViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NTNavMoreViewDelegate> d) { delegate_ = std::move(d); }
    const std::shared_ptr<platform::View>& box() const { return box_; }

private:
    NTNavMoreView(const std::shared_ptr<platform::View>& window, platform::Size screen);
    void buildVeil();
    void buildSettings();
    void buildShare();

    std::weak_ptr<platform::View> window_;
    platform::Size screen_;
    std::weak_ptr<NTNavMoreViewDelegate> delegate_;
    std::shared_ptr<platform::View> box_;
    std::shared_ptr<platform::Slider> slider_;
};

}  // namespace paperlark
