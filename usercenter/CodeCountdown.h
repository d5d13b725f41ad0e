#pragma once

#include <memory>
#include <string>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

namespace paperlark {

// The get-code button's countdown after a code was sent: every second the button shows the seconds
// left (grey, "%d" in format), takes no taps and the number field is disabled; at 0 the button reads
// "获取验证码" in white again and both work. Owned by its screen: the ticks end with it, unless the
// screen is kept alive until the count ends (see start).
class CodeCountdown : public std::enable_shared_from_this<CodeCountdown> {
public:
    static constexpr const char* kCodeTitle = "获取验证码";

    static std::shared_ptr<CodeCountdown> create(std::shared_ptr<platform::Button> button, std::string format);
    ~CodeCountdown();

    const std::shared_ptr<platform::Button>& button() const { return button_; }
    // The field disabled while counting; its touches stay as they are.
    void setNumberField(std::weak_ptr<platform::TextField> field) { field_ = std::move(field); }
    // The field the code is typed into: it takes the focus once the code is on its way.
    void setCodeField(std::weak_ptr<platform::TextField> field) { codeField_ = std::move(field); }
    // While a code is asked for, the button is disabled as well as deaf to taps.
    void setDisablesButton(bool disables) { disablesButton_ = disables; }
    // The seconds a countdown starts from (the screens set it when a code is asked for).
    void setLastTime(int seconds) { lastTime_ = seconds; }
    int lastTime() const { return lastTime_; }
    // A code was asked for: the button takes no taps until the reply.
    void hold();
    // The code was sent: what is typed next goes into the code field, and the count runs one tick a
    // second. keepAlive, when given, lives until the count ends (a screen whose countdown goes on
    // after it was left).
    void start(std::shared_ptr<void> keepAlive = {});
    void timerFired();
    bool isRunning() const;
    // The button takes taps again (after a refused or failed code request).
    void free();
    void stop();

private:
    CodeCountdown(std::shared_ptr<platform::Button> button, std::string format)
        : button_(std::move(button)), format_(std::move(format)) {}

    std::shared_ptr<platform::Button> button_;
    std::weak_ptr<platform::TextField> field_;
    std::weak_ptr<platform::TextField> codeField_;
    std::string format_;
    std::weak_ptr<platform::Timer> timer_;  // the loop keeps it while it runs
    int lastTime_ = 0;
    bool disablesButton_ = false;
};

}  // namespace paperlark
