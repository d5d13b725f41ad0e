/*
 * Applies changes at once and uses the main run loop only to time the callbacks, so nothing moves
 * gradually and curves have no effect. The block-style calls share one stack in state(): begin
 * pushes a block, the setters alter the top one, and commit pops it and schedules its did-stop
 * callback.
 */
#include "platform/ui/Animation.h"

#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

struct Block {
    std::string id;
    double duration = 0.2;
    double delay = 0;
    std::function<void(const std::string&, bool)> didStop;
};

struct State {
    std::vector<Block> blocks;
    bool enabled = true;
};

State& state() {
    static State s;
    return s;
}

void finishLater(double seconds, std::function<void()> done) {
    // The switch is read when the callback is scheduled, so turning animations off later does not
    // shorten a wait already started.
    RunLoop::main().schedule(state().enabled ? seconds : 0, std::move(done));
}

}  // namespace

void Animation::animate(double duration, const std::function<void()>& changes, Completion completion) {
    animate(duration, 0, AnimationCurve::EaseInOut, changes, std::move(completion));
}

void Animation::animate(double duration, double delay, AnimationCurve, const std::function<void()>& changes,
                        Completion completion) {
    if (changes) changes();
    finishLater(delay + duration, [completion = std::move(completion)] {
        if (completion) completion(true);
    });
}

void Animation::transition(const std::shared_ptr<View>& view, double duration, ViewTransition,
                           const std::function<void()>& changes, Completion completion) {
    if (view) view->setNeedsDisplay();
    animate(duration, 0, AnimationCurve::EaseInOut, changes, std::move(completion));
}

void Animation::beginAnimations(const std::string& animationId) {
    Block block;
    block.id = animationId;
    state().blocks.push_back(std::move(block));
}

void Animation::setAnimationDuration(double seconds) {
    // Outside a begin/commit pair there is no block to change, and the call does nothing.
    if (!state().blocks.empty()) state().blocks.back().duration = seconds;
}

void Animation::setAnimationDelay(double seconds) {
    if (!state().blocks.empty()) state().blocks.back().delay = seconds;
}

void Animation::setAnimationCurve(AnimationCurve) {}

void Animation::setAnimationDidStop(std::function<void(const std::string&, bool)> callback) {
    if (!state().blocks.empty()) state().blocks.back().didStop = std::move(callback);
}

void Animation::commitAnimations() {
    if (state().blocks.empty()) return;
    // Popping makes the enclosing block current again. A block with delay 0.5 and the default
    // duration 0.2 stops after 0.7 seconds, whatever the outer block's timing.
    Block block = std::move(state().blocks.back());
    state().blocks.pop_back();
    finishLater(block.delay + block.duration, [block] {
        if (block.didStop) block.didStop(block.id, true);
    });
}

void Animation::setAnimationsEnabled(bool enabled) {
    state().enabled = enabled;
}
bool Animation::areAnimationsEnabled() {
    return state().enabled;
}

}  // namespace platform
