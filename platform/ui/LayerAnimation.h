#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"

namespace platform {

class Layer;

enum class TransitionType { Fade, Push, MoveIn, Reveal, Flip };
enum class TransitionSubtype { None, FromLeft, FromRight, FromTop, FromBottom };

// An animation added to a layer under a key: a property animation (an endless rotation, a shake) or
// a transition of the layer's content. Start and stop callbacks run on the main loop: start on the
// next turn, stop when its time is up (finished) or when it is removed (not finished). An endless
// one runs until removed.
class LayerAnimation : public std::enable_shared_from_this<LayerAnimation> {
public:
    static constexpr float kForever = std::numeric_limits<float>::infinity();

    // keyPath e.g. "transform.rotation.z", "position.x"; values are the numbers animated through.
    static std::shared_ptr<LayerAnimation> property(const std::string& keyPath, std::vector<double> values,
                                                    double duration, float repeatCount = 1);
    static std::shared_ptr<LayerAnimation> transition(TransitionType type, TransitionSubtype subtype, double duration);

    const std::string& keyPath() const { return keyPath_; }
    const std::vector<double>& values() const { return values_; }
    bool isTransition() const { return isTransition_; }
    TransitionType transitionType() const { return type_; }
    TransitionSubtype transitionSubtype() const { return subtype_; }
    double duration() const { return duration_; }
    float repeatCount() const { return repeatCount_; }
    void setRepeatCount(float count) { repeatCount_ = count; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool on) { autoreverses_ = on; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool on) { removedOnCompletion_ = on; }
    void setOnStart(std::function<void()> callback) { onStart_ = std::move(callback); }
    void setOnStop(std::function<void(bool finished)> callback) { onStop_ = std::move(callback); }
    bool isRunning() const { return running_; }
    // Total running time (infinite for endless ones).
    double totalDuration() const;

    // By Layer.
    void attach(const std::shared_ptr<Layer>& layer, const std::string& key);
    void detach();

    ~LayerAnimation();

private:
    LayerAnimation() = default;
    void finish();

    std::string keyPath_;
    std::vector<double> values_;
    bool isTransition_ = false;
    TransitionType type_ = TransitionType::Fade;
    TransitionSubtype subtype_ = TransitionSubtype::None;
    double duration_ = 0.25;
    float repeatCount_ = 1;
    bool autoreverses_ = false;
    bool removedOnCompletion_ = true;
    bool running_ = false;
    std::function<void()> onStart_;
    std::function<void(bool)> onStop_;
    std::weak_ptr<Layer> layer_;
    std::string key_;
    RunLoop::TaskId startTask_ = 0;
    RunLoop::TaskId stopTask_ = 0;
};

}  // namespace platform
