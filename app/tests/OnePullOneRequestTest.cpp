// Every list a reader can pull down, in the window as the desktop draws it (laid out at every frame,
// the clock moving a frame at a time): a first load whose reply comes once its spinning header is in
// view asks the service once, and so does a pull, whether the service answers at once, refuses or
// cannot be reached. A turn of the mouse wheel at the top of a list, however slowly, is one pull.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppNavigator.h"
#include "app/tests/AppScreenTest.h"
#include "article/CommentViewController.h"
#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/NTHomeViewController.h"
#include "browse/NTJournalViewController.h"
#include "core/screens/Navigator.h"
#include "library/ArchiveListViewController.h"
#include "library/NTArchivesViewController.h"
#include "library/NTMyViewController.h"
#include "platform/net/TransferThreads.h"
#include "platform/testing/HostFrames.h"
#include "platform/ui/Application.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

using namespace platform;

// How the service meets the list's requests.
enum class Answer { AtOnce, Busy, Unreachable };

class PulledListTest;

void PrintTo(Answer answer, std::ostream* out) {
    static const char* const names[] = {"answered at once", "refused 系统繁忙", "unreachable"};
    *out << names[int(answer)];
}

// A list a reader pulls: the screen opened as its tab or opener shows it, the scroll view the finger
// pulls, and the requests (path, m) a pull sends once each.
struct PulledList {
    const char* name;
    const char* path;
    std::vector<const char*> methods;
    std::function<std::shared_ptr<ScrollView>(PulledListTest&)> open;
};

void PrintTo(const PulledList& list, std::ostream* out) {
    *out << list.name;
}

class PulledListTest : public AppScreenTest {
public:
    // What the table's openers use, as the tests themselves do.
    using AppScreenTest::context;
    using AppScreenTest::services;
    using AppScreenTest::showInNavigation;
    using AppScreenTest::tapText;
    using AppScreenTest::waitHeld;

    void SetUp() override {
        AppScreenTest::SetUp();
        registerScreens(*context);
        userCentre->loggedIn = true;
        userCentre->storedKey = services.accounts->issueKey(standin::UserAccounts::kDoctorId);
        userCentre->userID = std::to_string(standin::UserAccounts::kDoctorId);
    }
    void TearDown() override {
        screen.reset();
        AppScreenTest::TearDown();
    }

    // Frames as the desktop window draws them: the window is laid out and the clock moves on by a
    // frame. With answers, what the service answered comes in before each frame (it answers at once).
    // A list that keeps asking stops them once it has asked more than `most` times for a first page.
    void drawFrames(double seconds, const PulledList& list, bool answers, std::size_t most = 10) {
        constexpr double kFrame = 1.0 / 60;
        const auto tooMany = [&] {
            for (const char* m : list.methods)
                if (firstPages(list.path, m) > most) return true;
            return false;
        };
        auto window = Application::shared().keyWindow();
        for (double t = 0; t < seconds && !tooMany(); t += kFrame) {
            if (answers)
                HostFrames::runUntil(
                    window, [&] { return TransferThreads::running() == 0 || tooMany(); }, 20);
            HostFrames::advance(window, kFrame);
        }
    }
    // The first-page requests of m the service received.
    std::size_t firstPages(const char* path, const char* m) const {
        std::size_t count = 0;
        for (const auto& request : services.server->requestsFor(path, m)) {
            const std::string page = request.param("pageIndex");
            if (page.empty() || page == "0") ++count;
        }
        return count;
    }

    std::shared_ptr<ViewController> screen;
};

std::shared_ptr<ScrollView> openHome(PulledListTest& test, bool right) {
    auto home = NTHomeViewController::init(*test.context);
    test.screen = home;
    test.showInNavigation(home);
    if (right) test.tapText(NTHomeViewController::kRightTitle);
    return right ? std::shared_ptr<ScrollView>(home->rightTable()) : home->leftTable();
}

std::shared_ptr<ScrollView> openTwoLists(PulledListTest& test, const std::shared_ptr<TwoListsScreen>& lists,
                                         const char* rightTitle) {
    test.screen = lists;
    test.showInNavigation(lists);
    if (rightTitle) test.tapText(rightTitle);
    return lists->tableOf(rightTitle == nullptr);
}

class OnePullOneRequestTest : public PulledListTest,
                              public ::testing::WithParamInterface<std::tuple<PulledList, Answer>> {};

const PulledList kLists[] = {
    {"HomePicksAndFeed",
     standin::paths::kLiterature,
     {"GetLiteratureListByElite", "GetLiteratureByUserOrDeviceID"},
     [](PulledListTest& test) { return openHome(test, false); }},
    {"HomeEveryone",
     standin::paths::kLiterature,
     {"getEveryOneFocusListData"},
     [](PulledListTest& test) { return openHome(test, true); }},
    {"OneJournal",
     standin::paths::kLiterature,
     {"GetLiteratureListByMagazineName"},
     [](PulledListTest& test) -> std::shared_ptr<ScrollView> {
         const Json& journal = test.services.catalog->journals()[0];
         auto list = JournalListViewController::initWithJournal(
             *test.context, {{"itemName", journal["itemName"]}, {"itemID", journal["itemID"]}, {"isSubscibe", 1}});
         test.screen = list;
         test.showInNavigation(list);
         return list->table();
     }},
    {"OneCollection",
     standin::paths::kLiterature,
     {"GetLiteratureListByGroupID"},
     [](PulledListTest& test) -> std::shared_ptr<ScrollView> {
         const Json& collection = test.services.catalog->collections()[0];
         auto list = ArchiveListViewController::initWithCollection(
             *test.context, {{"itemName", collection["itemName"]}, {"itemID", collection["itemID"]}});
         test.screen = list;
         test.showInNavigation(list);
         return list->table();
     }},
    {"CollectionsBySpecialty",
     standin::paths::kLiterature,
     {"getLiteraturegroupByLoginStatus"},
     [](PulledListTest& test) { return openTwoLists(test, NTArchivesViewController::init(*test.context), nullptr); }},
    {"AllCollections",
     standin::paths::kLiterature,
     {"getLiteraturegroupBySpecialty"},
     [](PulledListTest& test) {
         return openTwoLists(test, NTArchivesViewController::init(*test.context),
                             NTArchivesViewController::kRightTitle);
     }},
    {"Favourites",
     standin::paths::kLiterature,
     {"GetLiteratureListByUserFav"},
     [](PulledListTest& test) { return openTwoLists(test, NTMyViewController::init(*test.context), nullptr); }},
    {"Keywords",
     standin::paths::kLiterature,
     {"GetUserKeywordList"},
     [](PulledListTest& test) {
         return openTwoLists(test, NTMyViewController::init(*test.context), NTMyViewController::kRightTitle);
     }},
    {"JournalsGrid",
     standin::paths::kLiterature,
     {"getJournalByDefineSpecialty2"},
     [](PulledListTest& test) -> std::shared_ptr<ScrollView> {
         auto tab = NTJournalViewController::init(*test.context);
         test.screen = tab;
         test.showInNavigation(tab);
         return tab->JournalView();
     }},
    {"Catalogue",
     standin::paths::kLiterature,
     {"getRemmendJournalByLoginStatus"},
     [](PulledListTest& test) -> std::shared_ptr<ScrollView> {
         auto catalogue = JournalAllViewController::init(*test.context);
         test.screen = catalogue;
         test.showInNavigation(catalogue);
         return catalogue->table();
     }},
    {"Comments",
     standin::paths::kReview,
     {"GetReviewList"},
     [](PulledListTest& test) -> std::shared_ptr<ScrollView> {
         const std::string uid = jsonText(test.services.catalog->articles()[0], "itemUID").value_or("");
         auto comments = std::dynamic_pointer_cast<CommentViewController>(
             ScreenTable::of(*test.context).make(ScreenKind::kComments, {{"uid", uid}, {"title", "已有3条评论"}}));
         test.screen = comments;
         test.showInNavigation(comments);
         return comments ? comments->commentTableView() : nullptr;
     }},
};

TEST_P(OnePullOneRequestTest, AFirstLoadAndAPullEachAskOnce) {
    const auto& [list, answer] = GetParam();
    for (const char* m : list.methods) {
        // What the service answers the first load once it is let go.
        if (answer == Answer::Busy)
            services.server->handle(list.path, m,
                                    [](const standin::Request&) { return standin::Reply::failure("系统繁忙"); });
        if (answer == Answer::Unreachable)
            services.server->handle(list.path, m,
                                    [](const standin::Request&) { return standin::Reply::text("", 502); });
        services.server->setFailure(list.path, m, standin::Failure::hang());
    }
    // The first load held while its header spins into view.
    auto pulled = list.open(*this);
    ASSERT_TRUE(pulled);
    ASSERT_TRUE(waitHeld(list.methods.size()));
    drawFrames(1, list, false);
    releaseReplies();
    if (answer == Answer::Unreachable)
        for (const char* m : list.methods) services.server->setFailure(list.path, m, standin::Failure::drop());
    drawFrames(3, list, true);
    for (const char* m : list.methods) EXPECT_EQ(firstPages(list.path, m), 1u) << m << ": the first load";

    // One pull, answered at once.
    drag(pulled, -200);
    drawFrames(4, list, true);
    for (const char* m : list.methods) EXPECT_EQ(firstPages(list.path, m), 2u) << m << ": one pull";
}

// How a hand turns the wheel upwards at the top of a list: notches in groups, the groups a pause apart.
struct WheelTurn {
    const char* name;
    int groups;
    int notchesAGroup;
    double pause;
};

const WheelTurn kTurns[] = {
    {"ThreesEvery045s", 10, 3, 0.45}, {"FoursEvery065s", 8, 4, 0.65},  {"NotchesEvery065s", 16, 1, 0.65},
    {"NotchesEvery1s", 12, 1, 1.0},   {"NotchesEvery12s", 12, 1, 1.2},
};

// Whether the refresh's reply comes at once or is held until the turn has ended.
enum class Reply { AtOnce, HeldThroughTheTurn };

class OneSpinOneRefreshTest : public PulledListTest,
                              public ::testing::WithParamInterface<std::tuple<PulledList, Reply, WheelTurn>> {
public:
    void turn(const std::shared_ptr<ScrollView>& pulled, const WheelTurn& turn, const PulledList& list, bool answers) {
        for (int group = 0; group < turn.groups; ++group) {
            for (int notch = 0; notch < turn.notchesAGroup; ++notch) {
                wheel(pulled, 1);
                drawFrames(0.05, list, answers);
            }
            drawFrames(turn.pause, list, answers);
        }
    }
};

// A reader turns the wheel at the top of a list, as slowly as a hand does: the whole turn is one pull
// and the list refreshes once, whether the reply comes at once or only after the turn. Once the wheel
// has rested, a second turn is a second pull.
TEST_P(OneSpinOneRefreshTest, OneTurnOfTheWheelAtTheTopRefreshesOnce) {
    const auto& [list, reply, wheelTurn] = GetParam();
    auto pulled = list.open(*this);
    ASSERT_TRUE(pulled);
    drawFrames(3, list, true);
    for (const char* m : list.methods) ASSERT_EQ(firstPages(list.path, m), 1u) << m << ": the first load";

    const bool held = reply == Reply::HeldThroughTheTurn;
    if (held)
        for (const char* m : list.methods) services.server->setFailure(list.path, m, standin::Failure::hang());
    turn(pulled, wheelTurn, list, !held);
    if (held) {
        // The wheel rests; the reply is still held.
        drawFrames(2, list, false);
        ASSERT_TRUE(waitHeld(list.methods.size()));
        releaseReplies();
    }
    drawFrames(4, list, true);
    for (const char* m : list.methods) EXPECT_EQ(firstPages(list.path, m), 2u) << m << ": one turn, one refresh";

    // The wheel rested: a quick turn is a pull of its own.
    turn(pulled, {"", 1, 8, 0}, list, true);
    drawFrames(4, list, true);
    for (const char* m : list.methods) EXPECT_EQ(firstPages(list.path, m), 3u) << m << ": a second turn";
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<PulledList, Answer>>& info) {
    static const char* const answers[] = {"AnsweredAtOnce", "Busy", "Unreachable"};
    return std::string(std::get<0>(info.param).name) + answers[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryPulledList, OnePullOneRequestTest,
                         ::testing::Combine(::testing::ValuesIn(kLists),
                                            ::testing::Values(Answer::AtOnce, Answer::Busy, Answer::Unreachable)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(EveryPulledList, OneSpinOneRefreshTest,
                         ::testing::Combine(::testing::ValuesIn(kLists),
                                            ::testing::Values(Reply::AtOnce, Reply::HeldThroughTheTurn),
                                            ::testing::ValuesIn(kTurns)),
                         [](const ::testing::TestParamInfo<std::tuple<PulledList, Reply, WheelTurn>>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == Reply::AtOnce ? "AnsweredAtOnce" : "Held") +
                                    std::get<2>(info.param).name;
                         });

}  // namespace
}  // namespace paperlark::testing
