/*
 * Stateless arithmetic for placing a picture on a page and following zoom, page and lens position.
 * The caller keeps the last scale, direction or lens and hands it back on the next call.
 */
#include "article/PictureGeometry.h"

#include <algorithm>
#include <cmath>

namespace paperlark::PictureGeometry {

using platform::Rect;
using platform::Size;

// A 640 by 480 image on a 320 by 480 page takes the page width: height 480 * 320 / 640 = 240, y
// 120, minimum scale 0.5.
Fit fit(Size image, Size page) {
    Fit f;
    const float iw = image.width, ih = image.height, fw = page.width, fh = page.height;
    if (iw <= 0 || ih <= 0) {
        f.frame = {0, 0, 0, 0};
        return f;
    }
    auto natural = [&] { return Rect{(fw - iw) / 2, (fh - ih) / 2, iw, ih}; };
    auto pageWidth = [&] {
        const float h = ih * fw / iw;
        return Rect{0, (fh - h) / 2, fw, h};
    };
    if (iw > ih) {
        f.frame = iw < fw ? natural() : pageWidth();
        if (iw > fw) f.minimumZoomScale = fw / iw;
    } else if (ih < fh) {
        f.frame = iw < fw ? natural() : pageWidth();
    } else {
        // The page height is tried first; if the resulting width overflows the page, the width
        // decides instead.
        const float w = iw * fh / ih;
        f.frame = w <= fw ? Rect{(fw - w) / 2, 0, w, fh} : pageWidth();
        if (ih > fh) f.minimumZoomScale = fh / ih;
    }
    return f;
}

float nextDoubleTapScale(float current) {
    return current >= 3 ? 1 : current + 0.5f;
}

float pinchEndScale(float scale) {
    return std::clamp(scale, 1.f, 3.f);
}

int pageAt(float offsetX, float pageWidth, int pageCount) {
    // An empty pager must leave here, because std::clamp needs its upper bound to be no less than
    // its lower one.
    if (pageWidth <= 0 || pageCount <= 0) return 0;
    // At width 320, offset 159 still gives page 0 and 160 gives page 1.
    const int page = static_cast<int>(std::floor((offsetX - pageWidth / 2) / pageWidth)) + 1;
    return std::clamp(page, 0, pageCount - 1);
}

Step nextMagnifierStep(float scale, bool ascent) {
    if (!ascent || scale >= 2) {
        float next = scale - 0.25f;
        if (next <= 0.5f) {
            next = 0.5f;
            ascent = true;
        } else {
            ascent = false;
        }
        return {next, ascent};
    }
    float next = scale + 0.25f;
    if (next >= 2) {
        next = 2;
        ascent = false;
    }
    return {next, ascent};
}

float clampMagnifierScale(float scale) {
    return std::clamp(scale, 0.5f, 2.f);
}

Rect lens(const Rect& previous, float dx, float dy, float scale, Size view, Size picture) {
    const float w = std::min(view.width / scale, picture.width);
    const float h = std::min(view.height / scale, picture.height);
    // Dragging right moves the lens left, in picture units: 40 view points at scale 2 take 20 off
    // x. As w is capped at the picture width, the far-edge correction below cannot make x
    // negative.
    float x = std::max(0.f, previous.origin.x - dx / scale);
    float y = std::max(0.f, previous.origin.y - dy / scale);
    if (x + w > picture.width) x = picture.width - w;
    if (y + h > picture.height) y = picture.height - h;
    return {x, y, w, h};
}

}  // namespace paperlark::PictureGeometry
