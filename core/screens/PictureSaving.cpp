#include "core/screens/PictureSaving.h"

#include <cstdlib>

#include "core/screens/ScreenBase.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/ui/AlertView.h"

namespace paperlark {

std::string pictureSavedText() {
    std::string folder = platform::PhotoAlbum::shared().folder();
    const char* home = std::getenv("HOME");
    const std::string homeFolder = home ? home : "";
    if (homeFolder.size() > 1 && folder.compare(0, homeFolder.size(), homeFolder) == 0 &&
        (folder.size() == homeFolder.size() || folder[homeFolder.size()] == '/'))
        folder = "~" + folder.substr(homeFolder.size());
    std::string text = "图片保存成功";
    if (!folder.empty()) text += "\n已存入" + folder;
    return text;
}

void savePictureToAlbum(const std::shared_ptr<ScreenBase>& screen,
                        const std::shared_ptr<const platform::Image>& image) {
    if (!screen) return;
    screen->showWaitViewWith("正在保存图片");
    std::weak_ptr<ScreenBase> weak = screen;
    platform::PhotoAlbum::shared().saveImage(image, [weak](const std::string& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error.empty()) {
            self->showEndText(pictureSavedText(), kPictureSavedSeconds);
            return;
        }
        self->hideWaitView();
        platform::AlertView::create(
            "您还未开启照片权限", "要将照片保存到相册，请您在系统的设置—隐私—相册中开启「Paperlark」选项。", {}, "确定")
            ->show();
    });
}

}  // namespace paperlark
