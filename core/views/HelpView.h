#pragma once

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

// A full-screen overlay of three help pages; the last page's button, or a drag beyond it, fades it out
// and removes it.
class HelpView : public platform::View, public platform::ScrollViewDelegate {
public:
    static constexpr float kPageHeight = 415;

    static std::shared_ptr<HelpView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "HelpView"; }

    // Puts the overlay on the application's key window.
    void show();
    // Builds the three pages, reusing the views already there.
    void resetView();
    void pageChanged();
    void overAction(const std::shared_ptr<platform::View>& sender);
    void stopImage();

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }

protected:
    explicit HelpView(const platform::Rect& frame) : View(frame) {}

private:
    void build();
    void fadeOut(const std::shared_ptr<platform::View>& view);

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::PageControl> pageControl_;
};

}  // namespace paperlark
