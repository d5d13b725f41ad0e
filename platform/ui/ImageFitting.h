#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/ui/Image.h"

namespace platform {

// Decoding pictures from outside without ever taking memory for huge pixel dimensions: the picture is
// decoded at most at maxPixelWidth x maxPixelHeight (the size it is shown at times the screen scale),
// scaled down with its proportions kept, and one whose own dimensions exceed kMaxSourcePixels is not
// decoded at all (its header is read and the decoder told to stop).
namespace ImageFitting {

// Every picture from outside is refused above this many pixels, whatever its format (Image too): its
// header is read, its pixels never.
inline constexpr long long kMaxSourcePixels = 40LL * 1000 * 1000;

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The dimensions in a picture's header; nullopt when the bytes are not a picture.
std::optional<PixelSize> pixelSizeOfFile(const std::string& path);

std::shared_ptr<Image> imageWithData(const std::string& bytes, int maxPixelWidth, int maxPixelHeight, float scale = 1);
std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path, int maxPixelWidth, int maxPixelHeight,
                                               float scale = 1);
// The picture for a view of shownSize points: decoded at most at that size times the screen's scale
// (and within the pixel limit). A view not laid out yet takes the picture at its own size, within the
// pixel limit.
std::shared_ptr<Image> imageForShownSize(const std::string& bytes, Size shownSize);
// The same for a file (a picture that fits as it is keeps its path).
std::shared_ptr<Image> imageOfFileForShownSize(const std::string& path, Size shownSize);
// The same for a screen of screenScale, without asking the screen (from any thread).
std::shared_ptr<Image> imageOfFileForShownSize(const std::string& path, Size shownSize, float screenScale);

// The picture at its own size in points (its pixels at scale 1), decoded at most at maxPixelWidth x
// maxPixelHeight pixels (a higher scale): a part cut from it by points is the same part of the picture
// as from the whole one, in fewer pixels. A picture that fits is decoded only when drawn.
std::shared_ptr<Image> imageKeepingSize(const std::string& bytes, int maxPixelWidth, int maxPixelHeight);
std::shared_ptr<Image> imageOfFileKeepingSize(const std::string& path, int maxPixelWidth, int maxPixelHeight);
// A size in points times the screen's scale, in whole pixels; nothing for an empty size.
std::optional<std::pair<int, int>> shownPixelBound(Size shownSize);
std::optional<std::pair<int, int>> shownPixelBound(Size shownSize, float screenScale);
// The screen's scale the sizes above are multiplied by (at least 1). Main thread.
float screenScale();

// The picture re-encoded as PNG at the fitted size; nullopt when it is not a picture or too large.
std::optional<std::string> pngFitting(const std::string& bytes, int maxPixelWidth, int maxPixelHeight);

}  // namespace ImageFitting
}  // namespace platform
