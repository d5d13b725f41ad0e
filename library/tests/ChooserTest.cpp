// The first-run discipline chooser and the self-contained chooser panel, as a person uses them.
#include <gtest/gtest.h>

#include "core/data/ApplicationConfig.h"
#include "core/data/testing/TestSession.h"
#include "core/net/NTDataService.h"
#include "core/screens/testing/ScreenTest.h"
#include "library/NTSpecialtiesView.h"
#include "library/NTSpecialtiesViewController.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/testing/SyncWaitDriver.h"
#include "platform/ui/AlertView.h"
#include "stand-in/servlets/Paths.h"

namespace paperlark::testing {
namespace {

using platform::Json;

// Each test starts with the chooser shown and settled; finished counts how often the chooser
// reported that it is done.
class ChooserTest : public ScreenTest {
protected:
    void SetUp() override {
        // The base goes first: the services and the context used below belong to it.
        ScreenTest::SetUp();
        // A device the service registered: its choice is filed under its key.
        auto device = std::make_shared<TestSession>();
        device->deviceKey = services.accounts->issueKey(0);
        context->setSession(device);
        chooser = NTSpecialtiesViewController::init(*context, [this] { ++finished; });
        show(chooser);
        settle();
    }
    // Finds the name's label and takes the view holding it as the tile; null when the name is not
    // found or sits in some other kind of view.
    std::shared_ptr<NTParentSpeialtesView> tile(const std::string& name) {
        auto label = findText(name);
        return label ? std::dynamic_pointer_cast<NTParentSpeialtesView>(label->superview()) : nullptr;
    }
    void tapTile(const std::string& name) {
        auto t = tile(name);
        // A failed ASSERT returns from this helper only, so the test that called it still runs on.
        ASSERT_TRUE(t) << name;
        tap(findLabelIn<NTParentSpeialtesButton>(t, "选择专科"));
    }
    float rowY(long row) {
        // Rows carry consecutive tags from kFirstRowTag on, so row counts from 0 and must exist:
        // the view found is used without a check.
        return chooser->scrollview()->viewWithTag(DisciplineTiles::kFirstRowTag + row)->frame().origin.y;
    }
    std::vector<long long> ids() { return chooser->selectArray(); }

    std::shared_ptr<NTSpecialtiesViewController> chooser;
    int finished = 0;
};

TEST_F(ChooserTest, TilesShowTheShippedTreeWithCountsOnlyForSeveralChildren) {
    EXPECT_EQ(tile("内科")->frame().size.width, 190);  // weight 2: 2 x 90 + 10
    // The first tile's 190 plus a gap of 10.
    EXPECT_EQ(tile("外科")->frame().origin.x, 200);
    EXPECT_EQ(findLabelIn<platform::Label>(tile("内科"), "已选数目")->text(), "0/6");
    // With a single child there is nothing to count, so the label stays empty rather than reading
    // "0/1".
    EXPECT_EQ(findLabelIn<platform::Label>(tile("妇产科"), "已选数目")->text(), "");
    // Four rows at a step of 100, and 50 more below them: 450.
    EXPECT_EQ(chooser->scrollview()->contentSize().height, 50 + 100 * 4);
    EXPECT_EQ(rowY(2), 200);
    EXPECT_SCREEN_GOLDEN("chooser");
}

// Positions are checked against the panel's measured height, so the test holds whatever number of
// lines the children take.
TEST_F(ChooserTest, APanelOpensUnderItsRowPushingTheRowsBelowAndClosesOnTheSecondTap) {
    tapTile("内科");
    auto panel = chooser->board().sonView();
    ASSERT_FALSE(panel->isHidden());
    const float height = panel->frame().size.height;
    // The panel starts 5 above the end of its row's step of 100. With the row below at 105 +
    // height and the panel ending at 95 + height, a gap of 10 remains.
    EXPECT_EQ(panel->frame().origin.y, 95);
    EXPECT_EQ(panel->frame().size.width, 290);
    EXPECT_TRUE(isShowing("心血管内科"));
    EXPECT_EQ(rowY(1), 100 + height + 5);
    EXPECT_EQ(chooser->scrollview()->contentSize().height, 450 + height + 5);
    EXPECT_EQ(tile("内科")->look(), "open");
    tapTile("内科");
    EXPECT_TRUE(panel->isHidden());
    // Closing must take back the whole push, or the rows would drift down with every opening.
    EXPECT_EQ(rowY(1), 100);
    EXPECT_EQ(chooser->scrollview()->contentSize().height, 450);
    EXPECT_EQ(tile("内科")->look(), "plain");
}

// The first panel's push has to be undone before the second is placed; otherwise rows 1 and 2
// would stay shifted by the height of a panel that is gone.
TEST_F(ChooserTest, OpeningAnotherTilesPanelClosesTheFirstAndOpensUnderTheOtherRow) {
    tapTile("内科");
    tapTile("急诊与感染");
    auto panel = chooser->board().sonView();
    EXPECT_EQ(panel->lineTag(), DisciplineTiles::kFirstRowTag + 2);
    EXPECT_EQ(rowY(1), 100);
    EXPECT_EQ(rowY(2), 200);
    // Row 2 starts at 200 and the panel 95 below that, the same offset as under row 0.
    EXPECT_EQ(panel->frame().origin.y, 295);
    EXPECT_EQ(rowY(3), 300 + panel->frame().size.height + 5);
    EXPECT_EQ(tile("内科")->look(), "plain");
    EXPECT_TRUE(isShowing("急诊科"));
    EXPECT_FALSE(isShowing("心血管内科"));
}

// The ids keep the order of choosing. Taking back 301 and choosing it again moves it behind 302,
// giving 302, 301 with no second copy.
TEST_F(ChooserTest, ChildChoicesCountOnTheTileAndKeepOneCopyAtTheEnd) {
    tapTile("内科");
    ASSERT_TRUE(tapText("心血管内科"));
    ASSERT_TRUE(tapText("呼吸内科"));
    EXPECT_EQ(findLabelIn<platform::Label>(tile("内科"), "已选数目")->text(), "2/6");
    // The chosen look wins over the open one while the panel is still open.
    EXPECT_EQ(tile("内科")->look(), "chosen");
    EXPECT_EQ(ids(), (std::vector<long long>{301, 302}));
    ASSERT_TRUE(tapText("心血管内科"));
    ASSERT_TRUE(tapText("心血管内科"));
    EXPECT_EQ(ids(), (std::vector<long long>{302, 301}));
    ASSERT_TRUE(tapText("心血管内科"));
    ASSERT_TRUE(tapText("呼吸内科"));
    EXPECT_EQ(findLabelIn<platform::Label>(tile("内科"), "已选数目")->text(), "0/6");
    // With the count back at 0 and the panel still open, the tile returns to the open look, not
    // the plain one.
    EXPECT_EQ(tile("内科")->look(), "open");
    EXPECT_TRUE(ids().empty());
    // Reopening the panel shows the earlier choice selected.
    ASSERT_TRUE(tapText("消化内科"));
    // The panel is open at this point: the first tap closes it and the second opens it again.
    tapTile("内科");
    tapTile("内科");
    auto button = std::dynamic_pointer_cast<platform::Button>(findText("消化内科"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isSelected());
}

// The tile stands for its only child, so a tap on it chooses or drops that child's id, 309,
// directly.
TEST_F(ChooserTest, ASingleChildTileTogglesWithoutAPanel) {
    tapTile("妇产科");
    EXPECT_TRUE(chooser->board().sonView()->isHidden());
    EXPECT_EQ(tile("妇产科")->look(), "chosen");
    EXPECT_EQ(ids(), std::vector<long long>{309});
    tapTile("妇产科");
    EXPECT_EQ(tile("妇产科")->look(), "plain");
    EXPECT_TRUE(ids().empty());
}

TEST_F(ChooserTest, UnchoosingAChildThatStartedChosenNeverMakesTheCountNegative) {
    tapTile("内科");
    // A child marked chosen by the data itself, which the tile's count never heard of.
    auto child = std::dynamic_pointer_cast<platform::Button>(findText("肾内科"));
    ASSERT_TRUE(child);
    // Setting the button directly goes past the tile, whose count stays 0. The tap that follows
    // unchooses the child, and plain counting down would give -1.
    child->setSelected(true);
    ASSERT_TRUE(tapText("肾内科"));
    EXPECT_EQ(tile("内科")->selectNum(), 0);
    EXPECT_EQ(findLabelIn<platform::Label>(tile("内科"), "已选数目")->text(), "0/6");
}

// An empty choice must stop before anything happens: an alert asks for one, no request leaves and
// the chooser does not report that it is done.
TEST_F(ChooserTest, SavingNothingAsksForAChoiceAndSendsNothing) {
    ASSERT_TRUE(tapText(NTSpecialtiesViewController::kSaveTitle));
    auto alert = topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), NTSpecialtiesViewController::kEmptyChoice);
    EXPECT_TRUE(services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").empty());
    EXPECT_EQ(finished, 0);
}

TEST_F(ChooserTest, SavingSendsTheIdsInOrderAndRecordsItWithoutASettingsFile) {
    // The test rests on there being no settings file yet: the flag read at the end can only have
    // come from this save.
    ASSERT_FALSE(ApplicationConfig::exists());
    tapTile("内科");
    ASSERT_TRUE(tapText("心血管内科"));
    tapTile("妇产科");
    ASSERT_TRUE(tapText(NTSpecialtiesViewController::kSaveTitle));
    // The save runs on after the tap, so the requests are counted only once all is idle.
    ASSERT_TRUE(waitIdle());
    const auto saves = services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID");
    ASSERT_EQ(saves.size(), 1u);
    // A comma follows each id, the last one too, and the ids stand in the order of the taps.
    EXPECT_EQ(saves[0].param("idArr"), "301,309,");
    EXPECT_EQ(saves[0].param("groupName"), "literature");
    EXPECT_EQ(finished, 1);
    // The next start goes straight to the frame even though the file did not exist before.
    EXPECT_EQ(ApplicationConfig::boolValue("isSprcialty"), true);
}

// However the save fails, the user moves on, sees why, and the choice stays on the device without
// being marked as saved. A reason made only of a space counts as no reason, so the general words
// show instead.
TEST_F(ChooserTest, AFailedSaveSaysSoAndKeepsTheChoiceForLater) {
    const struct {
        const char* name;
        standin::Failure failure;
        const char* words;  // a refusal's own reason; what failed and that it goes again otherwise
    } cases[] = {{"refused", standin::Failure::refuse("保存失败"), "保存失败"},
                 {"refused without a reason",
                  standin::Failure::body(R"({"resultObj":{"result":false,"reason":" "},"obj":null})"),
                  NTSpecialtiesViewController::kChoiceNotSaved},
                 {"dropped", standin::Failure::drop(), NTSpecialtiesViewController::kChoiceNotSaved},
                 {"not JSON", standin::Failure::nonJson(), NTSpecialtiesViewController::kChoiceNotSaved}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finished = 0;
        // A fresh chooser for each case: on the old one 儿科 would still be chosen, and the tap
        // would take it back.
        chooser = NTSpecialtiesViewController::init(*context, [this] { ++finished; });
        show(chooser);
        settle();
        services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", c.failure);
        tapTile("儿科");
        ASSERT_TRUE(tapText(NTSpecialtiesViewController::kSaveTitle));
        // Checked straight after the tap with no waiting, so the chooser cannot have known of the
        // failure yet.
        EXPECT_EQ(finished, 1) << "the chooser goes on at once";
        EXPECT_TRUE(runUntil([&] { return isShowing(c.words); })) << dumpScreen();
        ASSERT_TRUE(waitIdle());
        // The two checks belong together: the flag stays unset because the service never accepted
        // the choice, while the file still holds 310 for a later send.
        EXPECT_FALSE(ApplicationConfig::boolValue("isSprcialty"));
        EXPECT_EQ(platform::PropertyList::read(NTDataService::specialtyFilePath()).value_or(Json()),
                  Json::array({310}));
        services.server->clearFailures();
        // Three cases wait for the same words, so a message still showing from one round would
        // satisfy the next one's check.
        advance(3);
    }
}

// The server holds the request open, which leaves time to look at the chooser and tap again while
// the save is still running.
TEST_F(ChooserTest, ASlowSaveHoldsNothingAndIsSentOnce) {
    services.server->setFailure(standin::paths::kUserNew, "SaveSpecialtyByDeviceID", standin::Failure::hang());
    tapTile("儿科");
    ASSERT_TRUE(tapText(NTSpecialtiesViewController::kSaveTitle));
    // The chooser is done at once, while the save is still on its way.
    EXPECT_EQ(finished, 1);
    // Waits until the server really holds the request, so that the second tap falls within the
    // running save.
    ASSERT_TRUE(runUntil([&] { return services.server->hungCount() > 0; }));
    EXPECT_EQ(platform::SyncWaitDriver::frames(), 0) << "the main thread is not held";
    // A second tap on the button while the save is under way sends nothing more: the choice waits on the
    // device, kept without the main thread waiting for the disk.
    const auto flushes = platform::Sandbox::flushesOnMainThread();
    (void)tapText(NTSpecialtiesViewController::kSaveTitle);
    // Gives work started by the second tap a moment to run before the flush count is compared with
    // the one taken before it.
    advance(0.1);
    EXPECT_EQ(platform::Sandbox::flushesOnMainThread(), flushes) << "the main thread waited for the disk";
    EXPECT_EQ(platform::PropertyList::read(NTDataService::specialtyFilePath()).value_or(Json()), Json::array({310}));
    // The failure is cleared before the held request is let go, so that a further request would
    // not hang as well.
    services.server->clearFailures();
    services.server->releaseHung();
    ASSERT_TRUE(waitIdle());
    // Still 1: neither the second tap nor the late answer reports the end again.
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(ApplicationConfig::boolValue("isSprcialty"));
    EXPECT_EQ(services.server->requestsFor(standin::paths::kUserNew, "SaveSpecialtyByDeviceID").size(), 1u);
}

// The self-contained panel: the tapped tile shows the plain look when another tile's panel was open.
TEST_F(ChooserTest, ThePanelViewOpensTheSecondTilesPanelDirectlyWithThePlainLook) {
    auto panel = NTSpecialtiesView::initWithFrame({0, 0, 320, 480});
    window()->rootViewController()->view()->addSubview(panel);
    // Looks only inside the panel, since the chooser shown by SetUp is still there with tiles of
    // the same names and findText could meet those instead.
    auto find = [&](const std::string& name) {
        for (const auto& row : panel->scrollview()->subviews())
            for (const auto& child : row->subviews())
                if (auto t = std::dynamic_pointer_cast<NTParentSpeialtesView>(child);
                    t && findLabelIn<platform::Label>(t, "专科名称")->text() == name)
                    return t;
        return std::shared_ptr<NTParentSpeialtesView>();
    };
    tap(findLabelIn<NTParentSpeialtesButton>(find("内科"), "选择专科"));
    EXPECT_EQ(panel->board().sonView()->frame().origin.x, 0);
    tap(findLabelIn<NTParentSpeialtesButton>(find("急诊与感染"), "选择专科"));
    // The panel has moved to row 2, as on the chooser; only the tile's look differs here.
    EXPECT_EQ(panel->board().sonView()->lineTag(), DisciplineTiles::kFirstRowTag + 2);
    EXPECT_EQ(find("急诊与感染")->look(), "plain");
    tap(findLabelIn<NTParentSpeialtesButton>(find("妇产科"), "选择专科"));
    EXPECT_EQ(panel->selectArray(), std::vector<long long>{309});
    ASSERT_TRUE(tapText("开始使用"));
    // The start button takes the whole panel off its parent view.
    EXPECT_FALSE(panel->superview());
}

TEST(DisciplineTilesTest, APanelWrapsChildrenPastTheRowWidth) {
    // 70 + 140 + 70 fit after the 4-point margin (284); the fourth starts a second line at (4, 40).
    auto panel = NTSpecialtiesCell::init();
    // The ids come as numbers and as text on purpose, since both forms must be matched against the
    // chosen ids.
    const Json parent = {{"specialties", Json::array({{{"id", 1}, {"specialtyName", "甲"}},
                                                      {{"id", "2"}, {"specialtyName", "一个很长很长的专科名称"}},
                                                      {{"id", 3}, {"specialtyName", "丙"}},
                                                      {{"id", 4}, {"specialtyName", "丁"}}})}};
    panel->creatViewWithData(parent, {2});
    std::vector<std::shared_ptr<NTSpecialtiesOneView>> children;
    // The panel has other subviews besides the children, so these are picked out by type, in their
    // order.
    for (const auto& child : panel->subviews())
        if (auto one = std::dynamic_pointer_cast<NTSpecialtiesOneView>(child)) children.push_back(one);
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[1]->currentWidth(), 140);
    // A fourth child of 70 after 284 would end at 354, past the row width of 290.
    EXPECT_EQ(children[3]->frame().origin, (platform::Point{4, 40}));
    // The first subview is not a child: it spans the full width and both lines, 2 x 40 high.
    EXPECT_EQ(panel->subviews()[0]->frame().size, (platform::Size{290, 80}));
    EXPECT_EQ(panel->currentHeight(), 77);
    // The chosen id given as a number matches the child's id given as text.
    EXPECT_TRUE(children[1]->button()->isSelected());
    // The button's tag is the child's id, here the number read from the text "2".
    EXPECT_EQ(children[1]->button()->tag(), 2);
}

}  // namespace
}  // namespace paperlark::testing
