#include "library/NTSpecialtiesViewController.h"

#include "core/net/NTDataService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace paperlark {

std::shared_ptr<NTSpecialtiesViewController> NTSpecialtiesViewController::init(std::function<void()> onFinished) {
    struct Made : NTSpecialtiesViewController {};
    auto chooser = std::make_shared<Made>();
    chooser->onFinished_ = std::move(onFinished);
    return chooser;
}

void NTSpecialtiesViewController::viewDidLoad() {
    auto root = view();
    const float width = root->bounds().size.width, middle = root->bounds().size.height / 2;
    root->setBackgroundColor(platform::Color::fromHex("#F3F3F3"));
    auto title = platform::Label::create({{20, middle - 80}, {width - 40, 30}});
    title->setText("选择您关注的专业");
    title->setFont(platform::Font::boldSystemFontOfSize(20));
    title->setTextColor(platform::Color::fromHex("#AE2C27"));
    title->setTextAlignment(platform::TextAlignment::Center);
    root->addSubview(title);
    auto enter = platform::Button::create({{(width - 160) / 2, middle - 20}, {160, 40}});
    enter->setTitle("进入", platform::StateNormal);
    enter->setTitleColor(platform::Color::white(), platform::StateNormal);
    enter->setBackgroundColor(platform::Color::fromHex("#AE2C27"));
    enter->layer()->setCornerRadius(5);
    std::weak_ptr<NTSpecialtiesViewController> weak =
        std::static_pointer_cast<NTSpecialtiesViewController>(shared_from_this());
    enter->addHandler(weak, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->enterAction();
    }, platform::TouchUpInside);
    root->addSubview(enter);
}

void NTSpecialtiesViewController::enterAction() {
    auto self = std::static_pointer_cast<NTSpecialtiesViewController>(shared_from_this());
    NTDataService::initTheService()->setPostSpecialtyWithData(platform::Json::array(),
                                                              std::weak_ptr<SpecialtySaveDelegate>(self));
}

void NTSpecialtiesViewController::setsuccess() {
    if (auto finished = onFinished_) finished();
}

void NTSpecialtiesViewController::setfailwithMessage(const std::string& message) {
    lastMessage_ = message;
    if (auto finished = onFinished_) finished();
}

}  // namespace paperlark
