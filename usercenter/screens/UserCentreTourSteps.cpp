/*
 * Offers steps that tour scripts share: reading the last code sent to a phone, answering a dialog
 * and closing a presented flow. The last two advance time afterwards, so the screen has settled
 * when they return.
 */
#include "usercenter/screens/UserCentreTourSteps.h"

#include "platform/foundation/Settings.h"
#include "usercenter/core/SyncJsonRequest.h"

namespace paperlark::usercentretour {

std::string smsCode(const std::string& mobile) {
    const auto outcome = SyncJsonRequest::send(
        platform::Settings::shared().servicesHost() + "/standin/accounts?m=sms&mobile=" + mobile, "POST", 10);
    // Each kind of missing data gives an empty string, never an error.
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
    if (auto root = d.window() ? d.window()->rootViewController() : nullptr) {
        if (root->presentedViewController()) root->dismissViewController(false);
    }
    d.advance(1);
}

}  // namespace paperlark::usercentretour
