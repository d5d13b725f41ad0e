/*
 * Builds list rows from platform controls: a tappable button with a chevron, or a view holding a
 * caption beside a toggle. Both builders place their parts from the frame's size and return the
 * row for the caller to add. A toggle row comes without a handler, so the caller wires the button
 * it gets back.
 */
#include "library/MeRows.h"

#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace paperlark::MeRows {

using platform::Color;

// A display that reports no screen mode counts as not tall, and 1136 by 640 does not match either.
bool isTallScreen(const ViewDisplay& display) {
    const auto pixels = display.screenModePixels();
    return pixels && pixels->width == 640 && pixels->height == 1136;
}

std::shared_ptr<platform::Button> row(const platform::Rect& frame, const std::string& title,
                                      const std::weak_ptr<void>& owner, std::function<void()> action) {
    auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(Color::white());
    button->setBackgroundImage(ViewEnvironment::imageNamed("bg_speciality_p.png"), platform::StateHighlighted);
    button->setTitle(title, platform::StateNormal);
    button->setTitleColor(Color::fromHex("#333333"), platform::StateNormal);
    button->setTitleFont(platform::Font::systemFontOfSize(15));
    button->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);
    button->setContentEdgeInsets({0, 15, 0, 0});
    auto chevron = platform::Label::create({frame.size.width - 30, 0, 20, frame.size.height});
    chevron->setText("›");
    chevron->setTextColor(Color::fromHex("#AAAAAA"));
    chevron->setFont(platform::Font::systemFontOfSize(20));
    // Touches on the chevron have to reach the button beneath, or that strip of the row would not
    // respond.
    chevron->setUserInteractionEnabled(false);
    button->addSubview(chevron);
    button->addHandler(
        owner,
        [action = std::move(action)](platform::Control&) {
            // Calling an empty std::function throws, so a row built without an action just ignores
            // its tap.
            if (action) action();
        },
        platform::TouchUpInside);
    return button;
}

std::shared_ptr<platform::View> toggleRow(const platform::Rect& frame, const std::string& title,
                                          std::shared_ptr<platform::Button>& toggle, bool selectedMeansOff) {
    auto view = platform::View::create(frame);
    view->setBackgroundColor(Color::white());
    auto label = platform::Label::create({15, 0, frame.size.width - 90, frame.size.height});
    label->setText(title);
    label->setTextColor(Color::fromHex("#333333"));
    label->setFont(platform::Font::systemFontOfSize(15));
    view->addSubview(label);
    toggle = platform::Button::buttonWithType(platform::ButtonType::Custom);
    // In a row of 320 by 44 this gives x 254 and y 6.5: centred in height, 15 from the right edge
    // and 9 clear of the caption, which ends at 245.
    toggle->setFrame({frame.size.width - 66, (frame.size.height - 31) / 2, 51, 31});
    // Swapping the looks between the states lets the caller set selected straight from the stored
    // value in both cases.
    const auto on = selectedMeansOff ? platform::StateNormal : platform::StateSelected;
    const auto off = selectedMeansOff ? platform::StateSelected : platform::StateNormal;
    toggle->setBackgroundImage(ViewEnvironment::imageNamed("btn_switch_off.png"), off);
    toggle->setBackgroundImage(ViewEnvironment::imageNamed("btn_switch_on.png"), on);
    toggle->setTitle("关", off);
    toggle->setTitle("开", on);
    toggle->setTitleFont(platform::Font::systemFontOfSize(12));
    toggle->setTitleColor(Color::white(), platform::StateNormal);
    view->addSubview(toggle);
    return view;
}

}  // namespace paperlark::MeRows
