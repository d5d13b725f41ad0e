/*
 * Builds three ready-made overlays and returns each as a container for the caller to place: a
 * login panel, a vote bubble with two buttons, and a praise bubble with a count. The first two
 * report touches by sending named actions to the target they are given. The praise bubble sends
 * nothing; its label is kept in textLabel_, through which supportNumber() later changes the count.
 */
#include "core/views/LoginImageView.h"

#include "core/views/Mybutton.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using namespace platform;

namespace {

// Sends action to target (held weakly) on touch-up inside.
void wire(const std::shared_ptr<Button>& button, const std::shared_ptr<Responder>& target, const std::string& action) {
    button->addTarget(target, action, TouchUpInside);
}

std::shared_ptr<Button> panelButton(const Rect& frame, const std::string& title) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(Color::clear());
    button->setTitle(title, StateNormal);
    button->setTitleFont(Font::systemFontOfSize(13));
    button->setTitleColor(Color::white(), StateNormal);
    return button;
}

// Shows one more than the number given: 4 reads as 5 members, and 0 as 1.
std::string praiseText(long number) {
    return "已有" + std::to_string(number + 1) + "个会员赞";
}

}  // namespace

std::shared_ptr<View> LoginImageView::addLoginImageView(const std::shared_ptr<Responder>& target, const Rect& frame) {
    auto container = View::create(frame);
    container->setBackgroundColor(Color::clear());
    container->setOpaque(false);
    // The recognizer belongs to the container and keeps this handler. A weak pointer lets the
    // target own the container without the two keeping each other alive, and a tap after the
    // target is gone does nothing.
    std::weak_ptr<Responder> weakTarget = target;
    // A tap on the container sends the same action as the close button, so the target needs one
    // method for both.
    auto tap = TapGestureRecognizer::create(container, [weakTarget](GestureRecognizer&) {
        if (auto t = weakTarget.lock()) Responder::sendAction("doOther", t, nullptr);
    });
    container->addGestureRecognizer(tap);

    auto dimming = ImageView::create(frame);
    dimming->setBackgroundColor(Color::black());
    dimming->setAlpha(0.2f);
    container->addSubview(dimming);

    float h = frame.height();
    // 260 by 200, centred in the frame's height and on a width of 320 whatever the frame's own
    // width: x is 30, and a height of 480 gives y = 140.
    auto panel = View::create({160 - 130, h / 2 - 100, 260, 200});
    panel->setBackgroundColor(Color::clear());
    panel->setOpaque(false);
    container->addSubview(panel);

    auto picture = ImageView::create({85, 45, 90, 60});
    picture->setImage(ViewEnvironment::imageNamed("bg_user_pic.png"));
    panel->addSubview(picture);

    auto closeButton = Button::buttonWithType(ButtonType::Custom);
    // Sits astride the panel's top right corner: its centre is at 260.5 across and -0.5 down, on a
    // panel 260 wide.
    closeButton->setFrame({248, -13, 25, 25});
    closeButton->setBackgroundColor(Color::clear());
    closeButton->setBackgroundImage(ViewEnvironment::imageNamed("icon_float_delete_n1.png"), StateNormal);
    wire(closeButton, target, "doOther");
    panel->addSubview(closeButton);

    // Comes to 112.5. The left button runs from 12.5 to 125 and the right one from 135 to 247.5,
    // which leaves 10 between them and 12.5 at either side.
    constexpr float kButtonWidth = (260 - 25) / 2.f - 5;
    auto login = panelButton({12.5f, 150, kButtonWidth, 30}, "登录");
    wire(login, target, "loginAutor");
    panel->addSubview(login);
    auto join = panelButton({135, 150, kButtonWidth, 30}, "免费注册");
    wire(join, target, "registerAutor");
    panel->addSubview(join);
    return container;
}

std::shared_ptr<View> LoginImageView::addCommentImageView(const std::shared_ptr<Responder>& target, float screenWidth) {
    const float sw = screenWidth;
    // Centred in the width given: 320 leaves (320 - 208) / 2 = 56 on the left.
    auto container = View::create({(sw - 208) / 2, 100, 208, 133});
    auto picture = ImageView::create({0, 0, 208, 133});
    picture->setImage(ViewEnvironment::imageAtResourcePath("countTips.png"));
    // The vote buttons are subviews of the picture, so it has to let touches through to them.
    picture->setUserInteractionEnabled(true);
    container->addSubview(picture);

    auto background = ViewEnvironment::imageAtResourcePath("countTipsBtn.png");
    // Both buttons share one background picture and differ in place, title and action. The lambda
    // adds each to the picture, so the frames count from the bubble's corner.
    auto vote = [&](const Rect& frame, const std::string& title, const std::string& action) {
        auto button = Mybutton::buttonWithType(ButtonType::Custom);
        button->setFrame(frame);
        button->setBackgroundImage(background, StateNormal);
        button->setTitleFont(Font::systemFontOfSize(12));
        button->setTitleColor(Color::black(), StateNormal);
        button->setTitle(title, StateNormal);
        wire(button, target, action);
        picture->addSubview(button);
    };
    vote({22, 75, 77, 31}, "支持+1", "supportAction:");
    vote({111, 75, 77, 31}, "反对—1", "opposeAction:");
    return container;
}

std::shared_ptr<View> LoginImageView::addSupportImageView(const std::shared_ptr<Responder>&, const Rect&, long number) {
    // The target and the frame play no part. The fixed x of 56 centres the bubble on a width of
    // 320.
    auto container = View::create({56, 100, 208, 133});
    auto picture = ImageView::create({0, 0, 208, 133});
    picture->setImage(ViewEnvironment::imageAtResourcePath("praiseTips.png"));
    container->addSubview(picture);
    // Replaces the label of an earlier call, so supportNumber() reaches the newest bubble and an
    // older one keeps its text. The x of 41.5 centres 125 in the picture's 208.
    textLabel_ = Label::create({41.5f, 76, 125, 50});
    textLabel_->setBackgroundColor(Color::clear());
    textLabel_->setOpaque(false);
    textLabel_->setTextAlignment(TextAlignment::Center);
    textLabel_->setText(praiseText(number));
    picture->addSubview(textLabel_);
    return container;
}

void LoginImageView::supportNumber(long number) {
    // Does nothing until addSupportImageView() has made a label.
    if (textLabel_) textLabel_->setText(praiseText(number));
}

}  // namespace paperlark
