#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace paperlark {

// Makes a screen's 44 x 44 picture button for its navigation bar and the bar items to hand to the
// navigation item (from version 7 a -10 point fixed space first). The view itself is never shown.
class NTBarBtnView : public platform::View {
public:
    static std::shared_ptr<NTBarBtnView> initWithFrame(const platform::Rect& frame, const std::string& norImg,
                                                       const std::string& selImg);
    static std::shared_ptr<NTBarBtnView> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "NTBarBtnView"; }

    // A new button and item list, replacing the old ones.
    void resetViewWithNorImg(const std::string& norImg, const std::string& selImg);

    const std::shared_ptr<platform::Button>& BarBtn() const { return BarBtn_; }
    void setBarBtn(std::shared_ptr<platform::Button> button) { BarBtn_ = std::move(button); }
    const std::vector<std::shared_ptr<platform::BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<platform::BarButtonItem>> items) { items_ = std::move(items); }

protected:
    explicit NTBarBtnView(const platform::Rect& frame) : View(frame) {}

private:
    std::shared_ptr<platform::Button> BarBtn_;
    std::vector<std::shared_ptr<platform::BarButtonItem>> items_;
};

}  // namespace paperlark
