/*
 * Tests view and layer animations against a run loop whose time the tests move on themselves.
 * Model values, start and stop reports and the keys held by a layer are checked just before and
 * just after the moments where they should change. Callbacks write into locals of the test, so
 * each animation has to finish or be removed while those locals are alive.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/View.h"

using namespace platform;

class AnimationTest : public ::testing::Test {
protected:
    // The main run loop is shared by the whole process, so it is reset before each test to keep
    // work left by one out of the next.
    void SetUp() override { RunLoop::reset(true); }
    void advance(double s) { RunLoop::main().advance(s); }
};

TEST_F(AnimationTest, ModelValuesAtOnceCompletionWhenClockPassesTheEnd) {
    auto v = View::create({0, 0, 10, 10});
    bool done = false;
    Animation::animate(
        0.3, 0.2, AnimationCurve::Linear,
        [&] {
            v->setFrame({50, 60, 10, 10});
            v->setAlpha(0);
        },
        [&](bool finished) { done = finished; });
    EXPECT_EQ(v->frame(), (Rect{50, 60, 10, 10}));
    EXPECT_EQ(v->alpha(), 0.f);
    // Running pending work without moving the clock must not bring the completion. Delay and
    // duration add up to 0.5 s: at 0.49 it is still outstanding, at 0.51 it has run.
    RunLoop::main().runPending();
    EXPECT_FALSE(done);
    advance(0.49);
    EXPECT_FALSE(done);
    advance(0.02);
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, BlockAnimationsCallDidStopWithTheirId) {
    std::vector<std::string> stopped;
    auto record = [&](const std::string& id, bool) { stopped.push_back(id); };
    Animation::beginAnimations("outer");
    Animation::setAnimationDuration(1.0);
    Animation::setAnimationDidStop(record);
    // The inner block has its own id and duration although the outer one is still open, and the
    // first commit closes the inner block. At 0.3 s only the 0.25 s block has stopped; at 1.3 s
    // the 1 s block has too.
    Animation::beginAnimations("inner");
    Animation::setAnimationDuration(0.25);
    Animation::setAnimationDidStop(record);
    Animation::commitAnimations();
    Animation::commitAnimations();
    advance(0.3);
    EXPECT_EQ(stopped, std::vector<std::string>{"inner"});
    advance(1.0);
    EXPECT_EQ(stopped, (std::vector<std::string>{"inner", "outer"}));
}

TEST_F(AnimationTest, TransitionsStartAndStopEndlessOnesOnlyWhenRemoved) {
    auto layer = View::create()->layer();
    std::vector<std::string> log;
    auto fade = LayerAnimation::transition(TransitionType::Push, TransitionSubtype::FromRight, 0.5);
    fade->setOnStart([&] { log.push_back("start"); });
    fade->setOnStop([&](bool f) { log.push_back(f ? "stop finished" : "stop cut"); });
    layer->addAnimation(fade, "transition");
    // Adding does not report the start in the same call; it comes once the clock moves. After 0.6
    // s in all, the 0.5 s transition has finished and its key is gone.
    EXPECT_TRUE(log.empty());
    advance(0.1);
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    advance(0.5);
    EXPECT_EQ(log.back(), "stop finished");
    EXPECT_EQ(layer->animationForKey("transition"), nullptr);

    auto spin = LayerAnimation::property("transform.rotation.z", {0, 2 * M_PI}, 1.0, LayerAnimation::kForever);
    bool spinStopped = false;
    // The flag is set only by a stop with finished false. An endless animation is still running
    // after 100 s, and its removal counts as being cut.
    spin->setOnStop([&](bool finished) { spinStopped = !finished; });
    layer->addAnimation(spin, "spin");
    advance(100);
    EXPECT_EQ(layer->animationForKey("spin"), spin);
    EXPECT_TRUE(spin->isRunning());
    layer->removeAnimationForKey("spin");
    EXPECT_TRUE(spinStopped);
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(AnimationTest, AnimationRemovedBeforeItStartsNeverReportsAStart) {
    auto layer = View::create()->layer();
    std::vector<std::string> log;
    auto shake = LayerAnimation::property("position.x", {0, 5, -5, 0}, 0.3);
    shake->setOnStart([&] { log.push_back("start"); });
    shake->setOnStop([&](bool f) { log.push_back(f ? "stop finished" : "stop cut"); });
    layer->addAnimation(shake, "shake");
    layer->removeAnimationForKey("shake");
    advance(1);
    // Removal before any clock step still reports the stop, so code waiting on onStop hears of it
    // even when onStart was never called.
    EXPECT_EQ(log, std::vector<std::string>{"stop cut"});
}
