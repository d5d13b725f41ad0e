/*
 * Checks how an action finds the responder that handles it: from the sender up through its
 * superviews, by way of a responder attached to a view, and on to the window. The tests build
 * small view trees, register handlers that write to a log or a counter, and send the action by a
 * tap, from the button itself or through Responder::sendAction. They then compare who was called
 * and who was passed over.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "platform/ui/Button.h"

using namespace platform;
using uitest::TestWindow;

namespace {
// Stands in for a screen: the root view hands on to it.
class FakeController : public Responder {
public:
    std::shared_ptr<View> parent;
    std::shared_ptr<Responder> nextResponder() const override { return parent; }
};
}  // namespace

class ResponderTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::reset(true); }
};

TEST_F(ResponderTest, ActionWithoutTargetReachesControllerOfAncestor) {
    auto window = TestWindow::make();
    auto root = View::create(window->bounds());
    auto controller = std::make_shared<FakeController>();
    // The chain runs button, holder, root, controller, window; this link leads from the controller
    // on to the window.
    controller->parent = window;
    root->setViewDelegateResponder(controller);
    window->addSubview(root);
    auto button = Button::create({10, 10, 80, 40});
    auto holder = View::create({0, 0, 200, 200});
    root->addSubview(holder);
    holder->addSubview(button);

    std::vector<std::string> log;
    controller->setActionHandler("showMenu:", [&](const std::shared_ptr<Responder>& sender) {
        log.push_back(sender == button ? "controller from button" : "controller");
    });
    window->setActionHandler("showMenu:", [&](const auto&) { log.push_back("window"); });
    // With a null target the handler is looked up along the chain from the button, and the first
    // responder that has one gets the action.
    button->addTarget(nullptr, "showMenu:", TouchUpInside);
    EXPECT_EQ(button->nextResponder(), holder);
    EXPECT_EQ(root->nextResponder(), controller);

    // The centre of the button, which covers x 10 to 90 and y 10 to 50.
    window->tapAt({50, 30});
    EXPECT_EQ(log, std::vector<std::string>{"controller from button"});

    // A nearer responder that implements it wins.
    holder->setActionHandler("showMenu:", [&](const auto&) { log.push_back("holder"); });
    window->tapAt({50, 30});
    EXPECT_EQ(log.back(), "holder");
    // Nobody handles an unknown action: nothing happens.
    EXPECT_FALSE(Responder::sendAction("nothing:", nullptr, button));
}

TEST_F(ResponderTest, CanPerformActionIsAskedAlongTheChain) {
    // Gets a handler for copy: but declines the action, so the search must go by canPerformAction
    // and not by the handler alone.
    struct Refusing : View {
        Refusing() : View({}) {}
        bool canPerformAction(const std::string& a, const std::shared_ptr<Responder>& s) const override {
            return a != "copy:" && View::canPerformAction(a, s);
        }
    };
    auto outer = View::create();
    auto refusing = std::make_shared<Refusing>();
    auto leaf = View::create();
    outer->addSubview(refusing);
    refusing->addSubview(leaf);
    int outerCopies = 0, refusedCopies = 0;
    refusing->setActionHandler("copy:", [&](const auto&) { ++refusedCopies; });
    outer->setActionHandler("copy:", [&](const auto&) { ++outerCopies; });
    EXPECT_EQ(leaf->targetForAction("copy:", leaf), outer);
    EXPECT_TRUE(Responder::sendAction("copy:", nullptr, leaf));
    EXPECT_EQ(outerCopies, 1);
    EXPECT_EQ(refusedCopies, 0);
}

TEST_F(ResponderTest, DestroyedTargetGetsNothing) {
    auto button = Button::create({0, 0, 10, 10});
    int calls = 0;
    {
        auto target = View::create();
        target->setActionHandler("go:", [&](const auto&) { ++calls; });
        // The button does not keep its target alive: after the inner scope the target is gone and
        // the second send leaves the count at 1.
        button->addTarget(target, "go:", TouchUpInside);
        button->sendActionsForControlEvents(TouchUpInside);
    }
    button->sendActionsForControlEvents(TouchUpInside);
    EXPECT_EQ(calls, 1);
}
