#pragma once

#include <memory>
#include <string>

#include "platform/ui/Image.h"

namespace paperlark {

class ScreenBase;

// Saves image to the photo album with the waiting overlay over screen: pictureSavedText() when it
// was saved, else a dialog titled kPictureNotSavedTitle with what the album said (pictureNotSavedText()).
// Without a picture nothing is written: kPictureNotArrivedText while it is on its way, kPictureFailedText
// when it failed (pictureFailed: nothing more comes, so waiting would not help).
void savePictureToAlbum(const std::shared_ptr<ScreenBase>& screen, const std::shared_ptr<const platform::Image>& image,
                        bool pictureFailed = false);

inline constexpr const char* kPictureNotArrivedText = "图片还未加载完成，请稍后再保存";
inline constexpr const char* kPictureFailedText = "图片加载失败，无法保存";
inline constexpr const char* kPictureNotSavedTitle = "图片保存失败";
// The album's reason and, on a second line, the album's folder (the home folder written "~").
std::string pictureNotSavedText(const std::string& reason);

// "图片保存成功" and, on a second line, the album's folder the picture went to (the home folder
// written "~"), shown for kPictureSavedSeconds: long enough to read where.
std::string pictureSavedText();
constexpr double kPictureSavedSeconds = 2.5;

}  // namespace paperlark
