#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace paperlark {

// The light-grey bar of the PDF screens, with a soft shadow strip right below it.
class PdfToolbarView : public platform::View {
public:
    static std::shared_ptr<PdfToolbarView> create(const platform::Rect& frame);
    std::string className() const override { return "PdfToolbarView"; }
    // Tablets show titles in the bars.
    static bool isPad();
    // 20 (buttons) or 27 (mail, title) points down from system version 7 on, else 0 or 7.
    static float barTop(float fromVersion7, float before);

protected:
    explicit PdfToolbarView(const platform::Rect& frame);
    // Adds the shadow strip; call right after making the shared object.
    void setUp();
    // A hairline of "#BBBBBB" along the bottom edge.
    void addHairline();
};

}  // namespace paperlark
