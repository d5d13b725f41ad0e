/*
 * Puts a transition on the layer of the view it is given; a null view is let through without
 * effect, so callers need not check first.
 */
#include "article/MyAnimation.h"

#include "platform/ui/Layer.h"

namespace paperlark {

void MyAnimation::animationImageView(const std::shared_ptr<platform::View>& view,
                                     std::optional<platform::TransitionType> type) {
    if (!view) return;
    auto transition = platform::LayerAnimation::transition(type.value_or(platform::TransitionType::Fade),
                                                           platform::TransitionSubtype::None, 0.3);
    view->layer()->addAnimation(transition, "");
}

}  // namespace paperlark
