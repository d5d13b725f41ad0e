#include <algorithm>
#include <functional>

#include "UserCentreScreenTest.h"

#include "account/NUserDataService.h"
#include "account/QDVUserInitDataObject.h"
#include "account/UBaseQueueDao.h"
#include "core/screens/FormScreen.h"
#include "core/screens/Navigator.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerBar.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/HospitalSelectView.h"
#include "usercenter/ProfileScreens.h"
#include "usercenter/UBecomeDoctorViewController.h"
#include "usercenter/UChangeStudentViewController.h"
#include "usercenter/UDocRegisterViewController.h"
#include "usercenter/UStuRegisterViewController.h"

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
             Navigator::of(*t.context)->push(t.page, UserCentreScreens::doctorForm(*t.context, t.page, false), false);
             ASSERT_TRUE(t.waitIdle());
             ASSERT_TRUE(t.typeText(t.form()->fieldView("name"), "张三"));
             t.choosePlace("place", {"北京市", "北京市", "北京协和医院"});
             ASSERT_FALSE(t.choose("first").empty());
         },
         "second", "请选择职称", titles, "UpdateUserInfoOneV2", "Position", "请选择职称", submitIdentity},
        {"student identity", "13800000003",
         [](WheelChoiceTest& t) {
             Navigator::of(*t.context)->push(t.page, UserCentreScreens::studentForm(*t.context, t.page, false), false);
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
             Navigator::of(*t.context)->push(t.page, ProfileScreens::doctorProfile(*t.context, t.page, false), false);
             ASSERT_TRUE(t.waitIdle());
             t.services.server->clearFailures();
         },
         "record", "请选择学历", records, "UpdateUserInfo", "Degree", nullptr, back},
        {"student profile", "13800000002",
         [](WheelChoiceTest& t) {
             Navigator::of(*t.context)->push(t.page, ProfileScreens::studentProfile(*t.context, t.page, false), false);
             ASSERT_TRUE(t.waitIdle());
         },
         "record", "请选择学历", records, "UpdateUserInfo", "Degree", nullptr, back},
        {"becoming a doctor", "13800000002",
         [](WheelChoiceTest& t) {
             Navigator::of(*t.context)->push(t.page, ProfileScreens::studentProfile(*t.context, t.page, false), false);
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

class WheelScrollTest : public WheelChoiceTest {};

// A wheel low on the form scrolls the form to keep its row in sight; once the wheel closes, the form
// stands as it stood before, its first row whole under the bar.
TEST_F(WheelScrollTest, TheFormScrollsBackOnceTheWheelCloses) {
    for (const auto& c : wheelCases()) {
        for (const Ending ending : {Ending::Cancel, Ending::Done}) {
            SCOPED_TRACE(std::string(c.name) + " / " + nameOf(ending));
            logInAs(c.account);
            c.open(*this);
            if (HasFatalFailure()) return;
            auto screen = form();
            ASSERT_TRUE(screen);
            advance(1);
            // The first row's caption, as drawn (the table may draw it in another cell after scrolling).
            const std::string caption = screen->fields().front().label;
            auto where = [&] {
                auto first = findText(caption);
                return first ? first->convertRectToView(first->bounds(), nullptr) : platform::Rect{};
            };
            ASSERT_TRUE(findText(caption)) << caption;
            const platform::Rect before = where();
            auto navBar = screen->navigationController()->navigationBar();
            const float barBottom = navBar->convertRectToView(navBar->bounds(), nullptr).maxY();
            ASSERT_GE(before.y(), barBottom);

            ASSERT_TRUE(tap(screen->fieldView(c.key)));
            ASSERT_TRUE(wheel());
            advance(1);
            ASSERT_TRUE(tap(ending == Ending::Done ? bar()->doneButton() : bar()->cancelButton()));
            advance(1);
            EXPECT_FALSE(wheel());
            EXPECT_EQ(where(), before);
            EXPECT_GE(where().y(), barBottom);
            nav->popToRootViewController(false);
            advance(1);
        }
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
    Navigator::of(*context)->push(page, UserCentreScreens::doctorForm(*context, page, false), false);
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

namespace {

class PlacePanelTest : public UserCentreScreenTest {
protected:
    std::shared_ptr<HospitalSelectView> openPanel() {
        auto form = std::dynamic_pointer_cast<FormScreen>(top());
        if (!form) return nullptr;
        tap(form->fieldView("place"));
        settle();
        return findFirst<HospitalSelectView>();
    }
    std::shared_ptr<platform::TextField> search(const std::shared_ptr<HospitalSelectView>& panel) const {
        return findLabelIn<platform::TextField>(panel, "医院名称");
    }
    bool back(const std::shared_ptr<HospitalSelectView>& panel) {
        bool ok = tap(findLabelIn<platform::Button>(panel, "返回上一级")) != nullptr;
        settle();
        return ok;
    }
};

// A level entered or left starts with an empty search field, also after the panel opened on the
// label's hospital; a city without hospitals says so instead of showing an empty list, and a search
// that finds nothing says how to use the name typed.
TEST_F(PlacePanelTest, EachLevelStartsWithAnEmptySearchAndAnEmptyListSaysWhy) {
    Navigator::of(*context)->push(page, UserCentreScreens::doctorForm(*context, page, false), false);
    ASSERT_TRUE(waitIdle());
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    for (const char* row : {"北京市", "北京市", "北京协和医院"}) ASSERT_TRUE(tapText(row)) << row;
    advance(1);
    ASSERT_FALSE(findFirst<HospitalSelectView>());

    panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(search(panel)->text(), "北京协和医院");
    EXPECT_TRUE(panel->emptyLabel()->isHidden());
    ASSERT_TRUE(back(panel));
    EXPECT_EQ(search(panel)->text(), "");
    EXPECT_TRUE(isShowing("北京市"));
    ASSERT_TRUE(back(panel));
    EXPECT_EQ(search(panel)->text(), "");
    ASSERT_TRUE(tapText("内蒙古自治区"));
    settle();
    EXPECT_EQ(search(panel)->text(), "");
    ASSERT_TRUE(tapText("呼伦贝尔市"));
    settle();
    EXPECT_EQ(search(panel)->text(), "");
    EXPECT_EQ(panel->tableview()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(panel->emptyLabel()->isHidden());
    EXPECT_TRUE(findTextContaining("呼伦贝尔市”还没有收录医院"));

    ASSERT_TRUE(typeText(search(panel), "草原医院"));
    settle();
    EXPECT_TRUE(findTextContaining("没有找到这家医院"));
    EXPECT_TRUE(isShowing("确定"));
    ASSERT_TRUE(tapText("确定"));
    advance(1);
    EXPECT_EQ(std::dynamic_pointer_cast<FormScreen>(top())->value("place"), "草原医院");

    // Opened on a name the database lacks, the panel lists the provinces under it; typed again, the
    // name finds nothing and may be kept; cleared, the field brings back the provinces, and the province
    // tapped starts with an empty search.
    panel = openPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(search(panel)->text(), "草原医院");
    EXPECT_TRUE(isShowing("内蒙古自治区"));
    EXPECT_TRUE(isShowing("取消"));
    ASSERT_TRUE(retype(search(panel), "草原医院"));
    settle();
    EXPECT_TRUE(findTextContaining("没有找到这家医院"));
    EXPECT_TRUE(isShowing("确定"));
    ASSERT_TRUE(retype(search(panel), ""));
    settle();
    ASSERT_TRUE(tapText("内蒙古自治区"));
    settle();
    EXPECT_EQ(search(panel)->text(), "");
    EXPECT_TRUE(isShowing("呼伦贝尔市"));
}

// A panel opened on a place already written lists the level that place lies on (the hospitals of its
// city, the schools of its province) with the place's name in the search field; the doctor's identity
// and new-doctor forms draw the row of that name grey (the one already chosen), the profiles and the
// student's form leave it black. Clearing the field keeps that same list.
TEST_F(PlacePanelTest, APanelOpenedOnAChosenPlaceListsItsLevelWithThatRowMarked) {
    struct Case {
        const char* name;
        const char* account;
        std::function<std::shared_ptr<platform::ViewController>(std::shared_ptr<HostPage>)> make;
        const char* key;
        std::vector<const char*> path;  // the rows tapped to choose the place first; none: the form has it
        const char* place;
        const char* neighbour;  // another place of the same city or province
        bool grey;
    };
    const std::vector<Case> cases = {
        {"doctor identity form",
         "13800000003",
         [this](const auto& host) { return UserCentreScreens::doctorForm(*context, host, false); },
         "place",
         {"北京市", "北京市", "北京协和医院"},
         "北京协和医院",
         "北京大学第一医院",
         true},
        {"student identity form",
         "13800000003",
         [this](const auto& host) { return UserCentreScreens::studentForm(*context, host, false); },
         "place",
         {"北京市", "北京大学医学部"},
         "北京大学医学部",
         "北京协和医学院",
         false},
        {"doctor profile",
         "13800000001",
         [this](const auto& host) { return ProfileScreens::doctorProfile(*context, host, false); },
         "hospital",
         {},
         "北京协和医院",
         "北京大学第一医院",
         false},
        {"student profile",
         "13800000002",
         [this](const auto& host) { return ProfileScreens::studentProfile(*context, host, false); },
         "school",
         {},
         "北京大学医学部",
         "北京协和医学院",
         false},
    };
    auto shownRows = [](const std::shared_ptr<HospitalSelectView>& panel) {
        std::vector<std::shared_ptr<platform::Label>> out;
        for (const auto& cell : panel->tableview()->visibleCells()) out.push_back(cell->textLabel());
        return out;
    };
    auto names = [&](const std::shared_ptr<HospitalSelectView>& panel) {
        std::vector<std::string> out;
        for (const auto& label : shownRows(panel)) out.push_back(label->text());
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logInAs(c.account);
        Navigator::of(*context)->push(page, c.make(page), false);
        ASSERT_TRUE(waitIdle());
        auto form = std::dynamic_pointer_cast<FormScreen>(top());
        ASSERT_TRUE(form);
        if (!c.path.empty()) {
            ASSERT_TRUE(tap(form->fieldView(c.key)));
            settle();
            for (const char* row : c.path) ASSERT_TRUE(tapText(row)) << row;
            advance(1);
            ASSERT_FALSE(findFirst<HospitalSelectView>());
        }
        ASSERT_EQ(form->value(c.key), c.place);
        ASSERT_TRUE(tap(form->fieldView(c.key)));
        settle();
        auto panel = findFirst<HospitalSelectView>();
        ASSERT_TRUE(panel);
        auto field = findLabelIn<platform::TextField>(panel, "医院名称");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), c.place);
        auto up = findLabelIn<platform::Button>(panel, "返回上一级");
        ASSERT_TRUE(up);
        EXPECT_FALSE(up->isHidden());
        EXPECT_EQ(up->currentTitle(), "北京市");
        const auto listed = names(panel);
        EXPECT_NE(std::find(listed.begin(), listed.end(), c.neighbour), listed.end()) << "not the whole level";
        bool marked = false;
        for (const auto& label : shownRows(panel)) {
            const bool own = label->text() == c.place;
            marked = marked || own;
            EXPECT_EQ(label->textColor(), own && c.grey ? platform::Color::gray() : platform::Color::black())
                << label->text();
        }
        EXPECT_TRUE(marked) << "the chosen place is not listed";
        EXPECT_TRUE(isShowing("取消"));
        ASSERT_TRUE(retype(field, ""));
        settle();
        EXPECT_EQ(names(panel), listed) << "clearing the field left the level";
        ASSERT_TRUE(tapText("取消"));
        advance(1);
        EXPECT_EQ(form->value(c.key), c.place);
        nav->popToRootViewController(false);
        advance(1);
    }
}

// The magnifier drawn in the search field ends before the placeholder's first character begins.
TEST_F(PlacePanelTest, TheMagnifierStandsClearOfThePlaceholder) {
    Navigator::of(*context)->push(page, UserCentreScreens::doctorForm(*context, page, false), false);
    ASSERT_TRUE(waitIdle());
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    auto field = search(panel);
    ASSERT_TRUE(field);
    ASSERT_EQ(field->text(), "");
    ASSERT_EQ(field->placeholder(), "搜索医院");
    const platform::Rect frame = field->convertRectToView(field->bounds(), nullptr);
    const float textStart = frame.x() + field->textRect().x();
    window()->layoutIfNeeded();
    const platform::Surface drawn = platform::renderView(*window(), window()->bounds().size, 1);
    auto inked = [&](int x) {
        for (int y = int(frame.y()) + 8; y < int(frame.maxY()) - 8; ++y) {
            const platform::Color c = drawn.pixelAt(x, y);
            if (c.a > 0.5f && (c.r + c.g + c.b) / 3 < 0.75f) return true;
        }
        return false;
    };
    // The first inked columns from the picture's left edge are the magnifier's; a clear column must
    // follow them before the text begins, and the placeholder is drawn after it.
    int x = 13;
    while (x < int(textStart) && !inked(x)) ++x;
    ASSERT_LT(x, int(textStart)) << "no magnifier drawn";
    while (x < int(frame.maxX()) && inked(x)) ++x;
    EXPECT_LT(x, int(textStart)) << "the magnifier runs into the text at " << textStart;
    bool placeholder = false;
    for (int px = int(textStart); px < int(textStart) + 20; ++px) placeholder = placeholder || inked(px);
    EXPECT_TRUE(placeholder);
}

}  // namespace

namespace {

class SpecialtyWheelTest : public UserCentreScreenTest {
protected:
    std::shared_ptr<platform::PickerView> wheel() const { return findFirst<platform::PickerView>(); }
    std::shared_ptr<FormScreen> form() const { return std::dynamic_pointer_cast<FormScreen>(top()); }
    std::string shown(int component) const {
        auto picker = wheel();
        return picker ? picker->titleForRow(picker->selectedRowInComponent(component), component) : std::string();
    }
    // Taps the row next to the band of component, above or below, as a finger does, until the band
    // shows title.
    bool turnTo(int component, const std::string& title) {
        auto picker = wheel();
        if (!picker) return false;
        const auto all = titles(component);
        const auto found = std::find(all.begin(), all.end(), title);
        if (found == all.end()) return false;
        const int target = int(found - all.begin());
        const platform::Rect rect = picker->componentRect(component);
        const float step = picker->rowHeightOfComponent(component);
        for (int i = 0; i < 60 && picker->selectedRowInComponent(component) != target; ++i) {
            const float dy = picker->selectedRowInComponent(component) < target ? step : -step;
            tapAt(picker->convertPointToView({rect.center().x, rect.center().y + dy}, nullptr));
        }
        return shown(component) == title;
    }
    // Every title of a component as the wheel offers them.
    std::vector<std::string> titles(int component) const {
        std::vector<std::string> out;
        auto picker = wheel();
        for (int row = 0; picker && row < picker->numberOfRowsInComponent(component); ++row)
            out.push_back(picker->titleForRow(row, component));
        return out;
    }
    std::vector<standin::Request> requests(const std::string& m) {
        return services.server->requestsFor(paths::kUserNew, m);
    }
};

std::vector<std::string> namesOf(const UBaseQueueDao::Nodes& nodes) {
    std::vector<std::string> out;
    for (const auto& node : nodes)
        if (node) out.push_back(node->tagname());
    return out;
}

std::shared_ptr<QDVUserInitDataObject> named(const UBaseQueueDao::Nodes& nodes, const std::string& name) {
    for (const auto& node : nodes)
        if (node && node->tagname() == name) return node;
    return nullptr;
}

// The specialty wheel has two components: the specialties, and the sub-specialties of the one chosen
// (one empty row for a specialty without any). Turning the first brings the second back to its first
// row; 完成 takes "specialty sub-specialty" with the sub-specialty's id, or the specialty alone.
TEST_F(SpecialtyWheelTest, TheSpecialtyWheelOffersTheSubSpecialtiesOfTheChosenSpecialty) {
    logInAs("13800000003");
    const auto specials = UBaseQueueDao::init()->getSpecials();
    auto surgery = named(specials, "外科");
    auto emergency = named(specials, "急诊医学科");
    ASSERT_TRUE(surgery && surgery->childs() && surgery->childs()->size() > 2);
    ASSERT_TRUE(emergency && (!emergency->childs() || emergency->childs()->empty()));
    Navigator::of(*context)->push(page, UserCentreScreens::doctorForm(*context, page, false), false);
    ASSERT_TRUE(waitIdle());
    auto screen = form();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(tap(screen->fieldView("first")));
    auto picker = wheel();
    ASSERT_TRUE(picker);
    ASSERT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(titles(0), namesOf(specials));
    EXPECT_EQ(titles(1), namesOf(*specials.front()->childs()));

    ASSERT_TRUE(turnTo(0, "外科"));
    EXPECT_EQ(titles(1), namesOf(*surgery->childs()));
    const std::string third = (*surgery->childs())[2]->tagname();
    ASSERT_TRUE(turnTo(1, third));
    // Another specialty and back: the second wheel starts again at its first row.
    ASSERT_TRUE(turnTo(0, "急诊医学科"));
    EXPECT_EQ(titles(1), std::vector<std::string>{""});
    ASSERT_TRUE(tapText("完成"));
    EXPECT_EQ(screen->value("first"), "急诊医学科");

    ASSERT_TRUE(tap(screen->fieldView("first")));
    EXPECT_EQ(shown(0), "急诊医学科");
    ASSERT_TRUE(turnTo(0, "外科")) << shown(0);
    EXPECT_EQ(shown(1), surgery->childs()->front()->tagname());
    ASSERT_TRUE(turnTo(1, third));
    ASSERT_TRUE(tapText("完成"));
    EXPECT_EQ(screen->value("first"), "外科 " + third);
    EXPECT_FALSE(wheel());

    // The identity goes with the sub-specialty's id.
    ASSERT_TRUE(typeText(screen->fieldView("name"), "张三"));
    ASSERT_TRUE(tap(screen->fieldView("place")));
    settle();
    for (const char* row : {"北京市", "北京市", "北京协和医院"}) ASSERT_TRUE(tapText(row)) << row;
    advance(1);
    ASSERT_TRUE(tap(screen->fieldView("second")));
    ASSERT_TRUE(tapText("完成"));
    ASSERT_TRUE(tap(findLabelIn<platform::Button>(screen, "提交")));
    ASSERT_TRUE(waitIdle());
    const auto sent = requests("UpdateUserInfoOneV2");
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().param("MediacalSpeciality"), std::to_string((*surgery->childs())[2]->tagid()));
}

// A doctor of a specialty with sub-specialties opens the wheel only to look: it stands on the specialty
// and its first sub-specialty, and 完成 unchanged keeps the specialty, saving that sub-specialty.
TEST_F(SpecialtyWheelTest, TheProfilesWheelStandsOnTheLoadedSpecialtySoAnUnchangedDoneKeepsIt) {
    logInAs("13800000001");
    const auto specials = UBaseQueueDao::init()->getSpecials();
    auto surgery = named(specials, "外科");
    ASSERT_TRUE(surgery && surgery->childs() && !surgery->childs()->empty());
    std::string profile = kDoctorWithoutDegree;
    const std::string from = "\"mediacalspeciality\":1601";
    profile.replace(profile.find(from), from.size(), "\"mediacalspeciality\":" + std::to_string(surgery->tagid()));
    services.server->setFailure(paths::kUserNew, "getUserInfo", Failure::body(profile));
    Navigator::of(*context)->push(page, ProfileScreens::doctorProfile(*context, page, false), false);
    ASSERT_TRUE(waitIdle());
    services.server->clearFailures();
    auto screen = form();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->value("department"), "外科");

    ASSERT_TRUE(tap(screen->fieldView("department")));
    ASSERT_TRUE(wheel());
    EXPECT_EQ(shown(0), "外科");
    EXPECT_EQ(shown(1), surgery->childs()->front()->tagname());
    ASSERT_TRUE(tapText("完成"));
    EXPECT_EQ(screen->value("department"), "外科 " + surgery->childs()->front()->tagname());
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(top(), page);
    const auto saved = requests("UpdateUserInfo");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].param("MediacalSpeciality"), std::to_string(surgery->childs()->front()->tagid()));
}

}  // namespace

namespace {

// The identity form's hospital panel opens ready for typing: what is typed goes into its search field.
TEST_F(PlacePanelTest, TheFormsHospitalPanelOpensWithItsSearchFieldTakingTheTyping) {
    Navigator::of(*context)->push(page, UserCentreScreens::doctorForm(*context, page, false), false);
    ASSERT_TRUE(waitIdle());
    auto panel = openPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(typeKeys("协和"));
    EXPECT_EQ(search(panel)->text(), "协和");
    EXPECT_TRUE(isShowing("北京协和医院"));
}

}  // namespace
