#include "UserCentreScreenTest.h"

#include "account/NUserDataService.h"
#include "core/screens/Navigator.h"
#include "core/views/ListFailureNotice.h"
#include "platform/ui/TextMetrics.h"
#include "stand-in/Reply.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/ProfileScreens.h"
#include "usercenter/USpecialtiesViewController.h"
#include "usercenter/UnsavedChanges.h"

using namespace paperlark;
using namespace paperlark::screentest;
using standin::Failure;
using standin::UserAccounts;
namespace paths = standin::paths;

namespace {

// Adds the steps the tests repeat: opening the screen over the profile page, reading the log and
// finding a discipline's button.
class InterestsScreenTest : public UserCentreScreenTest {
protected:
    // Returns what is on top after the loading has settled. The caller must check the pointer
    // before using it, and a test that opens the screen again gets a newly built one.
    std::shared_ptr<USpecialtiesViewController> open() {
        Navigator::of(*context)->push(page, ProfileScreens::interests(*context, false), false);
        EXPECT_TRUE(waitIdle());
        return topAs<USpecialtiesViewController>();
    }
    // Requests stay in the log until clearLog(), so a test that loops clears it before it counts.
    std::vector<standin::Request> requests(const std::string& m) {
        return services.server->requestsFor(paths::kUserNew, m);
    }
    // The toggle of the discipline with id.
    static std::shared_ptr<platform::Button> toggle(const std::shared_ptr<USpecialtiesViewController>& screen,
                                                    long id) {
        // The button's tag holds the discipline's id. An id without a button gives null, for
        // example when no cards were loaded or when the group shows just its mark.
        for (const auto& card : screen->cards())
            for (const auto& one : card->items())
                if (one->button()->tag() == id) return one->button();
        return nullptr;
    }
    // A braced list cannot stand inside EXPECT_EQ, because the macro would split it at the commas.
    // This turns it into a vector first.
    static std::vector<long long> ids(std::initializer_list<long long> list) { return list; }
};

// Each discipline's chip keeps its text off its border: a margin inside on either side, and the chips
// of a row apart.
TEST_F(InterestsScreenTest, TheChipsTextKeepsOffItsBorder) {
    auto screen = open();
    ASSERT_TRUE(screen);
    int chips = 0;
    for (const auto& card : screen->cards()) {
        for (const auto& one : card->items()) {
            auto chip = one->button();
            const float text = platform::TextMetrics::widthOfLine(chip->currentTitle(), chip->titleLabel()->font());
            // The width left over is halved, as the text is centred with one margin on either
            // side. A chip 80 wide with a text of 60 would have 10 on each side.
            EXPECT_GE((chip->frame().width() - text) / 2, USpecialtiesOneView::kChipPadding) << chip->currentTitle();
            EXPECT_GE(chip->frame().origin.x, 0);
            EXPECT_LE(chip->frame().maxX(), one->bounds().width()) << chip->currentTitle();
            ++chips;
        }
    }
    // Without this the test would pass when no card was loaded and the loops checked nothing.
    EXPECT_GT(chips, 10);
}

TEST_F(InterestsScreenTest, DeviceChoosesAndTheChoiceComesBack) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // Nobody is logged in, so the choice is asked for by device.
    EXPECT_EQ(requests("GetSpecialtyByDeviceID").size(), 1u);
    ASSERT_EQ(screen->cards().size(), 5u);
    EXPECT_TRUE(screen->selectArray().empty());
    // The group of one discipline shows only its mark.
    EXPECT_TRUE(screen->cards()[4]->items().empty());
    EXPECT_EQ(screen->cards()[0]->items().size(), 6u);
    // Back untouched: no save.
    EXPECT_FALSE(screen->ischange());
    ASSERT_TRUE(tapButton(toggle(screen, 303)));
    // The mark of the second card adds its whole group, here 307 and 308.
    ASSERT_TRUE(tapButton(screen->cards()[1]->selectAllButton()));
    // Choosing by the mark must also show on the single toggles.
    EXPECT_TRUE(toggle(screen, 307)->isSelected());
    // The last card lies below the fold.
    screen->scrollView()->setContentOffset({0, screen->cards()[4]->frame().origin.y - 200});
    ASSERT_TRUE(tapButton(screen->cards()[4]->selectAllButton()));
    // 316 has no toggle of its own and got here through its group's mark.
    EXPECT_EQ(screen->selectArray(), ids({303, 307, 308, 316}));
    ASSERT_EQ(top(), screen);
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(top(), page);
    const auto saved = requests("SaveSpecialtyByDeviceID");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].param("groupName"), "literature");
    // The saved list is selectArray() joined by commas, in the same order.
    EXPECT_EQ(saved[0].param("idArr"), "303,307,308,316");
    auto again = open();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->selectArray(), ids({303, 307, 308, 316}));
    EXPECT_TRUE(again->cards()[1]->selectAllButton()->isSelected());
    EXPECT_TRUE(again->cards()[4]->selectAllButton()->isSelected());
    // A group's mark is on when its whole group is chosen; of the six in the first card only 303
    // is.
    EXPECT_FALSE(again->cards()[0]->selectAllButton()->isSelected());
}

TEST_F(InterestsScreenTest, UserChoiceKeepsLoadOrderThenTheOrderOfLaterTaps) {
    logInAs("13800000001");
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(requests("GetSpecialtys").size(), 1u);
    // The choice stored for this user, in the order in which the server gave it.
    EXPECT_EQ(screen->selectArray(), ids({301, 302}));
    EXPECT_TRUE(toggle(screen, 301)->isSelected());
    ASSERT_TRUE(tapButton(toggle(screen, 301)));
    EXPECT_FALSE(screen->cards()[0]->selectAllButton()->isSelected());
    // Off and on again moves 301 to the end: 301,302 becomes 302 and then 302,301.
    ASSERT_TRUE(tapButton(toggle(screen, 301)));
    // Checking the rest of the group turns its mark on; unchecking one turns it off.
    for (long id : {303, 304, 305, 306}) ASSERT_TRUE(tapButton(toggle(screen, id)));
    EXPECT_TRUE(screen->cards()[0]->selectAllButton()->isSelected());
    ASSERT_TRUE(tapButton(toggle(screen, 306)));
    EXPECT_FALSE(screen->cards()[0]->selectAllButton()->isSelected());
    // 303 to 306 were added in the order of the taps, and 306 was taken out again.
    EXPECT_EQ(screen->selectArray(), ids({302, 301, 303, 304, 305}));
    ASSERT_EQ(top(), screen);
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(top(), page);
    const auto saved = requests("dodefineSpeciality");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].param("Specialty"), "302,301,303,304,305");
    // A logged-in user's choice must not also be written to the device.
    EXPECT_TRUE(requests("SaveSpecialtyByDeviceID").empty());
}

TEST_F(InterestsScreenTest, NothingChosenOrOfflineKeepsTheScreen) {
    logInAs("13800000001");
    auto screen = open();
    ASSERT_TRUE(screen);
    // Two of the six were loaded as chosen. The first tap adds the missing ones, and the second
    // clears the group along with those two.
    ASSERT_TRUE(tapButton(screen->cards()[0]->selectAllButton()));  // all six on
    ASSERT_TRUE(tapButton(screen->cards()[0]->selectAllButton()));  // and off
    EXPECT_TRUE(screen->selectArray().empty());
    ASSERT_EQ(top(), screen);
    ASSERT_TRUE(tapBack());
    // Back with nothing chosen asks for a choice and sends no save.
    EXPECT_EQ(alertTitle(), "请至少选择一个感兴趣的专科");
    tapAlertButton("确认");
    EXPECT_EQ(top(), screen);
    ASSERT_TRUE(tapButton(toggle(screen, 305)));
    setOnline(false);
    ASSERT_EQ(top(), screen);
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(alertTitle(), UnsavedChanges::kNotSaved);
    // Being offline is reported at once and in its own words, before a request goes out.
    EXPECT_NE(topAlert()->message().find("未连接网络!"), std::string::npos);
    EXPECT_EQ(top(), screen);
    setOnline(true);
    // Checked after the network is back: coming online does not send the save by itself, the
    // reader has to ask for it.
    EXPECT_TRUE(requests("dodefineSpeciality").empty());
    ASSERT_EQ(top(), screen);
    tapAlertButton(UnsavedChanges::kRetry);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(top(), page);
    EXPECT_EQ(requests("dodefineSpeciality").size(), 1u);
}

TEST_F(InterestsScreenTest, ARefusedSaveLetsTheNextBackLeaveAndAFailedOneIsTriedAgain) {
    struct Case {
        const char* name;
        Failure failure;
        const char* dialog;  // empty: the short transport message
        bool triedAgain;
    };
    logInAs("13800000001");
    // Only an answer in the reply envelope is the server's decision; an error page or another body is
    // a save that did not get through.
    for (const Case& c :
         {Case{"refused", Failure::refuse("保存失败，请稍后再试"), "保存失败，请稍后再试", false},
          Case{"refused without a reason", Failure::body(R"({"resultObj":{"result":false}})"), "保存失败", false},
          Case{"server error", Failure::serverError(), "", true}, Case{"not JSON", Failure::nonJson(), "", true},
          Case{"not the envelope", Failure::body(R"({"obj":{"status":0}})"), "", true},
          Case{"dropped", Failure::drop(), "", true}}) {
        SCOPED_TRACE(c.name);
        // Keeps the counts below to this round's saves.
        services.server->clearLog();
        auto screen = open();
        ASSERT_TRUE(screen);
        services.server->setFailure(paths::kUserNew, "dodefineSpeciality", c.failure);
        ASSERT_TRUE(tapButton(toggle(screen, 310)));
        // Recorded rather than taken as true: an earlier round's retry was accepted, so 310 may
        // already be chosen when the screen opens, and the tap then turns it off.
        const bool chosen = toggle(screen, 310)->isSelected();
        ASSERT_TRUE(tapBack());
        if (c.triedAgain) {
            // Lost on the way out: the reader is asked, the choice kept.
            ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
            EXPECT_EQ(alertTitle(), UnsavedChanges::kNotSaved);
        } else {
            // A fatal check inside a helper ends just the helper; the macro makes it end the test
            // as well.
            ASSERT_NO_FATAL_FAILURE(expectSaveFailureShown(c.dialog));
        }
        EXPECT_EQ(top(), screen);
        EXPECT_FALSE(isShowing(UMyViewController::kWaiting));
        EXPECT_EQ(toggle(screen, 310)->isSelected(), chosen);
        // The network is back: a failed save goes again and closes the screen; a refused one is not
        // sent again.
        services.server->clearFailures();
        if (c.triedAgain)
            tapAlertButton(UnsavedChanges::kRetry);
        else
            ASSERT_TRUE(tapBack());
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(top(), page);
        const auto saves = requests("dodefineSpeciality");
        // Two saves are the lost one and its retry. One means that the Back after a refusal left
        // without sending again.
        ASSERT_EQ(saves.size(), c.triedAgain ? 2u : 1u);
        if (c.triedAgain) {
            // The retry must carry the same choice as the save that was lost.
            EXPECT_EQ(saves.back().param("Specialty"), saves.front().param("Specialty"));
        }
    }
}

// With the service down, back after a change never holds the reader: the choice stays on the screen,
// the question says so, 重试 sends it again, and 放弃修改 leaves without it.
TEST_F(InterestsScreenTest, WithTheServiceDownBackLetsTheReaderLeaveWithoutTheChoice) {
    logInAs("13800000001");
    // A lost connection and an error page must look the same to the reader.
    for (const auto& failure : {Failure::drop(), Failure::serverError()}) {
        services.server->clearLog();
        auto screen = open();
        ASSERT_TRUE(screen);
        services.server->setFailure(paths::kUserNew, "dodefineSpeciality", failure);
        ASSERT_TRUE(tapButton(toggle(screen, 310)));
        ASSERT_TRUE(tapBack());
        // The first question comes from Back and the next two from a retry. The third is left open
        // for the discard below, which makes three requests in all.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            SCOPED_TRACE(attempt);
            ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
            EXPECT_EQ(alertTitle(), UnsavedChanges::kNotSaved);
            EXPECT_NE(topAlert()->message().find(UMyViewController::kTransportFailure), std::string::npos);
            // A failed retry must keep both the screen and the choice, however often it is
            // repeated.
            EXPECT_EQ(top(), screen);
            EXPECT_TRUE(toggle(screen, 310)->isSelected()) << "the choice stays";
            if (attempt < 3) tapAlertButton(UnsavedChanges::kRetry);
        }
        EXPECT_EQ(requests("dodefineSpeciality").size(), 3u);
        tapAlertButton(UnsavedChanges::kDiscard);
        settle();
        EXPECT_EQ(top(), page);
        // Still three: discarding leaves without a last attempt to save.
        EXPECT_EQ(requests("dodefineSpeciality").size(), 3u);
        services.server->clearFailures();
        // The choice is as it was.
        auto again = open();
        ASSERT_TRUE(again);
        // Loaded anew from the server, so it shows that none of the failed saves was stored.
        EXPECT_FALSE(toggle(again, 310)->isSelected());
        // Nothing was changed on this screen, so Back leaves without a question.
        ASSERT_TRUE(tapBack());
        settle();
        ASSERT_EQ(top(), page);
    }
}

TEST_F(InterestsScreenTest, AFailedOrMalformedLoadShowsNoCardsAndBackCloses) {
    // A lost reply, an object where a list belongs, and a list whose entries are numbers: the last
    // two report success, so the screen has to check the shape of the data itself.
    for (const auto& failure : {Failure::drop(), Failure::body("{\"resultObj\":{\"result\":true},\"obj\":{\"a\":1}}"),
                                Failure::body("{\"resultObj\":{\"result\":true},\"obj\":[1,2]}")}) {
        services.server->setFailure(paths::kUserNew, "GetSpecialtyByDeviceID", failure);
        auto screen = open();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(screen->cards().empty());
        // Some failures may bring up an alert and others not; one that is there has to go before
        // Back can be tapped.
        if (topAlert()) tapAlertButton("确定");
        ASSERT_EQ(top(), screen);
        ASSERT_TRUE(tapBack());
        settle();
        EXPECT_EQ(top(), page);
        services.server->clearFailures();
    }
    // Back from a failed load neither saves an empty choice, which could replace the stored one,
    // nor asks the reader to choose something.
    EXPECT_TRUE(requests("SaveSpecialtyByDeviceID").empty());
}

// A load that failed says why where the cards would be, and keeps saying it; a pull asks again.
TEST_F(InterestsScreenTest, AFailedLoadSaysWhyWhereTheCardsWouldBeAndAPullAsksAgain) {
    struct Case {
        const char* name;
        Failure failure;
        const char* words;
    };
    for (const auto& c : {Case{"the service down", Failure::drop(), UMyViewController::kTransportFailure},
                          Case{"a server error", Failure::serverError(), UMyViewController::kTransportFailure},
                          Case{"refused", Failure::refuse("服务暂停"), "服务暂停"}}) {
        SCOPED_TRACE(c.name);
        services.server->setFailure(paths::kUserNew, "GetSpecialtyByDeviceID", c.failure);
        auto screen = open();
        ASSERT_TRUE(screen);
        // Long enough for a passing message to fade, so what is found afterwards is the lasting
        // notice.
        advance(20);
        settle();
        EXPECT_TRUE(screen->cards().empty());
        // The reason and the hint to pull are one text of two lines, so they are looked up
        // together. A refusal shows the server's own words, the other failures the general ones.
        EXPECT_TRUE(isShowing(std::string(c.words) + "\n" + ListFailureNotice::kPullToRetry)) << dumpScreen();
        EXPECT_FALSE(topAlert());

        services.server->clearFailures();
        // The service answers again by now, so the pull alone must bring the cards.
        pullDownFromTop(screen->scrollView(), 150);
        ASSERT_TRUE(waitIdle());
        advance(1);
        EXPECT_EQ(screen->cards().size(), 5u) << dumpScreen();
        // The notice has to go once the cards are there.
        EXPECT_FALSE(isShowing(ListFailureNotice::kPullToRetry)) << dumpScreen();
        ASSERT_TRUE(tapBack());
        settle();
        ASSERT_EQ(top(), page);
    }
}

TEST_F(InterestsScreenTest, TheWrapperDismissesAfterTheSave) {
    // Presented instead of pushed, so leaving has to dismiss the wrapper; there is no page below
    // it in the same stack to pop to.
    Navigator::of(*context)->present(page, ProfileScreens::PSpecialtiesViewController(*context), false);
    ASSERT_TRUE(waitIdle());
    auto screen = topAs<USpecialtiesViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(tapButton(toggle(screen, 301)));
    ASSERT_EQ(top(), screen);
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitIdle());
    // Gives the dismissal time to finish before the presenting side is checked.
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

// Back while the save waits for the service leaves at once, by the back arrow or Escape: the save is not
// sent again, it goes on, and once it is answered a short message over the window says how it ended.
TEST_F(InterestsScreenTest, BackDuringTheSaveLeavesAndTheSaveSaysHowItEnded) {
    struct Case {
        const char* name;
        bool escape;
        const char* refusal;  // null: the save is accepted
        const char* said;
    };
    logInAs("13800000001");
    // Keeps the server's usual handler, as a round with a refusal replaces it and the end of the
    // round puts it back.
    const auto saving = services.server->handler(paths::kUserNew, "dodefineSpeciality");
    for (const Case& c : {Case{"back arrow, accepted", false, nullptr, UnsavedChanges::kSaved},
                          Case{"Escape, refused", true, "专科不存在", "专科不存在"}}) {
        SCOPED_TRACE(c.name);
        services.server->clearLog();
        auto screen = open();
        ASSERT_TRUE(screen);
        if (c.refusal)
            services.server->handle(paths::kUserNew, "dodefineSpeciality",
                                    [refusal = std::string(c.refusal)](const standin::Request&) {
                                        return standin::Reply::failure(refusal);
                                    });
        // Set after the screen has loaded, because the load uses the same path and would be held
        // as well.
        holdReplies(paths::kUserNew);
        ASSERT_TRUE(tapButton(toggle(screen, 310)));
        // The first Back sends the save and waits for it.
        ASSERT_TRUE(tapBack());
        // The save must have reached the server before the second Back; otherwise the round would
        // not test leaving during a save.
        ASSERT_TRUE(waitHeld());
        EXPECT_TRUE(isShowing(UMyViewController::kWaiting));
        EXPECT_EQ(top(), screen);
        // The second leaves.
        if (c.escape)
            ASSERT_TRUE(pressKey(platform::HostKey::Escape));
        else
            ASSERT_TRUE(tapBack());
        advance(0.5);
        EXPECT_EQ(top(), page);
        EXPECT_FALSE(isShowing(UMyViewController::kWaiting));
        // The question belongs to a save that failed while the reader was still on the screen.
        EXPECT_FALSE(topAlert()) << "no question: the reader left";
        // Drops the test's own reference, so the message below cannot depend on the test keeping
        // the screen alive.
        screen.reset();
        releaseReplies();
        // An accepted save is confirmed, and a refused one shows the server's reason, here over
        // the page the reader went back to.
        ASSERT_TRUE(runUntil([&] { return isShowing(c.said); }));
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(top(), page);
        const auto saves = requests("dodefineSpeciality");
        ASSERT_EQ(saves.size(), 1u) << "sent once";
        // Lets the message disappear, so the next round cannot find this one's words.
        advance(10);
        services.server->handle(paths::kUserNew, "dodefineSpeciality", saving);
    }
}

}  // namespace
