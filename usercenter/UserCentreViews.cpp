
/*
 * Builds the buttons, labels and table boxes of the user centre's forms. The static makers return
 * a button that is in no view and has no action; the instance methods place views on the form and
 * connect them to it. The other button makers with a picture start from mainButton and change its
 * look. Header and footer both come from clearBox, whose width is the form's view at the moment of
 * the call.
 */
#include "usercenter/UserCentreViews.h"
#include "core/views/ColorUtils.h"
#include "core/views/MainButton.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<Button> UserCentreViews::mainButton(const Rect& frame, const std::string& title) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, StateNormal);
    button->setTitleFont(Font::systemFontOfSize(15));
    applyMainButtonLook(*button);
    return button;
}

std::shared_ptr<Button> UserCentreViews::textButton(const Rect& frame, const std::string& title) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, StateNormal);
    button->setTitleColor(colorWithHexString("#AE2C27"), StateNormal);
    button->setTitleFont(Font::systemFontOfSize(14));
    return button;
}

// Starts as a main button and keeps that look when the picture can't be loaded; only the font size
// then differs.
std::shared_ptr<Button> UserCentreViews::pictureButton(const Rect& frame, const std::string& title, float fontSize) {
    auto button = mainButton(frame, title);
    if (auto background = ViewEnvironment::imageNamed("btn_bg_n_3.png")) {
        // The end caps of 2 keep the picture's edges unstretched at any button size. Setting the
        // selected state as well keeps the same picture while the button is selected.
        button->setBackgroundImage(background->stretchableImage(2, 2), StateNormal);
        button->setBackgroundImage(background->stretchableImage(2, 2), StateSelected);
    }
    // Set last, since mainButton has already given the title size 15.
    button->setTitleFont(Font::systemFontOfSize(fontSize));
    return button;
}

std::shared_ptr<Button> UserCentreViews::codeButton(float width) {
    // The button keeps 15 from the right edge: in a box 320 wide it starts at 195 and, being 110
    // wide, ends at 305.
    return pictureButton({width - 125, 6, 110, 34}, CodeCountdown::kCodeTitle, 14);
}

std::shared_ptr<Label> UserCentreViews::addLabel(View& box, const Rect& frame, const std::string& text, float fontSize,
                                                 int lines, std::optional<Color> color) {
    auto label = Label::create(frame);
    label->setText(text);
    label->setNumberOfLines(lines);
    label->setFont(Font::systemFontOfSize(fontSize));
    // Without a color the label keeps its own default text color.
    if (color) label->setTextColor(*color);
    label->setBackgroundColor(Color::clear());
    box.addSubview(label);
    return label;
}

std::shared_ptr<Button> UserCentreViews::addSendButton(View& box, const Rect& frame, const std::string& title,
                                                       double offlineSeconds, FormScreen::ButtonHold hold,
                                                       FormScreen::EditingEnds editing, std::string offlineText) {
    // The button holds the form weakly through shared_from_this, so the form must already be owned
    // by a shared_ptr: call this while the form sets itself up, not from its constructor.
    auto button = addMainButton(box, frame, title, &FormScreen::sendAction);
    // Assistive technology hears the same label whatever title the form gave the button.
    button->setAccessibilityLabel("提交");
    // Hands the form the button it is to hold during a request, together with the offline text and
    // how long to show it.
    form_.setSending({.button = button,
                      .hold = hold,
                      .offlineText = std::move(offlineText),
                      .offlineSeconds = offlineSeconds,
                      .editing = editing});
    return button;
}

void UserCentreViews::setHeaderPicture(const std::string& picture, float height) {
    auto header = clearBox(height);
    auto image = ViewEnvironment::imageNamed(picture);
    // A missing picture still gets a 90 by 60 image view, so the header keeps its layout. In a
    // header 320 wide and 100 high that view sits at 115, 20; a picture larger than the header
    // gets a negative origin and reaches past its edges.
    const Size size = image ? image->size() : Size{90, 60};
    auto imageView = ImageView::create(
        {(header->bounds().width() - size.width) / 2, (height - size.height) / 2, size.width, size.height});
    imageView->setImage(image);
    header->addSubview(imageView);
    form_.table()->setTableHeaderView(header);
}

std::shared_ptr<View> UserCentreViews::clearBox(float height) {
    // The width is read once, so the form's view needs its final width before this is called.
    auto box = View::create({0, 0, form_.view()->bounds().width(), height});
    box->setBackgroundColor(Color::clear());
    return box;
}

std::shared_ptr<View> UserCentreViews::footer(float height) {
    auto footer = clearBox(height);
    // The empty box goes into the table at its full height first; the caller then adds its buttons
    // and labels to the returned view.
    form_.table()->setTableFooterView(footer);
    return footer;
}

}  // namespace paperlark
