#include "usercenter/UserCentreTourSteps.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/PickerBar.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"
#include "account/SyncJsonRequest.h"

namespace paperlark::usercentretour {

// The last entry of the reply's "obj" array is taken as the newest code. No reply, a missing or
// empty array and an entry without "code" all give "".
std::string smsCode(const std::string& mobile) {
    const auto outcome = SyncJsonRequest::send(
        platform::Settings::shared().servicesHost() + "/standin/accounts?m=sms&mobile=" + mobile, "POST", 10);
    if (!outcome.reply) return {};
    const auto& list = (*outcome.reply)["obj"];
    if (!list.is_array() || list.empty()) return {};
    return list.back().value("code", "");
}

void tapDialog(TourDriver& d, const char* button) {
    d.tapText(button);
    d.advance(1);
}

void closeFlows(TourDriver& d) {
    // Without a window, a root or a presented screen nothing is dismissed, but the driver still
    // advances.
    if (auto root = d.window() ? d.window()->rootViewController() : nullptr) {
        if (root->presentedViewController()) root->dismissViewController(false);
    }
    d.advance(1);
}

bool chooseOnWheel(TourDriver& d, const std::shared_ptr<platform::TextField>& field, int rowsDown,
                   const std::string& snapName, const std::string& caption) {
    auto window = d.window();
    if (!field || !window) return false;
    d.tap(field);
    d.advance(0.5);
    auto wheel = findView<platform::PickerView>(window);
    auto bar = findView<platform::PickerBar>(window);
    if (!wheel || !bar) {
        d.missing("the wheel of " + field->placeholder());
        return false;
    }
    // Touches go to the window, so the band's centre is converted to window coordinates. With the
    // centre at y 500 and rows 40 high, each touch lands at y 540.
    const platform::Point band = wheel->convertPointToView(wheel->bounds().center(), nullptr);
    const platform::Point below{band.x, band.y + wheel->rowHeightOfComponent(0)};
    // The point stays the same for each turn because the wheel moves under it: the touched row
    // comes to the band and the next one takes its place.
    for (int i = 0; i < rowsDown; ++i) {
        auto touch = platform::TouchDispatcher::makeTouch(below);
        window->sendTouches({touch}, platform::TouchPhase::Began);
        window->sendTouches({touch}, platform::TouchPhase::Ended);
        d.advance(0.3);
    }
    // Taken before the done button is tapped, while the wheel is still open.
    if (!snapName.empty()) d.snap(snapName, caption);
    d.tap(bar->doneButton());
    d.advance(0.5);
    return true;
}

}  // namespace paperlark::usercentretour
