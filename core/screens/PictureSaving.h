#pragma once

#include <memory>

#include "platform/ui/Image.h"

namespace paperlark {

class ScreenBase;

// Saves image to the photo album with the waiting overlay over screen: "图片保存成功" when it was
// saved, else the alert that the album is not allowed.
void savePictureToAlbum(const std::shared_ptr<ScreenBase>& screen, const std::shared_ptr<const platform::Image>& image);

}  // namespace paperlark
