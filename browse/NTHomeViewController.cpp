#include "browse/NTHomeViewController.h"

#include "platform/foundation/NotificationCenter.h"

namespace paperlark {

std::shared_ptr<NTHomeViewController> NTHomeViewController::init() {
    struct Made : NTHomeViewController {};
    auto home = std::make_shared<Made>();
    std::weak_ptr<NTHomeViewController> weak = home;
    platform::NotificationCenter::defaultCenter()->addObserver(
        std::weak_ptr<const void>(home), "JumpURLAction", [weak](const platform::Notification& n) {
            auto self = weak.lock();
            if (!self) return;
            if (auto url = std::any_cast<std::string>(&n.object)) self->jumpURL_ = *url;
        });
    return home;
}

}  // namespace paperlark
