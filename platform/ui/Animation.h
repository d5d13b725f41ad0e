#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class View;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };
enum class ViewTransition { None, FlipFromLeft, FlipFromRight, CurlUp, CurlDown, CrossDissolve };

// View animations. The changes run at once, so model values (frames, alpha...) are final immediately;
// the completion and did-stop callbacks run through the main loop's clock when the animation would
// end (delay + duration), so a test sees them only after advancing the clock that far.
class Animation {
public:
    using Completion = std::function<void(bool finished)>;

    static void animate(double duration, const std::function<void()>& changes, Completion completion = {});
    static void animate(double duration, double delay, AnimationCurve curve, const std::function<void()>& changes,
                        Completion completion = {});
    // A transition of view's content (flip, cross-dissolve) around changes.
    static void transition(const std::shared_ptr<View>& view, double duration, ViewTransition kind,
                           const std::function<void()>& changes, Completion completion = {});

    // Block style: beginAnimations ... commitAnimations. Changes made in between are applied at once;
    // the did-stop callback gets the animation id when the block's time is up. Blocks nest.
    static void beginAnimations(const std::string& animationId);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    static void setAnimationDidStop(std::function<void(const std::string& animationId, bool finished)> callback);
    static void commitAnimations();

    // When off, completions still run, with no wait.
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
};

}  // namespace platform
