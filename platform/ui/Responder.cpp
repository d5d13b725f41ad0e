/*
 * Routes named actions and raw touches along the chain formed by nextResponder. sendAction settles
 * on a receiver, either the given target or one found by targetForAction, and performAction runs
 * the handler stored under the name. Touches move up one responder at a time until an override
 * takes them or the chain ends.
 */
#include "platform/ui/Responder.h"

namespace platform {

void Responder::setActionHandler(const std::string& action, ActionHandler handler) {
    // An empty handler removes the entry: respondsToAction only looks for the key, and calling an
    // empty std::function throws.
    if (handler)
        actions_[action] = std::move(handler);
    else
        actions_.erase(action);
}

bool Responder::respondsToAction(const std::string& action) const {
    return actions_.count(action) > 0;
}

bool Responder::canPerformAction(const std::string& action, const std::shared_ptr<Responder>&) const {
    return respondsToAction(action);
}

void Responder::performAction(const std::string& action, const std::shared_ptr<Responder>& sender) {
    auto it = actions_.find(action);
    if (it == actions_.end()) return;
    auto handler = it->second;  // the handler may replace itself
    handler(sender);
}

std::shared_ptr<Responder> Responder::targetForAction(const std::string& action,
                                                      const std::shared_ptr<Responder>& sender) {
    // The search includes this object, which must already be owned by a shared_ptr for
    // shared_from_this to work.
    for (auto r = shared_from_this(); r; r = r->nextResponder())
        if (r->canPerformAction(action, sender)) return r;
    return nullptr;
}

bool Responder::sendAction(const std::string& action, const std::shared_ptr<Responder>& target,
                           const std::shared_ptr<Responder>& sender, const std::shared_ptr<Responder>& from) {
    std::shared_ptr<Responder> receiver = target;
    if (!receiver) {
        auto start = from ? from : sender;
        if (start) receiver = start->targetForAction(action, sender);
    }
    // A given target that lacks the action ends the attempt; the chain is not searched in its
    // place.
    if (!receiver || !receiver->respondsToAction(action)) return false;
    receiver->performAction(action, sender);
    return true;
}

void Responder::touchesBegan(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (auto next = nextResponder()) next->touchesCancelled(touches, event);
}

}  // namespace platform
