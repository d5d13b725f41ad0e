/*
 * Builds a card that asks the user to rate the app and puts it over the app's first window.
 * initCommentViewOnTheWindow sizes the card to that window and has resetView fill it, but nothing
 * is visible until showTheLoginWarn adds it. Both buttons end in closeTheView; the rate button
 * first opens the review page and makes its record.
 */
#include "library/NTWriteCommentView.h"

#include "core/data/ApplicationConfig.h"
#include "core/views/MainButton.h"
#include "library/VersionCheckUpdate.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace paperlark {

namespace {

// Gives both buttons the same shape, 15 points in from each side: a width of 320 makes a 290-point
// button. y counts from the panel's top.
std::shared_ptr<platform::Button> panelButton(float width, float y, const std::string& title) {
    auto button = platform::Button::create({{15, y}, {width - 30, 40}});
    button->setTitle(title, platform::StateNormal);
    button->setTitleFont(platform::Font::systemFontOfSize(15));
    return button;
}

}  // namespace

// With no window the frame stays zero, and showTheLoginWarn then has nothing to add the card to.
std::shared_ptr<NTWriteCommentView> NTWriteCommentView::initCommentViewOnTheWindow() {
    auto& app = platform::Application::shared();
    platform::Rect frame{};
    if (!app.windows().empty()) frame = app.windows().front()->frame();
    // The view's constructor is protected, so make_shared cannot call it; this local subclass
    // opens it up.
    struct Made : NTWriteCommentView {
        explicit Made(const platform::Rect& f) : NTWriteCommentView(f) {}
    };
    auto card = std::make_shared<Made>(frame);
    card->resetView();
    return card;
}

void NTWriteCommentView::resetView() {
    const float width = bounds().size.width;  // it covers the window it is made for
    const float height = bounds().size.height;
    setBackgroundColor(platform::Color::white(0.2f, 0.7f));

    // The 170 points hold the text (10 to 50), the rate button (60 to 100) and the later button
    // (110 to 150), with 20 left below.
    auto panel = platform::View::create({{0, height - 170}, {width, 170}});
    panel->setBackgroundColor(platform::Color::fromHex("#FFFFFF"));
    addSubview(panel);

    auto text = platform::Label::create({{0, 10}, {width, 40}});
    text->setNumberOfLines(0);
    text->setTextAlignment(platform::TextAlignment::Center);
    text->setLineBreakMode(platform::LineBreakMode::WordWrap);
    text->setText("给个好评吧，鼓励Paperlark做的更好");
    text->setTextColor(platform::Color::fromHex("#333333"));
    text->setBackgroundColor(platform::Color::clear());
    panel->addSubview(text);

    // Weak, because the card owns the buttons through its panel and a strong reference back would
    // keep it alive.
    std::weak_ptr<NTWriteCommentView> weak = std::static_pointer_cast<NTWriteCommentView>(sharedView());
    auto rate = panelButton(width, 60, "给个好评");
    applyMainButtonLook(*rate, MainButtonPressed::Highlighted);
    rate->addAction(weak, &NTWriteCommentView::write);
    panel->addSubview(rate);

    auto later = panelButton(width, 110, "下次再说");
    later->setBackgroundColor(platform::Color::fromHex("#DDDDDD"));
    later->setTitleColor(platform::Color::fromHex("#333333"), platform::StateNormal);
    later->addAction(weak, &NTWriteCommentView::next);
    panel->addSubview(later);
}

// Looks the first window up again, but the card keeps the frame it was made with.
void NTWriteCommentView::showTheLoginWarn() {
    auto& app = platform::Application::shared();
    if (!app.windows().empty()) app.windows().front()->addSubview(sharedView());
}

void NTWriteCommentView::write() {
    platform::Application::shared().openURL(VersionCheckUpdate::reviewPageURL());
    // The version is part of the key, so version 2.1 is recorded under "evaluate2.1" and the next
    // version starts without a record.
    const std::string key = "evaluate" + platform::Bundle::main().shortVersion();
    // A missing settings file is not created for this.
    if (ApplicationConfig::value(key).is_null()) ApplicationConfig::set(key, "1", false);
    closeTheView();
}

void NTWriteCommentView::next() {
    closeTheView();
}

void NTWriteCommentView::closeTheView() {
    removeFromSuperview();
}

}  // namespace paperlark
