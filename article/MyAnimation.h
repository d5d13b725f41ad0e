#pragma once

#include <memory>
#include <optional>

#include "platform/ui/LayerAnimation.h"
#include "platform/ui/View.h"

namespace paperlark {

// A 0.3 s linear layer transition, a fade unless another type is given, played on the view's next
// visible change.
class MyAnimation {
public:
    static void animationImageView(const std::shared_ptr<platform::View>& view,
                                   std::optional<platform::TransitionType> type = std::nullopt);
};

}  // namespace paperlark
