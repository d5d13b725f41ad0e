#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/data/AppContext.h"
#include "platform/ui/Control.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/ViewController.h"

namespace paperlark {

class Navigator;

// The base of every screen of the application:
// - analytics page begin/end for the screen's page names when it appears and leaves;
// - the bar's back button (the shared header pictures) calling backAction(), which pops the screen or
//   dismisses it when it was presented;
// - the waiting overlay over the screen's view and short messages (text, hidden after 0.8 s);
// - the application context it was made in (context(): session, stores, device, display, navigator,
//   screens by kind, log-in flows);
// - self()/weakSelf() for callbacks, and make<T>() for screens whose constructors are protected.
// Write a screen as:
//   class NTFooViewController : public ScreenBase {
//   public:
//       PAPERLARK_SCREEN(NTFooViewController)
//       static std::shared_ptr<NTFooViewController> init(AppContext& context) {
//           return make<NTFooViewController>(context);
//       }
//   protected:
//       explicit NTFooViewController(AppContext& context) : ScreenBase(context) {}
//   };
class ScreenBase : public platform::ViewController {
public:
    static constexpr const char* kBackImage = "icon_header_back_n.png";
    static constexpr const char* kBackImagePressed = "icon_header_back_p.png";
    static constexpr double kShortMessageSeconds = 0.8;

    // A screen of class T made through its (possibly protected) constructor.
    template <typename T, typename... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        struct Made : T {
            explicit Made(Args&&... a) : T(std::forward<Args>(a)...) {}
        };
        return std::make_shared<Made>(std::forward<Args>(args)...);
    }

    // Analytics page names begun in viewWillAppear and ended in viewWillDisappear, in this order.
    void setPageNames(std::vector<std::string> names) { pageNames_ = std::move(names); }
    const std::vector<std::string>& pageNames() const { return pageNames_; }

    // A back button on the left of the navigation bar; it calls backAction().
    void addBackButton();
    // Marks the screen as being left, then pops it (or dismisses its presented stack).
    virtual void backAction();
    bool isLeaving() const { return leaving_; }
    // Whether another screen is over this one where the reader would look for it: pushed over it, presented
    // over it, or another tab chosen.
    bool isCovered() const;

    // The overlay over this screen's view: spinning with a label until hideWaitView(), or a short text.
    void showWaitViewWith(const std::string& text);
    void hideWaitView();
    void showEndText(const std::string& text, double seconds = kShortMessageSeconds);
    // A short text that is not the end of this screen's own wait (the greeting of a log-in made elsewhere):
    // an overlay of its own, which the screen's waits neither take over nor hide. While the screen's own
    // wait shows, the text waits for it to end rather than being drawn over it.
    void showMessageApart(const std::string& text, double seconds = kShortMessageSeconds);
    // A dialog over the window with title, message and one "确定" button.
    static void showAlert(const std::string& title, const std::string& message = {});
    const std::shared_ptr<platform::ProgressOverlay>& waitingView() const { return waitingView_; }

    // Seconds since the screen last appeared (0 before it did).
    double secondsSinceAppeared() const;
    // The application context the screen was made in. A screen does not outlive its context: asking a
    // screen whose context is gone is a fault (asserted).
    std::shared_ptr<AppContext> context() const;
    // The context's navigator (never null).
    std::shared_ptr<Navigator> navigator() const;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    explicit ScreenBase(AppContext& context);
    // Where the overlay shows: the screen's view; null for the window, for a message that outlives
    // the screen (a screen that closes itself on success).
    virtual std::shared_ptr<platform::View> overlayHost() { return view(); }

    template <typename T = ScreenBase>
    std::shared_ptr<T> self() {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template <typename T = ScreenBase>
    std::weak_ptr<T> weakSelf() {
        return self<T>();
    }
    // The control's events (a tap by default) call action on this screen while the screen lives.
    template <typename T>
    void addAction(platform::Control& control, void (T::*action)(), std::uint32_t events = platform::TouchUpInside) {
        control.addAction(weakSelf<T>(), action, events);
    }

private:
    std::weak_ptr<AppContext> context_;
    std::vector<std::string> pageNames_;
    void sayMessagesApart();

    std::shared_ptr<platform::ProgressOverlay> waitingView_;
    // Texts apart waiting for the screen's own wait to end: the text and its seconds.
    std::vector<std::pair<std::string, double>> messagesApart_;
    double appearedAt_ = -1;
    bool leaving_ = false;
};

// The context screen was made in: its own when it is one of the application's screens, else the one of
// the application's screen it holds or is held by (a navigation controller's screens, the screen that
// presented it); null when no screen of the application is near (none, a bare platform screen): there is
// no context to act in, and the caller does nothing.
std::shared_ptr<AppContext> contextOf(const std::shared_ptr<platform::ViewController>& screen);

}  // namespace paperlark

// The class name a screen reports to dumps and logs.
#define PAPERLARK_SCREEN(Name)               \
    std::string className() const override { \
        return #Name;                        \
    }
