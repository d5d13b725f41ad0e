#pragma once

#include <optional>

#include "platform/net/NetError.h"
#include "platform/ui/Geometry.h"

namespace paperlark {

class RemoteImageView;

// Told when a remote picture view showed its picture or its fetch failed; asked which part of a
// picture it shows. All optional.
class RemoteImageViewDelegate {
public:
    virtual ~RemoteImageViewDelegate() = default;
    // A picture was shown, from the cache at once or on arrival; the delegate may replace it here.
    virtual void imageViewLoadedImage(RemoteImageView& view) {}
    virtual void imageViewFailedToLoadImage(RemoteImageView& view, const platform::NetError& error) {}
    // The part (in the picture's points) of a picture of pictureSize points that the view shows; asked
    // before the picture is decoded, so that only enough pixels for that part at the view's size are.
    // Nothing shows the picture whole.
    virtual std::optional<platform::Rect> partOfPictureToShow(RemoteImageView& view, platform::Size pictureSize) {
        return std::nullopt;
    }
};

}  // namespace paperlark
