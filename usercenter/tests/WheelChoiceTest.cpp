#include <functional>

#include "UserCentreScreenTest.h"

#include "account/NUserDataService.h"
#include "account/UBaseQueueDao.h"
#include "core/screens/FormScreen.h"
#include "core/screens/Navigator.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/PickerBar.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/HospitalSelectView.h"
#include "usercenter/ProfileScreens.h"
#include "usercenter/UIdentityForms.h"
#include "usercenter/UProfileViewControllers.h"

using namespace paperlark;
using namespace paperlark::screentest;
using standin::Failure;
using standin::UserAccounts;
namespace paths = standin::paths;

namespace {

enum class Ending { Leave, Cancel, Done };

const char* nameOf(Ending ending) {
    switch (ending) {
        case Ending::Leave:
            return "leave";
        case Ending::Cancel:
            return "取消";
        case Ending::Done:
            return "完成";
    }
    return "";
}

class WheelChoiceTest;

// A form with a wheel row: how it is reached and filled, and how its value goes to the server.
struct WheelCase {
    const char* name;
    const char* account;
    std::function<void(WheelChoiceTest&)> open;
    const char* key;
    const char* prompt;                          // the row's text when empty
    std::function<UBaseQueueDao::Nodes()> list;  // the entries behind the row
    const char* m;                               // the request that carries the value
    const char* param;
    const char* refusal;  // the form's dialog when the row is left empty, if it refuses to send
    // Leaves the form so that what it holds is sent (or checked first).
    std::function<void(WheelChoiceTest&)> send;
};

class WheelChoiceTest : public UserCentreScreenTest, public ::testing::WithParamInterface<std::tuple<int, Ending>> {
public:
    void logInAs(const std::string& account) {
        auto request = NUserDataService::init();
        request->RequestWithData({{"m", "LoginV2"}, {"Account", account}, {"UserPassword", UserAccounts::kPassword}});
        ASSERT_TRUE(waitIdle());
        NewShare::setLogin();
    }
    std::vector<standin::Request> requests(const std::string& m) {
        return services.server->requestsFor(paths::kUserNew, m);
    }
    std::shared_ptr<platform::PickerView> wheel() const { return findFirst<platform::PickerView>(); }
    std::shared_ptr<platform::PickerBar> bar() const { return findFirst<platform::PickerBar>(); }
    std::shared_ptr<FormScreen> form() const { return std::dynamic_pointer_cast<FormScreen>(top()); }

    // Taps the row below the wheel's band (above it when the band is on the last row) and returns
    // the text the band then shows.
    std::string turnWheel() {
        auto picker = wheel();
        if (!picker) return {};
        const std::string before = picker->dumpText();
        const platform::Point band = picker->convertPointToView(picker->bounds().center(), nullptr);
        tapAt({band.x, band.y + 44});
        if (picker->dumpText() == before) tapAt({band.x, band.y - 44});
        return picker->dumpText();
    }
    // Opens key's wheel, turns it and takes the row with 完成.
    std::string choose(const std::string& key) {
        if (!tap(form()->fieldView(key)) || !wheel()) return {};
        const std::string chosen = turnWheel();
        if (auto b = bar()) tap(b->doneButton());
        return chosen;
    }
    static std::vector<WheelCase> wheelCases();
    void choosePlace(const std::string& key, std::initializer_list<const char*> rows) {
        ASSERT_TRUE(tap(form()->fieldView(key)));
        settle();
        for (const char* row : rows) ASSERT_TRUE(tapText(row)) << row;
        advance(1);
    }
};

std::string idOf(const UBaseQueueDao::Nodes& nodes, const std::string& text) {
    for (const auto& node : nodes)
        if (node && node->tagname() == text) return std::to_string(node->tagid());
    return "?";
}

std::vector<WheelCase> WheelChoiceTest::wheelCases() {
    const auto submitIdentity = [](WheelChoiceTest& t) {
        auto screen = std::dynamic_pointer_cast<UIdentityFormViewController>(t.top());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(t.tapButton(t.findLabelIn<platform::Button>(screen, "提交")));
    };
    const auto back = [](WheelChoiceTest& t) { ASSERT_TRUE(t.tapBack()); };
    const auto records = [] { return UBaseQueueDao::init()->getRecords(); };
    const auto titles = [] { return UBaseQueueDao::init()->getTitles(); };
    const std::vector<WheelCase> cases = {
        {"doctor identity", "13800000003",
         [](WheelChoiceTest& t) {
             Navigator::shared()->push(t.page, UserCentreScreens::doctorForm(t.page, false), false);
             ASSERT_TRUE(t.waitIdle());
             ASSERT_TRUE(t.typeText(t.form()->fieldView("name"), "张三"));
             t.choosePlace("place", {"北京市", "北京市", "北京协和医院"});
             ASSERT_FALSE(t.choose("first").empty());
         },
         "second", "请选择职称", titles, "UpdateUserInfoOneV2", "Position", "请选择职称", submitIdentity},
        {"student identity", "13800000003",
         [](WheelChoiceTest& t) {
             Navigator::shared()->push(t.page, UserCentreScreens::studentForm(t.page, false), false);
             ASSERT_TRUE(t.waitIdle());
             ASSERT_TRUE(t.typeText(t.form()->fieldView("name"), "张三"));
             ASSERT_TRUE(t.tap(t.form()->fieldView("place")));
             t.settle();
             ASSERT_TRUE(t.findFirst<HospitalSelectView>());
             ASSERT_TRUE(t.tapText("北京市"));
             ASSERT_TRUE(t.tapText("北京大学医学部"));
             t.advance(1);
             ASSERT_FALSE(t.choose("first").empty());
         },
         "second", "请选择学历", records, "UpdateUserInfoOneV2", "Degree", "请选择学历", submitIdentity},
        {"doctor profile", "13800000001",
         [](WheelChoiceTest& t) {
             t.services.server->setFailure(paths::kUserNew, "getUserInfo", Failure::body(kDoctorWithoutDegree));
             Navigator::shared()->push(t.page, ProfileScreens::doctorProfile(t.page, false), false);
             ASSERT_TRUE(t.waitIdle());
             t.services.server->clearFailures();
         },
         "record", "请选择学历", records, "UpdateUserInfo", "Degree", nullptr, back},
        {"student profile", "13800000002",
         [](WheelChoiceTest& t) {
             Navigator::shared()->push(t.page, ProfileScreens::studentProfile(t.page, false), false);
             ASSERT_TRUE(t.waitIdle());
         },
         "record", "请选择学历", records, "UpdateUserInfo", "Degree", nullptr, back},
        {"becoming a doctor", "13800000002",
         [](WheelChoiceTest& t) {
             Navigator::shared()->push(t.page, ProfileScreens::studentProfile(t.page, false), false);
             ASSERT_TRUE(t.waitIdle());
             auto student = t.topAs<UChangeStudentViewController>();
             ASSERT_TRUE(student);
             ASSERT_TRUE(t.tapButton(student->ToDoctor()));
             t.advance(1);
             ASSERT_TRUE(t.topAs<UBecomeDoctorViewController>());
             t.choosePlace("hospital", {"北京市", "北京市", "北京协和医院"});
             ASSERT_FALSE(t.choose("department").empty());
         },
         "titles", "输入选择职称", titles, "UpdateUserInfo", "Position", "请选择职称",
         [](WheelChoiceTest& t) {
             auto screen = t.topAs<UBecomeDoctorViewController>();
             ASSERT_TRUE(screen);
             ASSERT_TRUE(t.tapButton(t.findLabelIn<platform::Button>(screen, "提交")));
         }},
    };

    return cases;
}

// Each form's wheel: opened and turned, then left, cancelled or done.
TEST_P(WheelChoiceTest, AWheelWritesOnlyOnDoneAndOnlyThatIsSent) {
    const auto cases = wheelCases();
    const auto& c = cases[std::size_t(std::get<0>(GetParam()))];
    const Ending ending = std::get<1>(GetParam());
    SCOPED_TRACE(std::string(c.name) + " / " + nameOf(ending));
    logInAs(c.account);
    const std::size_t sentBefore = requests(c.m).size();
    c.open(*this);
    if (HasFatalFailure()) return;
    auto screen = form();
    ASSERT_TRUE(screen);
    const std::string before = screen->value(c.key);

    ASSERT_TRUE(tap(screen->fieldView(c.key)));
    ASSERT_TRUE(wheel());
    ASSERT_TRUE(bar());
    EXPECT_TRUE(isShowing("取消"));
    EXPECT_TRUE(isShowing("完成"));
    const std::string turned = turnWheel();
    ASSERT_FALSE(turned.empty());
    ASSERT_NE(turned, before);
    EXPECT_EQ(screen->value(c.key), before);  // turning writes nothing

    std::string expected = before;
    if (ending == Ending::Cancel) {
        ASSERT_TRUE(tap(bar()->cancelButton()));
    }
    if (ending == Ending::Done) {
        ASSERT_TRUE(tap(bar()->doneButton()));
        expected = turned;
    }
    if (ending != Ending::Leave) {
        EXPECT_FALSE(wheel());
    }
    EXPECT_EQ(screen->value(c.key), expected);
    if (expected.empty()) {
        EXPECT_TRUE(isShowing(c.prompt));
    }

    c.send(*this);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitIdle());
    const auto sent = requests(c.m);
    if (expected.empty() && c.refusal) {
        // A form that needs the row refuses one that was only looked at.
        EXPECT_EQ(alertTitle(), c.refusal);
        tapAlertButton("确定");
        EXPECT_EQ(sent.size(), sentBefore);
    } else {
        ASSERT_EQ(sent.size(), sentBefore + 1);
        EXPECT_EQ(sent.back().param(c.param), expected.empty() ? "0" : idOf(c.list(), expected));
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, WheelChoiceTest,
                         ::testing::Combine(::testing::Range(0, 5),
                                            ::testing::Values(Ending::Leave, Ending::Cancel, Ending::Done)));

}  // namespace

namespace {

class PlaceBackButtonTest : public UserCentreScreenTest {};

// The panel's back button names the level it goes back from, whole: in the dump and as drawn.
TEST_F(PlaceBackButtonTest, TheBackButtonShowsTheProvinceOrCityName) {
    Navigator::shared()->push(page, UserCentreScreens::doctorForm(page, false), false);
    ASSERT_TRUE(waitIdle());
    auto form = std::dynamic_pointer_cast<FormScreen>(top());
    ASSERT_TRUE(form);
    ASSERT_TRUE(tap(form->fieldView("place")));
    settle();
    auto panel = findFirst<HospitalSelectView>();
    ASSERT_TRUE(panel);
    // The row tapped (nullptr: back to the provinces) and what the back button then shows.
    const std::vector<std::pair<const char*, const char*>> steps = {
        {"北京市", "北京市"},        {"北京市", "北京市"},
        {nullptr, nullptr},          {"河北省", "河北省"},
        {"唐山市", "唐山市"},        {nullptr, nullptr},
        {"黑龙江省", "黑龙江省"},    {"哈尔滨市", "哈尔滨市"},
        {nullptr, nullptr},          {"内蒙古自治区", "内蒙古自治区"},
        {"呼和浩特市", "呼和浩特市"}};
    for (const auto& [row, shown] : steps) {
        if (!row) {
            ASSERT_TRUE(tap(findLabelIn<platform::Button>(panel, "返回上一级")));
            ASSERT_TRUE(tap(findLabelIn<platform::Button>(panel, "返回上一级")));
            settle();
            continue;
        }
        SCOPED_TRACE(row);
        ASSERT_TRUE(tapText(row));
        settle();
        const std::string dump = dumpScreen();
        EXPECT_NE(dump.find("Button (10,37,70,50) '" + std::string(shown) + "'"), std::string::npos) << dump;
        // Every character drawn, inside the button.
        // The title the button drawn in the back button's place lays out.
        std::shared_ptr<platform::Label> label;
        for (const auto& button : findAll<platform::Button>())
            if (button->convertRectToView(button->bounds(), nullptr) == platform::Rect(10, 37, 70, 50))
                label = button->titleLabel();
        ASSERT_TRUE(label) << dump;
        std::string drawn;
        for (const auto& line : label->displayedLines()) drawn += line.text;
        EXPECT_EQ(drawn, shown);
        EXPECT_TRUE(platform::Rect(0, 0, 70, 50).contains(label->frame()))
            << label->frame().x() << "," << label->frame().y();
    }
}

}  // namespace
