/*
 * Times a layer's animation with up to two tasks on the main run loop and reports its start and
 * stop; it computes no in-between values. attach() schedules both tasks, after which the run ends
 * through finish() when the time is up or through detach() when it is taken off. running_
 * separates these two ends, and a task id of 0 means nothing is pending.
 */
#include "platform/ui/LayerAnimation.h"

#include <cmath>

#include "platform/ui/Layer.h"

namespace platform {

std::shared_ptr<LayerAnimation> LayerAnimation::property(const std::string& keyPath, std::vector<double> values,
                                                         double duration, float repeatCount) {
    auto a = std::shared_ptr<LayerAnimation>(new LayerAnimation());
    a->keyPath_ = keyPath;
    a->values_ = std::move(values);
    a->duration_ = duration;
    a->repeatCount_ = repeatCount;
    return a;
}

std::shared_ptr<LayerAnimation> LayerAnimation::transition(TransitionType type, TransitionSubtype subtype,
                                                           double duration) {
    auto a = std::shared_ptr<LayerAnimation>(new LayerAnimation());
    a->isTransition_ = true;
    a->type_ = type;
    a->subtype_ = subtype;
    a->duration_ = duration;
    return a;
}

// Pending tasks are cancelled without calling onStop_, so an animation that is simply released
// ends silently.
LayerAnimation::~LayerAnimation() {
    if (startTask_) RunLoop::main().cancel(startTask_);
    if (stopTask_) RunLoop::main().cancel(stopTask_);
}

// A duration of 0.25 repeated 3 times with autoreverse gives 0.25 * 3 * 2 = 1.5 seconds. A repeat
// count of 0 or less counts as one round. Infinity is tested first, since 0 times infinity would
// not be a number.
double LayerAnimation::totalDuration() const {
    if (std::isinf(repeatCount_)) return std::numeric_limits<double>::infinity();
    double rounds = repeatCount_ > 0 ? double(repeatCount_) : 1;
    return duration_ * rounds * (autoreverses_ ? 2 : 1);
}

void LayerAnimation::attach(const std::shared_ptr<Layer>& layer, const std::string& key) {
    layer_ = layer;
    key_ = key;
    running_ = true;
    std::weak_ptr<LayerAnimation> weak = weak_from_this();
    // Even with no delay the start goes through the run loop, so the caller can finish its setup
    // before onStart_ runs.
    startTask_ = RunLoop::main().schedule(0, [weak] {
        if (auto self = weak.lock()) {
            self->startTask_ = 0;
            if (self->onStart_) self->onStart_();
        }
    });
    // The length is read once here; changing the repeat count or autoreverse later does not move
    // the stop.
    double total = totalDuration();
    if (!std::isinf(total))
        stopTask_ = RunLoop::main().schedule(total, [weak] {
            if (auto self = weak.lock()) {
                self->stopTask_ = 0;
                self->finish();
            }
        });
}

void LayerAnimation::finish() {
    // Erasing the map entry can release the layer's reference, so this one keeps the object alive
    // until onStop_ returns.
    auto keep = shared_from_this();
    running_ = false;
    if (removedOnCompletion_)
        if (auto layer = layer_.lock()) layer->animations_.erase(key_);
    if (onStop_) onStop_(true);
}

void LayerAnimation::detach() {
    // After finish() this returns at once, so one run never reports two stops.
    if (!running_) return;
    auto keep = shared_from_this();
    running_ = false;
    // Taken off before the loop turned: it never started, so no start may follow the stop.
    if (startTask_) RunLoop::main().cancel(startTask_);
    startTask_ = 0;
    if (stopTask_) RunLoop::main().cancel(stopTask_);
    stopTask_ = 0;
    if (onStop_) onStop_(false);
}

}  // namespace platform
