/*
 * Creates the label, arrow and spinner of a pull strip and switches them together between pulling,
 * loading and rest. Nothing is remembered here: the caller passes in the previous state and stores
 * the one returned. The same code serves strips whose arrow points either way at rest, through the
 * pullingHalfTurn flag.
 */
#include "core/views/PullViewParts.h"

#include <numbers>

#include "core/views/ViewColors.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Animation.h"

namespace paperlark::pullparts {

using namespace platform;

std::shared_ptr<Label> makeStatusLabel(const Rect& frame, const Font& font) {
    auto label = Label::create(frame);
    label->setAutoresizingMask(FlexibleWidth);
    label->setFont(font);
    label->setTextColor(viewcolors::text());
    label->setAlpha(0.6f);
    label->setBackgroundColor(Color::clear());
    label->setOpaque(false);
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

std::shared_ptr<ImageView> makeArrow(const Rect& frame, std::shared_ptr<const Image> picture) {
    auto arrow = ImageView::create(frame);
    arrow->setContentMode(ContentMode::ScaleAspectFit);
    arrow->setBackgroundColor(Color::clear());
    arrow->setOpaque(false);
    // A picture passed in wins; without one, the shared arrow is used.
    arrow->setImage(picture ? std::move(picture) : ViewEnvironment::imageNamed(kArrowPicture));
    return arrow;
}

std::shared_ptr<ActivityIndicator> makeSpinner(const Rect& frame) {
    auto spinner = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    spinner->setFrame(frame);
    spinner->setHidesWhenStopped(true);
    return spinner;
}

void turnArrow(const std::shared_ptr<ImageView>& arrow, bool halfTurn, bool animated) {
    // Each turn sets a whole orientation rather than adding to the present one, so repeated calls
    // do not build up.
    auto turn = halfTurn ? AffineTransform::makeRotation(std::numbers::pi_v<float>) : AffineTransform::identity();
    if (animated)
        Animation::animate(kArrowTurnDuration, [&] { arrow->setTransform(turn); });
    else
        arrow->setTransform(turn);
}

int showPullState(const PullStatusParts& parts, int state, int previous, const char* pullingText,
                  const char* normalText, bool pullingHalfTurn) {
    switch (state) {
        // Leaves the spinner and the arrow's visibility alone, so it relies on coming from Normal;
        // straight after Loading the arrow would still be hidden.
        case Pulling:
            parts.label->setText(ViewEnvironment::localizedString(pullingText));
            turnArrow(parts.arrow, pullingHalfTurn, true);
            return Pulling;
        case Loading:
            parts.label->setText(ViewEnvironment::localizedString(kLoadingText));
            parts.spinner->startAnimating();
            parts.arrow->setHidden(true);
            return Loading;
        // Undoes what either other state did, whichever came before, so it also serves as the
        // first setup.
        default:
            if (previous == Pulling) turnArrow(parts.arrow, !pullingHalfTurn, true);
            parts.label->setText(ViewEnvironment::localizedString(normalText));
            parts.spinner->stopAnimating();
            parts.arrow->setHidden(false);
            // Sets the rest orientation outright, whatever the previous state. A new arrow with
            // pullingHalfTurn false needs this, as it must start half turned.
            turnArrow(parts.arrow, !pullingHalfTurn, false);
            return Normal;
    }
}

}  // namespace paperlark::pullparts
