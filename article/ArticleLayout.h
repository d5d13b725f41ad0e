#pragma once

#include "platform/ui/Geometry.h"

namespace paperlark {

// The article page's arithmetic, apart from the views: where the header blocks go and where the
// rows and blocks below the abstract (or the no-abstract notice) go.
namespace ArticleLayout {

struct Header {
    platform::Rect title, authors, journal, date, divider;
    float infoYValue = 0;     // bottom of the header blocks
    float authorsBottom = 0;  // B: the full-text button's reference (authors counted at least 20 high)
};
// W: screen width; the fitted heights of the title (width W − 20), the authors (width W − 20) and
// the journal name (measured in the 14-point font at width W − 30).
Header header(float W, float titleHeight, float authorsHeight, float journalHeight);

// The full-text button: right-aligned beside the journal and the date.
platform::Rect fullTextButton(float W, float authorsBottom);

struct Below {
    platform::Rect indexLabel, indexText, sourceLabel, sourceText, linkBlock, banner;
    platform::Size contentSize;
};
struct BelowInput {
    float W = 320;
    float scrollWidth = 320;
    platform::Rect abstract;   // the abstract's frame (its bottom M)
    bool sourceShows = false;  // the Chinese abstract is on show and the source is not empty
    float fromHeight = 0;      // the source text's height
    float outerHeight = 0;     // banner height, 0 without a banner
    float theouterHeight = 0;  // link block height, 0 without links
};
Below belowAbstract(const BelowInput& in);

// Without an abstract: the notice at (15, y, W − 20, 50) and the rows below it, y being the running
// y at the notice. The content size takes in the link block and the banner.
struct Notice {
    platform::Rect notice;
    Below below;
    float yAfterNotice = 0;
};
Notice noAbstract(float W, float scrollWidth, float y, float outerHeight, float theouterHeight);

// The index line's width: it starts at x 55 and ends before the floating buttons' column.
float indexTextWidth(float W);

// The source text's width (it starts at x 110 and ends 15 points inside the screen); the source is
// measured at this width.
float sourceTextWidth(float W);

// Room below the last row, so that scrolled to the end nothing stays under the floating language and
// back-to-top buttons: the scroll view (H − 108 high) reaches 152 points below the language button's
// top (H − 260), and 8 more keep the last line clear of it.
constexpr float kFloatingButtonsRoom = 160;

// Banner height: (W − 40) / 7 + 10, rounded down.
float outerHeight(float W);

}  // namespace ArticleLayout
}  // namespace paperlark
