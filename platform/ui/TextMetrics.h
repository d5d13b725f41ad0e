#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

struct _PangoContext;  // NOLINT(bugprone-reserved-identifier): pango's own name

namespace platform {

enum class LineBreakMode { WordWrap, CharacterWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class TextAlignment { Left, Center, Right, Justified };

// One laid-out line: its text (with an ellipsis if truncated) and width.
struct TextLine {
    std::string text;
    float width = 0;
};

// Text measuring through pango, deterministic: 1 point = 1 unit, glyph advances from the installed
// fonts without hinting, every line font size x 1.193 high. Layout and drawing share it.
class TextMetrics {
public:
    // The main thread's pango context, set up as described above.
    static _PangoContext* pangoContext();
    // Sets the context up on a background thread now (the font configuration read, the plain system
    // font loaded), so that the first text measured at a start finds it ready; a caller that comes
    // first waits for it. Runs on an idle thread when there is one (BackgroundThreads).
    static void prepareInBackground();

    // Width of text on one line (line breaks in text are ignored).
    static float widthOfLine(const std::string& text, const Font& font);
    // The lines text takes at width (wrapping per mode; Clip and the truncating modes wrap by word
    // too) limited to maxLines (0: no limit but a few hundred lines); the last kept line ends in an ellipsis if text
    // was cut and mode truncates. A width <= 0 means unlimited.
    static std::vector<TextLine> lines(const std::string& text, const Font& font, float width, LineBreakMode mode,
                                       int maxLines = 0);
    // The size text needs within constraint (height <= 0 means unlimited), with a line limit.
    static Size sizeWithFont(const std::string& text, const Font& font, Size constraint,
                             LineBreakMode mode = LineBreakMode::WordWrap, int maxLines = 0);
    // Single-line variants: the size with no wrapping, or truncated to width.
    static Size sizeWithFont(const std::string& text, const Font& font);
    static int numberOfLines(const std::string& text, const Font& font, float width,
                             LineBreakMode mode = LineBreakMode::WordWrap);
    // The most bytes of text handed to one layout since the last reset: a text is laid out only as far
    // as it can show (at most a few hundred lines), however long it is.
    static std::size_t longestLaidOut();
    static void resetLongestLaidOut();

private:
    // cut: text is the start of a longer text.
    static std::vector<TextLine> layOut(const std::string& text, const Font& font, float width, LineBreakMode mode,
                                        int maxLines, bool cut);
};

}  // namespace platform
