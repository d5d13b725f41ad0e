#pragma once

#include <memory>
#include <string>

#include "core/screens/ScreenBase.h"
#include "library/UserList.h"

namespace paperlark {

// "关注主题": the followed keywords with their article counts (a UserList); a keyword opens its article
// list, the compose button keyword management. Until keyword management was opened in this version, a
// hint bubble points at the compose button after the screen comes into view.
class KeywordViewController : public ScreenBase {
public:
    static constexpr const char* kTitle = "关注主题";
    static constexpr const char* kAnalyticsPage = "15-关注主题词";
    static constexpr const char* kHint = "设定文献主题词";

    PAPERLARK_SCREEN(KeywordViewController)
    static std::shared_ptr<KeywordViewController> init(AppContext& context) {
        auto screen = make<KeywordViewController>(context);
        screen->setHidesBottomBarWhenPushed(true);
        return screen;
    }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setAction();

    const platform::Json& rows() const { return list_->rows(); }

protected:
    explicit KeywordViewController(AppContext& context) : ScreenBase(context) {}

private:
    void openKeyword(const platform::Json& row);

    std::unique_ptr<UserList> list_;
};

}  // namespace paperlark
