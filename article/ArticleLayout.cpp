/*
 * Computes the article page's frames from measured heights, without touching a view. The header
 * blocks are stacked by a running y, and the bottom of the authors' row also positions the
 * full-text button. Under the abstract or the notice come the index row, then the link block, then
 * the banner. A height of 0 makes a block take no room, so callers need no separate case for an
 * absent one.
 */
#include "article/ArticleLayout.h"

#include <algorithm>
#include <cmath>

namespace paperlark::ArticleLayout {

using platform::Rect;

Header header(float W, float titleHeight, float authorsHeight, float journalHeight) {
    Header h;
    h.title = {10, 0, W - 20, titleHeight};
    h.infoYValue = h.title.maxY();
    h.authors = {10, h.infoYValue, W - 20, authorsHeight};
    // The row advances by at least 20 while the frame keeps the measured height. With title 40,
    // authors 15 and journal 30, y runs 40, 60, 90, then 110 after the date; the divider lies at
    // 117 and the header ends at 119.
    h.infoYValue += std::max(20.f, authorsHeight);
    h.authorsBottom = h.infoYValue;
    h.journal = {15, h.infoYValue, W - 30, std::max(20.f, journalHeight)};
    h.infoYValue += std::max(20.f, journalHeight);
    h.date = {15, h.infoYValue, 100, 20};
    h.infoYValue += 20;
    h.divider = {0, h.infoYValue + 7, W, 1};
    h.infoYValue += 9;
    return h;
}

Rect fullTextButton(float W, float authorsBottom) {
    return {W - 90, authorsBottom + 5, 80, 35};
}

Below belowAbstract(const BelowInput& in) {
    Below b;
    const float M = in.abstract.maxY();
    b.indexLabel = {15, M + 10, 40, 20};
    b.indexText = {55, M + 10, indexTextWidth(in.W), 20};
    if (in.sourceShows) {
        b.sourceLabel = {15, M + 40, 90, 20};
        b.sourceText = {110, M + 42, sourceTextWidth(in.W), in.fromHeight};
        b.linkBlock = {0, M + 60 + in.fromHeight, in.scrollWidth, in.theouterHeight};
        b.banner = {15, M + 60 + in.fromHeight + in.theouterHeight, in.W - 30, in.outerHeight};
        // The content ends 10 points under the banner. With M 500, source 30, links 120 and banner
        // 50, the links start at 590, the banner at 710, and the content is 770 high.
        b.contentSize = {in.scrollWidth, M + 70 + in.fromHeight + in.outerHeight + in.theouterHeight};
    } else {
        // Without a source the blocks move up, and the links start 10 points under the index row,
        // which ends at M + 30.
        b.sourceLabel = {};
        b.sourceText = {};
        b.linkBlock = {0, M + 40, in.scrollWidth, in.theouterHeight};
        b.banner = {15, M + 40 + in.theouterHeight, in.W - 30, in.outerHeight};
        b.contentSize = {in.scrollWidth, M + 50 + in.outerHeight + in.theouterHeight};
    }
    return b;
}

Notice noAbstract(float W, float scrollWidth, float y, float outer, float theouter) {
    Notice n;
    n.notice = {15, y, W - 20, 50};
    // The notice's 50 points plus a gap of 10. From here the offsets match belowAbstract without a
    // source, with this y in place of M.
    const float below = y + 60;
    n.yAfterNotice = below;
    n.below.indexLabel = {15, below + 10, 40, 20};
    n.below.indexText = {55, below + 10, indexTextWidth(W), 20};
    n.below.linkBlock = {0, below + 40, scrollWidth, theouter};
    n.below.banner = {15, below + 40 + theouter, W - 30, outer};
    // The links and the banner lie inside the content, so they can be scrolled to.
    n.below.contentSize = {scrollWidth, below + 50 + theouter + outer};
    return n;
}

// At W 320 this is 200, so the line runs from 55 to 255.
float indexTextWidth(float W) {
    // The line ends short of the floating EN and back-to-top buttons (from W - 60), which would hide its end.
    return W - 60 - 5 - 55;
}

float sourceTextWidth(float W) {
    // From x 110 to 15 points before the screen's right edge, like the blocks above it.
    return W - 125;
}

// At W 320 this is 40 + 10 = 50: the picture's height plus 5 points above and below it.
float outerHeight(float W) {
    return std::floor((W - 40) / 7 + 10);
}

}  // namespace paperlark::ArticleLayout
