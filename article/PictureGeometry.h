#pragma once

#include "platform/ui/Geometry.h"

namespace paperlark {

// Arithmetic of the picture viewer's pages and of the magnifier view.
namespace PictureGeometry {

// Where a picture of size `image` sits on a page of size `page` at zoom 1, and the page's minimum
// zoom scale (1 unless the picture is larger than the page).
struct Fit {
    platform::Rect frame;
    float minimumZoomScale = 1;
};
Fit fit(platform::Size image, platform::Size page);

// The viewer page's double-tap: 1, 1.5, 2, 2.5, 3, then back to 1.
float nextDoubleTapScale(float current);
// A pinch ends inside 1 to 3.
float pinchEndScale(float scale);

// The page a pager offset shows: the nearest page, clamped to the pages there are.
int pageAt(float offsetX, float pageWidth, int pageCount);

// The magnifier's double-tap steps of 0.25 between 0.5 and 2, turning at either end.
struct Step {
    float scale;
    bool ascent;
};
Step nextMagnifierStep(float scale, bool ascent);
float clampMagnifierScale(float scale);

// The magnifier's lens after a drag of (dx, dy) view points: the part of the picture on show.
platform::Rect lens(const platform::Rect& previous, float dx, float dy, float scale, platform::Size view,
                    platform::Size picture);

}  // namespace PictureGeometry
}  // namespace paperlark
