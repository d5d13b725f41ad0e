/*
 * Declares a picture screen that shares ownership of its magnifier view and picture with whoever
 * asks for them, and can give up its own hold before the screen itself goes.
 */
#pragma once

#include <memory>

#include "article/MoveScaleImageView.h"
#include "core/screens/ScreenBase.h"

namespace paperlark {

// A screen titled "图片" showing one picture on black in the magnifier view.
class ContentImageViewController : public ScreenBase {
public:
    PAPERLARK_SCREEN(ContentImageViewController)
    static std::shared_ptr<ContentImageViewController> init(AppContext& context);

    // Null once backAction or a memory warning has run, so a caller checks it before use.
    const std::shared_ptr<MoveScaleImageView>& fileContent() const { return fileContent_; }
    const std::shared_ptr<const platform::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<const platform::Image> image) { image_ = std::move(image); }

    void backAction() override;
    void didReceiveMemoryWarning() override;

protected:
    explicit ContentImageViewController(AppContext& context) : ScreenBase(context) {}
    void viewDidLoad() override;

private:
    std::shared_ptr<MoveScaleImageView> fileContent_;
    std::shared_ptr<const platform::Image> image_;
};

}  // namespace paperlark
