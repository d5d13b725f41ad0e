#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"

namespace paperlark {

class ScreenBase;

// Saves image to the photo album with the waiting overlay over screen: pictureSavedText() when it
// was saved, else a dialog titled kPictureNotSavedTitle with what the album said (pictureNotSavedText()).
// Without a picture (it has not arrived yet) nothing is written and kPictureNotArrivedText is shown.
void savePictureToAlbum(const std::shared_ptr<ScreenBase>& screen, const std::shared_ptr<const platform::Image>& image);

inline constexpr const char* kPictureNotArrivedText = "图片还未加载完成，请稍后再保存";
inline constexpr const char* kPictureNotSavedTitle = "图片保存失败";
// The album's reason and, on a second line, the album's folder (the home folder written "~").
std::string pictureNotSavedText(const std::string& reason);

// "图片保存成功" and, on a second line, the album's folder the picture went to (the home folder
// written "~"), shown for kPictureSavedSeconds: long enough to read where.
std::string pictureSavedText();
constexpr double kPictureSavedSeconds = 2.5;

}  // namespace paperlark
