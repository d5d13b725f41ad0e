#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Touch.h"

namespace platform {

// Something that takes part in the responder chain: views, screens, the window and the application.
// Actions are named ("copy:", "showMenu:"); a responder handles the ones it registered or overrides.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    using ActionHandler = std::function<void(const std::shared_ptr<Responder>& sender)>;

    virtual ~Responder() = default;

    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // Named actions. respondsToAction is what this object implements; canPerformAction may refuse
    // one it implements (an edit menu hides items that do not apply).
    void setActionHandler(const std::string& action, ActionHandler handler);
    virtual bool respondsToAction(const std::string& action) const;
    virtual bool canPerformAction(const std::string& action, const std::shared_ptr<Responder>& sender) const;
    virtual void performAction(const std::string& action, const std::shared_ptr<Responder>& sender);
    // The first responder from this one up the chain whose canPerformAction accepts the action.
    std::shared_ptr<Responder> targetForAction(const std::string& action, const std::shared_ptr<Responder>& sender);
    // Sends action to target; with no target, to targetForAction(action) starting at from (else the
    // sender). Returns whether someone handled it.
    static bool sendAction(const std::string& action, const std::shared_ptr<Responder>& target,
                           const std::shared_ptr<Responder>& sender, const std::shared_ptr<Responder>& from = nullptr);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool resignFirstResponder() { return true; }
    virtual bool isFirstResponder() const { return false; }

    // Raw touches. The default passes them on to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

private:
    std::map<std::string, ActionHandler> actions_;
};

}  // namespace platform
