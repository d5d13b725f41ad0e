#include "usercenter/UserRequests.h"

#include "core/data/AppContext.h"
#include "core/data/Session.h"
#include "usercenter/AccountFields.h"
#include "usercenter/UMyViewController.h"

namespace paperlark {

using namespace platform;

namespace {
// A log-in a request wrote is the session's to finish, whoever opened the flow; the host (the page that
// opened it) then hears it for what the page itself shows.
class SessionListener : public NUserDataServiceOutDelegate {
public:
    SessionListener(std::weak_ptr<AppContext> context, std::weak_ptr<NUserDataServiceOutDelegate> host)
        : context_(std::move(context)), host_(std::move(host)) {}
    void UserInfoSucceedwithData(const Json& user, int type) override {
        if (type == NUserDataService::kLoginType)
            if (auto context = context_.lock()) context->session().finishLogIn();
        if (auto host = host_.lock()) host->UserInfoSucceedwithData(user, type);
    }

private:
    std::weak_ptr<AppContext> context_;
    std::weak_ptr<NUserDataServiceOutDelegate> host_;
};
}  // namespace

void UserRequests::cancelAll() {
    for (auto& weak : services_) {
        if (auto service = weak.lock()) service->requestCancel();
    }
}

std::shared_ptr<NUserDataService> UserRequests::service(std::shared_ptr<NUserDataService>& slot) {
    if (!slot) {
        slot = NUserDataService::init(screen_.weak_from_this());
        services_.push_back(slot);
    }
    return slot;
}

void UserRequests::requestUser(std::shared_ptr<NUserDataService>& slot, Json params,
                               NUserDataService::Completion done) {
    auto request = service(slot);
    if (!listener_) listener_ = std::make_shared<SessionListener>(screen_.context(), screen_.delegate());
    request->setIOutDelegate(listener_);
    // The request layer encodes each value once.
    request->RequestWithData(std::move(params), std::move(done));
}

NUserDataService::Completion UserRequests::formAnswer(double seconds,
                                                      std::function<void(const UserDataAnswer&)> onAccepted) {
    return [this, seconds, onAccepted = std::move(onAccepted)](const UserDataAnswer& answer) {
        if (answer.accepted()) return onAccepted(answer);
        screen_.sendFinished();
        // The user's key found dead: the session says so and logs out; the form, which needs a log-in,
        // takes the reader back to where the user centre was opened from.
        if (answer.toldBySession) return screen_.leaveFlow();
        if (answer.refused()) return UMyViewController::showReason(answer.message);
        screen_.showFailure(answer.message, seconds);
    };
}

void UserRequests::askForCode(std::shared_ptr<NUserDataService>& slot, CodeCountdown& countdown, int seconds,
                              const std::string& mobileKey, Json params, NUserDataService::Completion done) {
    countdown.setLastTime(seconds);
    if (!screen_.checkField(mobileKey, AccountFields::phoneNumberRule())) return;
    countdown.hold();
    params["Mobile"] = screen_.value(mobileKey);
    service(slot)->otherRequestWithData(params, std::move(done));
}

NUserDataService::Completion UserRequests::codeAnswer(CodeCountdown& countdown, double seconds,
                                                      std::function<void(const UserDataAnswer&)> onSent) {
    return [this, &countdown, seconds, onSent = std::move(onSent)](const UserDataAnswer& answer) {
        if (answer.refused()) return codeRefused(countdown, answer.message);
        if (answer.failed()) return codeFailed(countdown, answer.message, seconds);
        if (onSent) return onSent(answer);
        countdown.start(screen_.shared_from_this());
    };
}

void UserRequests::codeRefused(CodeCountdown& countdown, const OptionalText& message) {
    UMyViewController::showReason(message);
    countdown.free();
}

void UserRequests::codeFailed(CodeCountdown& countdown, const OptionalText& message, double seconds) {
    screen_.showFailure(message, seconds);
    countdown.free();
}

}  // namespace paperlark
