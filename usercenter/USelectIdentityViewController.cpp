/*
 * Offers two picture buttons, doctor or medical student, and opens the matching form. viewDidLoad
 * builds both buttons in one loop, and a tap goes through choose, which marks the button and
 * pushes the form; viewWillAppear clears the marks when the reader comes back. Back does not
 * return one screen but closes the flow.
 */
#include "usercenter/USelectIdentityViewController.h"

#include "core/views/ViewEnvironment.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "usercenter/UserCentreScreens.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;

void USelectIdentityViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("完善信息，定制您的Morvenleaf");
    UMyViewController::viewDidLoad();
    // When no way back is wanted, both the bar's own items and the built-in back button have to
    // go; removing one would leave the other.
    if (!isNeedBack()) {
        navigationItem()->setLeftBarButtonItems({});
        navigationItem()->setHidesBackButton(true);
    }
    const float width = view()->bounds().width();
    auto box = views.footer(260);
    auto heading = Label::create({15, 10, width - 30, 30});
    heading->setText("请选择您的身份");
    heading->setTextAlignment(TextAlignment::Center);
    heading->setBackgroundColor(Color::clear());
    box->addSubview(heading);
    std::weak_ptr<USelectIdentityViewController> weak = self<USelectIdentityViewController>();
    const float size = 100;
    // Equal gaps left, between and right of the buttons: a width of 320 gives (320 - 200) / 3 =
    // 40, so the buttons start at 40 and 180.
    const float gap = (width - 2 * size) / 3;
    // One row per button: the normal picture first, the selected one second.
    const char* pictures[2][2] = {{"btn_user_face_n_1.png", "btn_user_face_p_1.png"},
                                  {"btn_user_face_n_2.png", "btn_user_face_p_2.png"}};
    const char* captions[2] = {"我是医生", "我是医学生"};
    for (int i = 0; i < 2; ++i) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({gap + float(i) * (size + gap), 60, size, size});
        button->setBackgroundImage(ViewEnvironment::imageNamed(pictures[i][0]), StateNormal);
        button->setBackgroundImage(ViewEnvironment::imageNamed(pictures[i][1]), StateSelected);
        // The screen owns the button and the button its handler, so the handler holds the screen
        // weakly to avoid a cycle.
        button->addHandler(
            weak,
            [weak, doctor = i == 0](Control&) {
                if (auto me = weak.lock()) me->choose(doctor);
            },
            TouchUpInside);
        box->addSubview(button);
        auto caption = Label::create({gap + float(i) * (size + gap), 60 + size + 8, size, 24});
        caption->setText(captions[i]);
        caption->setTextAlignment(TextAlignment::Center);
        caption->setBackgroundColor(Color::clear());
        box->addSubview(caption);
        button->setAccessibilityLabel(captions[i]);
        (i == 0 ? docButton_ : stuButton_) = button;
    }
}

void USelectIdentityViewController::viewWillAppear(bool animated) {
    UMyViewController::viewWillAppear(animated);
    // The chosen picture is the pressed one: kept after backing out of the form it reads as a button
    // still held down, so the choice starts afresh.
    for (const auto& button : {docButton_, stuButton_}) {
        // The buttons are null until viewDidLoad has built them.
        if (!button) continue;
        button->setSelected(false);
        button->setHighlighted(false);
    }
}

// Sets both buttons, so exactly one is selected whatever was chosen before. Needs the buttons from
// viewDidLoad.
void USelectIdentityViewController::choose(bool doctor) {
    docButton_->setSelected(doctor);
    stuButton_->setSelected(!doctor);
    // The host and the presented flag are handed on with the choice, so the form belongs to the
    // same flow.
    push(doctor ? UserCentreScreens::doctorForm(*context(), delegate(), isPresent())
                : UserCentreScreens::studentForm(*context(), delegate(), isPresent()));
}

void USelectIdentityViewController::backAction() {
    cancelRequests();
    closeFlow(false);
}

}  // namespace paperlark
