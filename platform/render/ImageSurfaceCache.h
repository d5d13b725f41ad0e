#pragma once

#include <cstddef>
#include <memory>

#include "platform/ui/Image.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Pictures converted to cairo surfaces (premultiplied ARGB), kept while the picture lives so that
// a screen drawn again does not convert its pictures again; the surface of a picture gone is dropped
// before the next frame (every frame sweeps). Main thread only.
class ImageSurfaceCache {
public:
    // A new reference to image's surface (the caller destroys it); null for a null image.
    static cairo_surface_t* surfaceFor(const std::shared_ptr<const Image>& image);
    // Drops every cached surface.
    static void clear();
    // Drops the surfaces of pictures no longer alive.
    static void dropExpired();
    static std::size_t size();
};

}  // namespace platform
