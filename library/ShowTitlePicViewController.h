/*
 * Declares a screen for one image, which the caller hands over with setImage after init.
 */
#pragma once

#include <memory>

#include "core/screens/ScreenBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace paperlark {

// One picture full screen with a save button.
class ShowTitlePicViewController : public ScreenBase {
public:
    PAPERLARK_SCREEN(ShowTitlePicViewController)
    // The save button's accessibility label.
    static constexpr const char* kSaveLabel = "保存图片";
    static std::shared_ptr<ShowTitlePicViewController> init(AppContext& context);
    // The image reaches the button only in viewWillAppear, so set it before the screen appears;
    // left null, saveAction reports a failure instead of saving.
    void setImage(std::shared_ptr<const platform::Image> image) { image_ = std::move(image); }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void saveAction();

protected:
    explicit ShowTitlePicViewController(AppContext& context) : ScreenBase(context) {}

private:
    std::shared_ptr<const platform::Image> image_;
    std::shared_ptr<platform::Button> imageView_;
};

}  // namespace paperlark
