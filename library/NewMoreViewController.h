#pragma once

#include <memory>
#include <string>

#include "core/screens/ScreenBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewDelegate.h"

namespace paperlark {

// The more page ("更多"): the about page, rating in the store, customer service, the help pictures,
// the terms and the wallpapers. The web pages and rating need the network.
class NewMoreViewController : public ScreenBase {
public:
    PAPERLARK_SCREEN(NewMoreViewController)
    static std::shared_ptr<NewMoreViewController> init(AppContext& context);
    void viewDidLoad() override;

    void AboutQDVAction();
    void WriteAction();
    void CallQDVAction();
    void NeedHelpAction();
    void TermsAction();
    void WallpaperAction();

    static std::string aboutURL();
    static std::string contactURL(const std::string& sessionKey);
    static std::string termsURL();

protected:
    explicit NewMoreViewController(AppContext& context) : ScreenBase(context) {}

private:
    bool needsNetwork();
};

// Three help pictures side by side in a paged scroll view, with a small picture button in the corner
// that steps through them on each touch.
class UserHelpViewController : public ScreenBase, public platform::ScrollViewDelegate {
public:
    PAPERLARK_SCREEN(UserHelpViewController)
    static constexpr int kPages = 3;
    static std::shared_ptr<UserHelpViewController> init(AppContext& context);
    static std::string pictureName(int page);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resetView();
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void toucheImageAction();

    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    int index() const { return index_; }

protected:
    explicit UserHelpViewController(AppContext& context) : ScreenBase(context) {}

private:
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::PageControl> pageControl_;
    std::shared_ptr<platform::Button> helpImage_;
    int index_ = 0;
};

}  // namespace paperlark
