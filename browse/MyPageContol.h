#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/PageControl.h"

namespace paperlark {

// Page dots that can be drawn with two pictures instead of the platform's dots. The names run
// against their use: the "normal" picture marks the current page, the "highlighted" one every other.
// Without pictures it is the platform's page control.
class MyPageContol : public platform::PageControl {
public:
    static std::shared_ptr<MyPageContol> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "MyPageContol"; }

    std::shared_ptr<const platform::Image> imagePageStateNormal() const { return imagePageStateNormal_; }
    void setImagePageStateNormal(std::shared_ptr<const platform::Image> image);
    std::shared_ptr<const platform::Image> imagePageStateHighlighted() const { return imagePageStateHighlighted_; }
    void setImagePageStateHighlighted(std::shared_ptr<const platform::Image> image);

    void setCurrentPage(int page);
    void updateDots();

    // The picture view inside a dot (null until a picture was first given).
    static constexpr long kDotPictureTag = 4101;

protected:
    explicit MyPageContol(const platform::Rect& frame) : PageControl(frame) {}
    void endTracking(platform::Point location, bool inside) override;

private:
    std::shared_ptr<const platform::Image> imagePageStateNormal_;
    std::shared_ptr<const platform::Image> imagePageStateHighlighted_;
};

}  // namespace paperlark
