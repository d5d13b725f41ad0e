#include "library/NTSpecialtiesViewController.h"

namespace paperlark {

std::shared_ptr<NTSpecialtiesViewController> NTSpecialtiesViewController::init(std::function<void()> onFinished) {
    struct Made : NTSpecialtiesViewController {};
    auto chooser = std::make_shared<Made>();
    chooser->onFinished_ = std::move(onFinished);
    return chooser;
}

void NTSpecialtiesViewController::setsuccess() {
    if (auto finished = onFinished_) finished();
}

void NTSpecialtiesViewController::setfailwithMessage(const std::string& message) {
    lastMessage_ = message;
    if (auto finished = onFinished_) finished();
}

}  // namespace paperlark
