#pragma once

#include <memory>
#include <string>

#include "account/NUserDataService.h"
#include "core/screens/FormScreen.h"
#include "usercenter/UserCentreViews.h"
#include "usercenter/UserRequests.h"

namespace paperlark {

// The base of the user centre's account and identity screens: the grey form with its fields centred,
// the back button and the bar restyled for its host, the waiting overlay, short messages and dialogs
// titled with a message, the flags a flow hands on (delegate, isPresent, isNeedBack), closing a flow and
// the routing after a log-in. The screen's user-data requests run through its UserRequests, cancelled
// when it is left or destroyed. What only some forms use is a component the form owns or makes:
// AccountFields (rows, account rules, padded fields), UserCentreViews (buttons, labels, header and
// footer), EntryFields, PlaceFields and UnsavedChanges.
class UMyViewController : public FormScreen {
public:
    static constexpr const char* kWaiting = "正在请求...";
    static constexpr const char* kWelcome = "欢迎使用MorvenleafPaperlark";
    static constexpr const char* kTransportFailure = "网络连接不畅!";
    static constexpr const char* kOffline = UserCentreViews::kOffline;
    // The host application whose bar the screens restyle (black, with the header picture).
    static constexpr const char* kRestyledHost = "Quillbox";
    using Host = std::weak_ptr<NUserDataServiceOutDelegate>;

    // The host object that hears of a completed log-in (not owned; may be empty).
    Host delegate() const { return delegate_; }
    void setDelegate(Host host) { delegate_ = std::move(host); }
    bool isPresent() const { return isPresent_; }
    void setIsPresent(bool present) { isPresent_ = present; }
    bool isNeedBack() const { return isNeedBack_; }
    void setIsNeedBack(bool needBack) { isNeedBack_ = needBack; }

    void backAction() override;
    // A screen whose form sends nothing of its own.
    void submit(const platform::Json&) override {}

    void showWaitView() { showWaitViewWith(kWaiting); }
    // The failure of a request: a dialog with the message, else the short transport message.
    void showFailure(const OptionalText& message, double seconds);
    // A refusal: a dialog with the server's reason when there is one.
    static void showReason(const OptionalText& message);
    // Offline: the short message "未连接网络!" for seconds, and false.
    bool isOnline(double seconds);

    // Cancels every request of the screen and stops hearing from them.
    void cancelRequests() { requests_.cancelAll(); }

    // Leaves the user centre's screens altogether (a presented flow is dismissed, a pushed one popped to
    // the screen below its first), its requests cancelled: the reader was logged out meanwhile.
    void leaveFlow();

protected:
    explicit UMyViewController(AppContext& context) : FormScreen(context) { setHidesBottomBarWhenPushed(true); }
    // Takes away the panels the screen opened over itself (it is being left).
    virtual void closePanels() {}
    // The screen's user-data requests.
    UserRequests& requests() { return requests_; }
    void viewDidLoad() override;
    // The return key only puts the keyboard away.
    bool textFieldShouldReturn(platform::TextField& field) override;

    // After a log-in: the status query, then identity selection (-1) or closing the flow (1); other
    // statuses leave the screen as it is. The welcome message is said on the screen the reader lands on.
    void routeByStatus(double messageSeconds, bool popOneWhenDone);
    // Dismisses a presented flow, else pops one screen or to the root; the screen the reader lands on
    // (null when none).
    std::shared_ptr<platform::ViewController> closeFlow(bool popOne);
    // The same, then text said on the screen the reader lands on for seconds.
    void closeFlowSaying(const std::string& text, double seconds, bool popOne);
    // text said on screen (a tab bar's or a navigation's: the top screen it shows) for seconds.
    static void sayOn(std::shared_ptr<platform::ViewController> screen, const std::string& text, double seconds);
    // Closes the screen without saving: its panels go (closePanels), the requests are cancelled, a presented
    // flow is dismissed, else the screen goes back.
    void leave();
    void push(const std::shared_ptr<platform::ViewController>& screen);

private:
    void restyleBar();

    Host delegate_;
    bool isPresent_ = false;
    bool isNeedBack_ = false;
    // Last, so that the requests are cancelled before anything else of the screen goes.
    UserRequests requests_{*this};
};

}  // namespace paperlark
