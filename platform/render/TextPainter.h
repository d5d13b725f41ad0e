#pragma once

#include "platform/render/GraphicsContext.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform {

// Labels, text fields and text views, with the lines layout computed for them.
class TextPainter {
public:
    static void paintLabel(GraphicsContext& ctx, const Label& label);
    static void paintTextField(GraphicsContext& ctx, const TextField& field);
    static void paintTextView(GraphicsContext& ctx, const TextView& view);
    // lines centred vertically in rect, with an optional shadow copy under them.
    static void paintLinesCentred(GraphicsContext& ctx, const std::vector<TextLine>& lines, const Rect& rect,
                                  const Font& font, TextAlignment alignment, const Color& color,
                                  const Color& shadow = Color::clear(), Size shadowOffset = {});
};

}  // namespace platform
