#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"

namespace paperlark {

class ScreenBase;

// Saves image to the photo album with the waiting overlay over screen: pictureSavedText() when it
// was saved, else the alert that the album is not allowed.
void savePictureToAlbum(const std::shared_ptr<ScreenBase>& screen, const std::shared_ptr<const platform::Image>& image);

// "图片保存成功" and, on a second line, the album's folder the picture went to (the home folder
// written "~"), shown for kPictureSavedSeconds: long enough to read where.
std::string pictureSavedText();
constexpr double kPictureSavedSeconds = 2.5;

}  // namespace paperlark
