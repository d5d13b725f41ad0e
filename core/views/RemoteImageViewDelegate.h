#pragma once

#include "platform/net/NetError.h"

namespace paperlark {

class RemoteImageView;

// Told when a remote picture view showed its picture or its fetch failed. Both optional.
class RemoteImageViewDelegate {
public:
    virtual ~RemoteImageViewDelegate() = default;
    // A picture was shown, from the cache at once or on arrival; the delegate may replace it here.
    virtual void imageViewLoadedImage(RemoteImageView& view) {}
    virtual void imageViewFailedToLoadImage(RemoteImageView& view, const platform::NetError& error) {}
};

}  // namespace paperlark
