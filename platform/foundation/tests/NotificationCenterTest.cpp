/*
 * Exercises a notification center that calls observers in the order they were added, within post()
 * itself. Observers may be tied to an owner, which the center does not keep alive between posts,
 * or stand alone and be removed by id. The tests record calls in a shared list and compare its
 * order, including when callbacks add, remove or post during delivery.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

using platform::Notification;
using platform::NotificationCenter;

namespace {

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { NotificationCenter::reset(); }
    // Fetched anew on each call, so that a test sees the new center after a reset.
    std::shared_ptr<NotificationCenter> center() { return NotificationCenter::defaultCenter(); }
    std::vector<std::string> heard;
};

TEST_F(NotificationCenterTest, DeliversInOrderWithUserInfoAndObject) {
    auto owner = std::make_shared<int>(1);
    center()->addObserver(owner, "登录成功", [&](const Notification& n) {
        // any_cast throws unless the stored type is exactly std::string, which is why the post
        // below wraps "sender" in one.
        heard.push_back("a:" + n.userInfo.value("user", std::string()) + ":" + std::any_cast<std::string>(n.object));
    });
    center()->addObserver("登录成功", [&](const Notification&) { heard.push_back("b"); });
    // An empty name subscribes to every notification, whatever it is called.
    center()->addObserver("", [&](const Notification& n) { heard.push_back("all:" + n.name); });
    center()->addObserver(owner, "other", [&](const Notification&) { heard.push_back("other"); });

    center()->post("登录成功", std::string("sender"), {{"user", "李医生"}});
    EXPECT_EQ(heard, (std::vector<std::string>{"a:李医生:sender", "b", "all:登录成功"}));
}

TEST_F(NotificationCenterTest, DestroyedOwnerHearsNothingAndIsPruned) {
    auto owner = std::make_shared<int>(1);
    int calls = 0;
    center()->addObserver(owner, "n", [&](const Notification&) { ++calls; });
    center()->post("n");
    EXPECT_EQ(calls, 1);
    owner.reset();
    center()->post("n");
    EXPECT_EQ(calls, 1);
    // The post after the owner's death also dropped its entry, so the count is back to zero.
    EXPECT_EQ(center()->observerCount(), 0u);
    // Registering with an owner that is already gone adds nothing and returns the id 0.
    EXPECT_EQ(center()->addObserver(std::weak_ptr<int>(), "n", [&](const Notification&) { ++calls; }), 0u);
}

TEST_F(NotificationCenterTest, RemovesByIdOwnerAndName) {
    auto owner = std::make_shared<int>(1);
    auto id = center()->addObserver("n", [&](const Notification&) { heard.push_back("id"); });
    center()->addObserver(owner, "n", [&](const Notification&) { heard.push_back("owner-n"); });
    center()->addObserver(owner, "m", [&](const Notification&) { heard.push_back("owner-m"); });
    center()->removeObserver(id);
    // Owner and name together remove just that pair: the owner's "m" observer still hears its
    // post, until the call with the owner alone removes the rest.
    center()->removeObserver(owner, "n");
    center()->post("n");
    center()->post("m");
    EXPECT_EQ(heard, (std::vector<std::string>{"owner-m"}));
    center()->removeObserver(owner);
    center()->post("m");
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(NotificationCenterTest, ObserversMayChangeTheCenterAndPostDuringDelivery) {
    NotificationCenter::ObserverId second = 0;
    center()->addObserver("first", [&](const Notification&) {
        heard.push_back("first");
        center()->removeObserver(second);  // not called for this post any more
        center()->addObserver("first", [&](const Notification&) { heard.push_back("late"); });
        center()->post("nested");
    });
    // The first callback captures this variable by reference, so the id is in place by the time
    // anything is posted.
    second = center()->addObserver("first", [&](const Notification&) { heard.push_back("second"); });
    center()->addObserver("nested", [&](const Notification&) { heard.push_back("nested"); });

    center()->post("first");
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "nested"}));
    heard.clear();
    center()->post("first");  // the observer added during delivery hears later posts
    // The second post registers another "late" observer, but that one too must wait for the next
    // post; hence a single "late" here.
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "nested", "late"}));
}

TEST_F(NotificationCenterTest, OwnerReleasedInsideItsOwnCallbackIsSafe) {
    auto owner = std::make_shared<std::string>("screen");
    std::weak_ptr<std::string> weak = owner;
    // The capture is by reference: a copy of the pointer inside the stored callback would keep the
    // owner alive for good, and the expired() check would fail.
    center()->addObserver(owner, "close", [&](const Notification&) {
        owner.reset();  // the center keeps it alive until the callback returns
        heard.push_back(*weak.lock());
    });
    center()->post("close");
    EXPECT_EQ(heard, (std::vector<std::string>{"screen"}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(NotificationCenterTest, ResetGivesAFreshCenter) {
    center()->addObserver("n", [&](const Notification&) { heard.push_back("old"); });
    // Holding the old center keeps its address in use, so the inequality below really compares two
    // objects.
    auto old = center();
    NotificationCenter::reset();
    EXPECT_NE(old, center());
    center()->post("n");
    EXPECT_TRUE(heard.empty());
}

}  // namespace
