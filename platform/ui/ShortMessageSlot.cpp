#include "platform/ui/ShortMessageSlot.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Text.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

struct Waiting {
    std::weak_ptr<View> message;
    std::string text;
    std::function<void()> show;
};

struct Turns {
    std::weak_ptr<View> current;
    std::string currentText;
    std::deque<Waiting> waiting;
};

// Never destroyed: messages still up when the program exits release themselves here from their own
// destructors, which may run after the statics' (an application object kept to the end).
Turns& turns() {
    static auto* t = new Turns;
    return *t;
}

// The message on screen now, if it is still there.
std::shared_ptr<View> onScreen() {
    auto current = turns().current.lock();
    return current && current->window() ? current : nullptr;
}

void showNext() {
    auto& t = turns();
    while (!onScreen() && !t.waiting.empty()) {
        Waiting next = std::move(t.waiting.front());
        t.waiting.pop_front();
        auto message = next.message.lock();
        if (!message) continue;
        t.current = message;
        t.currentText = next.text;
        next.show();
    }
}

// Takes out the entries pred picks. They are handed back rather than destroyed in place: a waiting
// message holds its view, and a view that ends with it releases itself here again.
template <typename Pred>
std::vector<Waiting> takeWaiting(Pred pred) {
    auto& t = turns();
    std::vector<Waiting> taken;
    for (auto it = t.waiting.begin(); it != t.waiting.end();) {
        if (pred(*it)) {
            taken.push_back(std::move(*it));
            it = t.waiting.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

}  // namespace

double ShortMessageSlot::readingSeconds(const std::string& text) {
    // About eight characters a second after a second to notice the message, and no longer than 6 s.
    const double characters = static_cast<double>(utf16Length(text));
    return std::clamp(1.0 + characters / 8.0, kLeastSeconds, 6.0);
}

bool ShortMessageSlot::request(const std::shared_ptr<View>& message, const std::string& text,
                               std::function<void()> show) {
    auto& t = turns();
    const auto replaced = takeWaiting([&](const Waiting& w) { return w.message.lock() == message; });
    showNext();
    auto current = onScreen();
    if (current && current != message) {
        if (t.currentText == text) return false;
        for (const auto& w : t.waiting)
            if (w.text == text && !w.message.expired()) return false;
        t.waiting.push_back({message, text, std::move(show)});
        return true;
    }
    t.current = message;
    t.currentText = text;
    show();
    return true;
}

void ShortMessageSlot::release(const View* message) {
    auto& t = turns();
    const auto gone = takeWaiting([&](const Waiting& w) {
        auto waiting = w.message.lock();
        return !waiting || waiting.get() == message;
    });
    if (auto current = t.current.lock(); !current || current.get() == message) t.current.reset();
    showNext();
}

void ShortMessageSlot::releaseGone(const View* message) {
    auto& t = turns();
    const auto gone = takeWaiting([&](const Waiting& w) {
        auto waiting = w.message.lock();
        return !waiting || waiting.get() == message;
    });
    if (auto current = t.current.lock(); !current || current.get() == message) t.current.reset();
    if (!t.waiting.empty()) RunLoop::main().post([] { showNext(); });
}

bool ShortMessageSlot::isWaiting(const View* message) {
    return std::any_of(turns().waiting.begin(), turns().waiting.end(),
                       [&](const Waiting& w) { return w.message.lock().get() == message; });
}

void ShortMessageSlot::reset() {
    // The old turns end only once the new ones are in place: a message they held may end with them and
    // release itself.
    Turns old = std::move(turns());
    turns() = Turns{};
}

}  // namespace platform
