#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/screens/FormScreen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "usercenter/CodeCountdown.h"

namespace paperlark {

// What a user-centre form builds around its fields: the header picture and the footer box of its
// table, and the buttons and labels put in them (main buttons with the user centre's pictures, text
// buttons in the accent colour, the get-code button with its countdown, the send button). Made on the
// form while it sets itself up; the buttons call the form's actions while the form lives.
class UserCentreViews {
public:
    // What the send button says offline unless the form gives its own text.
    static constexpr const char* kOffline = "未连接网络!";

    explicit UserCentreViews(FormScreen& form) : form_(form) {}

    // A main button with the user centre's pictures; selected while its request runs.
    static std::shared_ptr<platform::Button> mainButton(const platform::Rect& frame, const std::string& title);
    // A text button in the accent colour.
    static std::shared_ptr<platform::Button> textButton(const platform::Rect& frame, const std::string& title);
    // A button on the code picture (both states), its title white in fontSize.
    static std::shared_ptr<platform::Button> pictureButton(const platform::Rect& frame, const std::string& title,
                                                           float fontSize);
    // The get-code button (the code picture for both states) for a footer width wide.
    static std::shared_ptr<platform::Button> codeButton(float width);
    // A label on a clear background put in box: text in fontSize over lines lines (0: as many as it
    // needs), in color when one is given.
    static std::shared_ptr<platform::Label> addLabel(platform::View& box, const platform::Rect& frame,
                                                     const std::string& text, float fontSize, int lines = 1,
                                                     std::optional<platform::Color> color = std::nullopt);

    // The get-code button at the right of the first row, in box, calling action; its countdown shows
    // the seconds left as format.
    template <typename T>
    std::shared_ptr<CodeCountdown> addCodeButton(platform::View& box, std::string format, void (T::*action)()) {
        return CodeCountdown::create(addButton(box, codeButton(box.bounds().width()), action), std::move(format));
    }
    // A main or a text button put in box, calling action.
    template <typename T>
    std::shared_ptr<platform::Button> addMainButton(platform::View& box, const platform::Rect& frame,
                                                    const std::string& title, void (T::*action)()) {
        return addButton(box, mainButton(frame, title), action);
    }
    template <typename T>
    std::shared_ptr<platform::Button> addTextButton(platform::View& box, const platform::Rect& frame,
                                                    const std::string& title, void (T::*action)()) {
        return addButton(box, textButton(frame, title), action);
    }
    // The form's send button: a main button calling send(), held as hold while the request runs; offline,
    // send() shows offlineText for offlineSeconds.
    std::shared_ptr<platform::Button> addSendButton(
        platform::View& box, const platform::Rect& frame, const std::string& title, double offlineSeconds,
        FormScreen::ButtonHold hold = FormScreen::ButtonHold::Disable,
        FormScreen::EditingEnds editing = FormScreen::EditingEnds::BeforeCheck, std::string offlineText = kOffline);

    // Puts a picture above the fields and views below them.
    void setHeaderPicture(const std::string& picture, float height);
    std::shared_ptr<platform::View> footer(float height);
    // A clear view as wide as the form's, height high, for the table's header or footer.
    std::shared_ptr<platform::View> clearBox(float height);

private:
    template <typename T>
    std::shared_ptr<platform::Button> addButton(platform::View& box, std::shared_ptr<platform::Button> button,
                                                void (T::*action)()) {
        button->addAction(std::weak_ptr<T>(std::static_pointer_cast<T>(form_.shared_from_this())), action);
        box.addSubview(button);
        return button;
    }

    FormScreen& form_;
};

}  // namespace paperlark
