#include "usercenter/UMyViewController.h"

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "usercenter/AccountFields.h"
#include "usercenter/HospitalSelectView.h"
#include "usercenter/UserCentreScreens.h"

namespace paperlark {

using namespace platform;

void UMyViewController::viewDidLoad() {
    setSendingText(kWaiting);
    FormScreen::viewDidLoad();
    restyleBar();
    view()->setBackgroundColor(colorWithHexString("#DDDDDD"));
    table()->setBackgroundColor(Color::clear());
    AccountFields::centreTexts(*this);
    setHidesBottomBarWhenPushed(true);
    addBackButton();
}

void UMyViewController::restyleBar() {
    // Only the host application of that name wants its bar in the user centre's colours.
    if (Bundle::main().displayName() != kRestyledHost) return;
    auto nav = navigationController();
    if (!nav) return;
    auto bar = nav->navigationBar();
    bar->setBarStyle(BarStyle::Black);
    const bool seven = Screen::main().systemVersion() >= 7;
    bar->setBackgroundImage(ViewEnvironment::imageNamed(seven ? "HeaderBg_7.png" : "HeaderBg.png"),
                            BarMetrics::Default);
}

FormField UMyViewController::entryField(std::string key, std::string label, std::string placeholder,
                                        pickerentries::Entries entries) {
    FormField made =
        AccountFields::choiceField(key, std::move(label), std::move(placeholder), pickerentries::textsOf(entries));
    entries_[std::move(key)] = std::move(entries);
    return made;
}

FormField UMyViewController::entryField(std::string key, std::string label, std::string placeholder,
                                        pickerentries::SpecialtyTree tree) {
    FormField made =
        AccountFields::branchField(key, std::move(label), std::move(placeholder), std::move(tree.branches));
    entries_[std::move(key)] = std::move(tree.entries);
    return made;
}

long long UMyViewController::entryId(const std::string& key) const {
    const std::string text = value(key);
    const auto entries = entries_.find(key);
    return text.empty() || entries == entries_.end() ? 0 : pickerentries::idOf(entries->second, text);
}

void UMyViewController::showEntry(const std::string& key, long long id) {
    const auto entries = entries_.find(key);
    if (entries == entries_.end()) return;
    if (auto text = pickerentries::textOf(entries->second, id))
        if (auto field = fieldView(key)) field->setText(*text);
}

bool UMyViewController::textFieldShouldReturn(TextField& field) {
    field.resignFirstResponder();
    return false;
}

bool UMyViewController::textFieldShouldBeginEditing(TextField& field) {
    for (const auto& place : placeFields_) {
        if (fieldView(place.key).get() == &field) {
            openPlacePanel(place.key);
            return false;
        }
    }
    return FormScreen::textFieldShouldBeginEditing(field);
}

void UMyViewController::setPlaceField(std::string key, HospitalPicker::Mode mode, bool greyOwn) {
    placeFields_.push_back({std::move(key), mode, greyOwn});
}

void UMyViewController::openPlacePanel(const std::string& key) {
    const PlaceField* place = nullptr;
    for (const auto& each : placeFields_)
        if (each.key == key) place = &each;
    if (!place) return;
    endEditing();
    closePicker();
    std::weak_ptr<UMyViewController> weak = self<UMyViewController>();
    placePanel_ = HospitalSelectView::open(
        place->mode, value(key),
        [weak, key](const std::string& chosen) {
            if (auto me = weak.lock()) {
                if (auto field = me->fieldView(key)) field->setText(chosen);
            }
        },
        place->greyOwn);
    placePanel_->show();
}

void UMyViewController::closePlacePanel() {
    if (placePanel_) placePanel_->removeFromSuperview();
}

void UMyViewController::backAction() {
    closePlacePanel();
    cancelRequests();
    FormScreen::backAction();
}

void UMyViewController::leave() {
    closePlacePanel();
    if (isPresent_) {
        cancelRequests();
        closeFlow(true);
    } else {
        UMyViewController::backAction();
    }
}

void UMyViewController::showFailure(const OptionalText& message, double seconds) {
    if (message && !message->empty())
        showDialog(*message);
    else
        showMessage(kTransportFailure, seconds);
}

void UMyViewController::showReason(const OptionalText& message) {
    if (message && !message->empty()) showDialog(*message);
}

bool UMyViewController::saveAnswered(const UserDataAnswer& answer, double seconds, const std::string& refusedText) {
    if (answer.accepted()) {
        changed_ = false;
        return true;
    }
    if (!answer.decided()) {
        showFailure(answer.message, seconds);
        return false;
    }
    changed_ = false;
    if (!answer.refused()) {
        showFailure(answer.message, seconds);
        return false;
    }
    const std::string said = answer.message && !answer.message->empty() ? *answer.message : refusedText;
    if (!said.empty()) showDialog(said);
    return false;
}

bool UMyViewController::isOnline(double seconds) {
    if (services::device()->isConnect()) return true;
    showMessage(kOffline, seconds);
    return false;
}

void UMyViewController::closeFlow(bool popOne) {
    auto me = std::static_pointer_cast<ViewController>(shared_from_this());
    if (isPresent_) {
        auto nav = navigationController();
        Navigator::shared()->dismiss(nav ? std::static_pointer_cast<ViewController>(nav) : me, true);
        return;
    }
    auto nav = navigationController();
    if (!nav) return;
    if (popOne)
        nav->popViewController(true);
    else
        nav->popToRootViewController(true);
}

void UMyViewController::push(const std::shared_ptr<ViewController>& screen) {
    Navigator::shared()->push(std::static_pointer_cast<ViewController>(shared_from_this()), screen, true);
}

void UMyViewController::routeByStatus(double messageSeconds, bool popOneWhenDone) {
    showMessage(kWelcome, messageSeconds);
    const long long status = session().getUserStatus();
    if (status == -1) {
        push(UserCentreScreens::selectIdentity(delegate_, true, isPresent_));
    } else if (status == 1) {
        closeFlow(popOneWhenDone);
    }
}

}  // namespace paperlark
