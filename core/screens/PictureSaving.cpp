#include "core/screens/PictureSaving.h"

#include <cstdlib>

#include "core/screens/ScreenBase.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/AlertView.h"

namespace paperlark {

namespace {

// The album's folder with the home folder written "~".
std::string albumFolder() {
    std::string folder = platform::PhotoAlbum::shared().folder();
    const char* home = std::getenv("HOME");
    const std::string homeFolder = home ? home : "";
    if (homeFolder.size() > 1 && folder.compare(0, homeFolder.size(), homeFolder) == 0 &&
        (folder.size() == homeFolder.size() || folder[homeFolder.size()] == '/'))
        folder = "~" + folder.substr(homeFolder.size());
    return folder;
}

}  // namespace

std::string pictureSavedText() {
    const std::string folder = albumFolder();
    std::string text = "图片保存成功";
    if (!folder.empty()) text += "\n已存入" + folder;
    return text;
}

std::string pictureNotSavedText(const std::string& reason) {
    const std::string folder = albumFolder();
    std::string text = reason;
    if (!folder.empty()) text += "\n相册：" + folder;
    return text;
}

void savePictureToAlbum(const std::shared_ptr<ScreenBase>& screen, const std::shared_ptr<const platform::Image>& image,
                        bool pictureFailed) {
    if (!screen) return;
    // No picture: one on its way can be saved once it came; one that failed will not come.
    if (!image) {
        screen->showEndText(pictureFailed ? kPictureFailedText : kPictureNotArrivedText);
        return;
    }
    screen->showWaitViewWith("正在保存图片");
    std::weak_ptr<ScreenBase> weak = screen;
    platform::PhotoAlbum::shared().saveImage(image, [weak](const std::string& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error.empty()) {
            self->showEndText(pictureSavedText(), kPictureSavedSeconds);
            return;
        }
        // The desktop has no album permission to grant: the dialog says what went wrong and where.
        self->hideWaitView();
        platform::AlertView::create(kPictureNotSavedTitle, pictureNotSavedText(error), {}, "确定")->show();
    });
}

}  // namespace paperlark
