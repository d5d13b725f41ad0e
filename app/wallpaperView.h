#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace paperlark {

// The launch picture: lies over the key window for 3 s, then fades out over 0.5 s and goes. A tap
// closes it at once and acts by the kind of the shown (downloaded) picture: "journal" and
// "literaturegroup" switch tabs ("JumpAction" with JumpIndex 1 or 2), "URL" opens its address in the
// system browser, "URL_INNER" posts "JumpURLAction" with it. Addresses other than http(s) are ignored.
class wallpaperView : public platform::View {
public:
    static constexpr double kShowSeconds = 3.0;
    static constexpr double kFadeSeconds = 0.5;

    // setJumpIndex receives the tab a jump asks for (the application delegate's JumpIndex).
    static std::shared_ptr<wallpaperView> initWithFrame(const platform::Rect& frame,
                                                        std::function<void(long)> setJumpIndex = {});
    std::string className() const override { return "wallpaperView"; }

    void setIimage(std::shared_ptr<const platform::Image> image);
    std::shared_ptr<const platform::Image> iimage() const;
    void setNameID(long id) { nameID_ = id; }
    long nameID() const { return nameID_; }

    void show();
    void imageAction();
    void overAction();
    void stopImage();

private:
    using platform::View::View;
    std::shared_ptr<platform::ImageView> imageview_;
    std::function<void(long)> setJumpIndex_;
    std::shared_ptr<platform::Timer> timer_;
    long nameID_ = 999;
    bool closing_ = false;
};

}  // namespace paperlark
