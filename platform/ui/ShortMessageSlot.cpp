#include "platform/ui/ShortMessageSlot.h"

#include "platform/ui/View.h"

namespace platform {

namespace {
struct Holder {
    std::weak_ptr<View> message;
    std::function<void()> dismiss;
};

Holder& holder() {
    static Holder h;
    return h;
}
}  // namespace

void ShortMessageSlot::claim(const std::shared_ptr<View>& message, std::function<void()> dismiss) {
    Holder previous = std::move(holder());
    holder() = Holder{message, std::move(dismiss)};
    auto old = previous.message.lock();
    if (old && old != message && old->superview() && previous.dismiss) previous.dismiss();
}

}  // namespace platform
