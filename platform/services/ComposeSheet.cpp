/*
 * Builds the common frame of a composer as plain views and hands back the root with its two
 * buttons, which the composer keeps to enable or disable them. Layout starts from a 320 by 480
 * sheet and leaves later size changes to the autoresizing masks. Rows are added afterwards by the
 * composer, each 44 points high.
 */
#include "platform/services/ComposeSheet.h"

namespace platform {

ComposeSheet ComposeSheet::make(const std::string& title, const std::weak_ptr<void>& owner,
                                std::function<void()> onCancel, std::function<void()> onSend) {
    ComposeSheet sheet;
    auto root = View::create({0, 0, 320, 480});
    root->setBackgroundColor(Color::white());
    root->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    const float w = root->bounds().width();

    auto bar = View::create({0, 0, w, 64});
    bar->setBackgroundColor(Color::fromHex("#F7F7F7"));
    bar->setAutoresizingMask(FlexibleWidth);
    root->addSubview(bar);
    // With w = 320 the heading spans 60 to 260, exactly the space between Cancel (8 to 60) and
    // Send (260 to 312).
    auto heading = Label::create({60, 20, w - 120, 44});
    heading->setText(title);
    heading->setFont(Font::boldSystemFontOfSize(17));
    heading->setTextAlignment(TextAlignment::Center);
    bar->addSubview(heading);
    auto cancel = Button::create({8, 20, 52, 44});
    cancel->setTitle("取消", StateNormal);
    cancel->setTitleColor(Color::fromHex("#007AFF"), StateNormal);
    cancel->addHandler(
        owner, [onCancel = std::move(onCancel)](Control&) { onCancel(); }, TouchUpInside);
    bar->addSubview(cancel);
    auto send = Button::create({w - 60, 20, 52, 44});
    send->setTitle("发送", StateNormal);
    send->setTitleColor(Color::fromHex("#007AFF"), StateNormal);
    send->setTitleColor(Color::lightGray(), StateDisabled);
    // The flexible left margin keeps Send at the right edge when the bar grows wider.
    send->setAutoresizingMask(FlexibleLeftMargin);
    send->addHandler(
        owner, [onSend = std::move(onSend)](Control&) { onSend(); }, TouchUpInside);
    bar->addSubview(send);
    return {root, cancel, send};
}

std::shared_ptr<Label> ComposeSheet::addCaption(float y, const std::string& text, float width) const {
    auto label = Label::create({10, y, width, 44});
    label->setText(text);
    label->setTextColor(Color::gray());
    label->setFont(Font::systemFontOfSize(15));
    root->addSubview(label);
    return label;
}

void ComposeSheet::addRowLine(float y) const {
    // The line fills the last half point of a 44 point row: for y = 64 it covers 107.5 to 108,
    // where the next row begins.
    auto line = View::create({10, y + 43.5f, root->bounds().width() - 10, 0.5f});
    line->setBackgroundColor(Color::fromHex("#C8C7CC"));
    root->addSubview(line);
}

}  // namespace platform
