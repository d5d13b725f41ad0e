// Every list a reader can pull down, in the window as the desktop draws it (laid out at every frame,
// the clock moving a frame at a time): a first load whose reply comes once its spinning header is in
// view asks the service once, and so does a pull, whether the service answers at once, refuses or
// cannot be reached.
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

class OnePullOneRequestTest;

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
    std::function<std::shared_ptr<ScrollView>(OnePullOneRequestTest&)> open;
};

void PrintTo(const PulledList& list, std::ostream* out) {
    *out << list.name;
}

class OnePullOneRequestTest : public AppScreenTest,
                              public ::testing::WithParamInterface<std::tuple<PulledList, Answer>> {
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

std::shared_ptr<ScrollView> openHome(OnePullOneRequestTest& test, bool right) {
    auto home = NTHomeViewController::init(*test.context);
    test.screen = home;
    test.showInNavigation(home);
    if (right) test.tapText(NTHomeViewController::kRightTitle);
    return right ? std::shared_ptr<ScrollView>(home->rightTable()) : home->leftTable();
}

std::shared_ptr<ScrollView> openTwoLists(OnePullOneRequestTest& test, const std::shared_ptr<TwoListsScreen>& lists,
                                         const char* rightTitle) {
    test.screen = lists;
    test.showInNavigation(lists);
    if (rightTitle) test.tapText(rightTitle);
    return lists->tableOf(rightTitle == nullptr);
}

const PulledList kLists[] = {
    {"HomePicksAndFeed",
     standin::paths::kLiterature,
     {"GetLiteratureListByElite", "GetLiteratureByUserOrDeviceID"},
     [](OnePullOneRequestTest& test) { return openHome(test, false); }},
    {"HomeEveryone",
     standin::paths::kLiterature,
     {"getEveryOneFocusListData"},
     [](OnePullOneRequestTest& test) { return openHome(test, true); }},
    {"OneJournal",
     standin::paths::kLiterature,
     {"GetLiteratureListByMagazineName"},
     [](OnePullOneRequestTest& test) -> std::shared_ptr<ScrollView> {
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
     [](OnePullOneRequestTest& test) -> std::shared_ptr<ScrollView> {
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
     [](OnePullOneRequestTest& test) {
         return openTwoLists(test, NTArchivesViewController::init(*test.context), nullptr);
     }},
    {"AllCollections",
     standin::paths::kLiterature,
     {"getLiteraturegroupBySpecialty"},
     [](OnePullOneRequestTest& test) {
         return openTwoLists(test, NTArchivesViewController::init(*test.context),
                             NTArchivesViewController::kRightTitle);
     }},
    {"Favourites",
     standin::paths::kLiterature,
     {"GetLiteratureListByUserFav"},
     [](OnePullOneRequestTest& test) { return openTwoLists(test, NTMyViewController::init(*test.context), nullptr); }},
    {"Keywords",
     standin::paths::kLiterature,
     {"GetUserKeywordList"},
     [](OnePullOneRequestTest& test) {
         return openTwoLists(test, NTMyViewController::init(*test.context), NTMyViewController::kRightTitle);
     }},
    {"JournalsGrid",
     standin::paths::kLiterature,
     {"getJournalByDefineSpecialty2"},
     [](OnePullOneRequestTest& test) -> std::shared_ptr<ScrollView> {
         auto tab = NTJournalViewController::init(*test.context);
         test.screen = tab;
         test.showInNavigation(tab);
         return tab->JournalView();
     }},
    {"Catalogue",
     standin::paths::kLiterature,
     {"getRemmendJournalByLoginStatus"},
     [](OnePullOneRequestTest& test) -> std::shared_ptr<ScrollView> {
         auto catalogue = JournalAllViewController::init(*test.context);
         test.screen = catalogue;
         test.showInNavigation(catalogue);
         return catalogue->table();
     }},
    {"Comments",
     standin::paths::kReview,
     {"GetReviewList"},
     [](OnePullOneRequestTest& test) -> std::shared_ptr<ScrollView> {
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

// A reader spins the wheel at the top of a list: its notches come in small groups a little apart, as a
// wheel turned by hand gives them. The whole spin is one pull: the list refreshes once.
class OneSpinOneRefreshTest : public OnePullOneRequestTest {};

TEST_P(OneSpinOneRefreshTest, OneSpinOfTheWheelAtTheTopRefreshesOnce) {
    const auto& list = std::get<0>(GetParam());
    auto pulled = list.open(*this);
    ASSERT_TRUE(pulled);
    drawFrames(3, list, true);
    for (const char* m : list.methods) ASSERT_EQ(firstPages(list.path, m), 1u) << m << ": the first load";
    // 30 notches upwards in 6 s: three close together, then a pause.
    for (int group = 0; group < 10; ++group) {
        for (int notch = 0; notch < 3; ++notch) {
            wheel(pulled, 1);
            drawFrames(0.05, list, true);
        }
        drawFrames(0.45, list, true);
    }
    drawFrames(4, list, true);
    for (const char* m : list.methods) EXPECT_EQ(firstPages(list.path, m), 2u) << m << ": one spin, one refresh";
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
                         ::testing::Combine(::testing::ValuesIn(kLists), ::testing::Values(Answer::AtOnce)), caseName);

}  // namespace
}  // namespace paperlark::testing
