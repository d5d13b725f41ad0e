#include "UserCentreScreenTest.h"

#include "account/NUserDataService.h"
#include "core/screens/Navigator.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMetrics.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/HospitalSelectView.h"
#include "usercenter/ProfileScreens.h"
#include "usercenter/UChangeDoctorViewController.h"
#include "usercenter/UDocRegisterViewController.h"
#include "usercenter/UProfileViewController.h"
#include "usercenter/USelectIdentityViewController.h"
#include "usercenter/UStuRegisterViewController.h"

using namespace paperlark;
using namespace paperlark::screentest;
using standin::Failure;
using standin::UserAccounts;
namespace paths = standin::paths;

namespace {

// The finders search the views anew at each call and keep nothing, so the same call can be
// asserted before and after a tap. A null result means no such view is showing at that moment.
class WheelRowsTest : public UserCentreScreenTest {
protected:
    // Covers a single server path, narrowed to the method m. An empty result is how a test proves
    // that nothing was written through that method.
    std::vector<standin::Request> requests(const std::string& m) {
        return services.server->requestsFor(paths::kUserNew, m);
    }
    // The wheel on screen, if one is.
    std::shared_ptr<platform::PickerView> wheel() const { return findFirst<platform::PickerView>(); }
    std::shared_ptr<HospitalSelectView> panel() const { return findFirst<HospitalSelectView>(); }
    // The panel's row showing name (the search field may show the same text).
    std::shared_ptr<platform::Label> row(const std::string& name) const {
        // The whole text has to match, and the first such label wins.
        for (const auto& label : findAll<platform::Label>())
            if (label->text() == name) return label;
        return nullptr;
    }
};

TEST_F(WheelRowsTest, OpeningTheIdentityFormsWheelsWritesNothingAndThePanelPutsThemAway) {
    logInAs("13800000003");
    Navigator::of(*context)->push(page, UserCentreScreens::selectIdentity(*context, page, true, false), false);
    ASSERT_TRUE(waitIdle());
    auto identity = topAs<USelectIdentityViewController>();
    ASSERT_TRUE(identity);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(identity, "我是医生")));
    advance(1);
    auto form = topAs<UDocRegisterViewController>();
    ASSERT_TRUE(form);
    // With the name filled in here and the hospital chosen later, the alert on submitting can only
    // be about a wheel that was opened and left alone.
    ASSERT_TRUE(typeText(form->fieldView("name"), "张三"));

    // Both wheels opened to look: their rows keep their prompts.
    ASSERT_TRUE(tap(form->fieldView("first")));
    ASSERT_TRUE(wheel());
    ASSERT_TRUE(tap(form->fieldView("second")));
    ASSERT_TRUE(wheel());
    // The value is what the form holds and the prompt is what the user reads; both are checked,
    // since a wheel that took its first row on opening would change them.
    EXPECT_EQ(form->value("first"), "");
    EXPECT_EQ(form->value("second"), "");
    EXPECT_TRUE(isShowing("请选择科室"));
    EXPECT_TRUE(isShowing("请选择职称"));

    // The hospital panel takes the open wheel's place.
    ASSERT_TRUE(tap(form->fieldView("place")));
    settle();
    ASSERT_TRUE(panel());
    EXPECT_FALSE(wheel());
    ASSERT_TRUE(tapText("北京市"));  // the province
    ASSERT_TRUE(tapText("北京市"));  // its city
    ASSERT_TRUE(tapText("北京协和医院"));
    advance(1);
    EXPECT_FALSE(panel());
    EXPECT_FALSE(wheel());

    // Merely opened, the department is still missing.
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(form, "提交")));
    EXPECT_EQ(alertTitle(), "请选择科室");
    tapAlertButton("确定");
    // The alert has to stop the submission before it reaches the server, so no update request may
    // be on record.
    EXPECT_TRUE(requests("UpdateUserInfoOneV2").empty());
}

TEST_F(WheelRowsTest, ADoctorWhoOnlyLooksAtTheEmptyDegreeWheelSavesNoDegree) {
    logInAs("13800000001");
    // Despite its name, the call is used here to supply a canned getUserInfo answer, a doctor with
    // no degree. It has to be in place before the push, because the screen loads its data on the
    // way in.
    services.server->setFailure(paths::kUserNew, "getUserInfo", Failure::body(kDoctorWithoutDegree));
    Navigator::of(*context)->push(page, ProfileScreens::doctorProfile(*context, page, false), false);
    ASSERT_TRUE(waitIdle());
    auto profile = topAs<UChangeDoctorViewController>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->value("record"), "");
    EXPECT_TRUE(isShowing("请选择学历"));

    ASSERT_TRUE(tap(profile->fieldView("record")));
    ASSERT_TRUE(wheel());
    EXPECT_EQ(profile->value("record"), "");
    // The hospital panel puts the wheel away; on the profile no row of it is grey.
    ASSERT_TRUE(tap(profile->fieldView("hospital")));
    settle();
    ASSERT_TRUE(panel());
    EXPECT_FALSE(wheel());
    auto own = row("北京协和医院");
    ASSERT_TRUE(own);
    // Black even though this is the hospital the doctor already has, unlike the identity form's
    // panel, which greys the chosen row.
    EXPECT_EQ(own->textColor(), platform::Color::black());
    ASSERT_TRUE(tap(findLabelIn<platform::Button>(panel(), "关闭")));  // "取消"
    advance(1);
    EXPECT_FALSE(panel());

    // Back saves what was looked at as it was: no degree.
    services.server->clearFailures();
    // Leaving the screen is what sends the update, so the wait has to come before the requests are
    // read.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(top(), page);
    const auto saved = requests("UpdateUserInfo");
    // Exactly one save is expected, and the assertion also guards the indexing below.
    ASSERT_EQ(saved.size(), 1u);
    // An untouched degree goes out as "0", while the speciality key must be absent altogether, not
    // sent empty, which is why the next check counts keys.
    EXPECT_EQ(saved[0].param("Degree"), "0");
    EXPECT_EQ(saved[0].params.count("UniversitySpeciality"), 0u);
    EXPECT_EQ(saved[0].param("Hospital"), "北京协和医院");
}

// Chooses a hospital, opens the panel a second time and looks at the colour of that hospital's
// row.
TEST_F(WheelRowsTest, TheDoctorIdentityPanelGreysTheRowAlreadyChosen) {
    logInAs("13800000003");
    Navigator::of(*context)->push(page, UserCentreScreens::doctorForm(*context, page, false), false);
    ASSERT_TRUE(waitIdle());
    auto form = topAs<UDocRegisterViewController>();
    ASSERT_TRUE(form);
    ASSERT_TRUE(tap(form->fieldView("place")));
    settle();
    ASSERT_TRUE(tapText("北京市"));
    ASSERT_TRUE(tapText("北京市"));
    ASSERT_TRUE(tapText("北京协和医院"));
    advance(1);
    // On this second opening the row is looked up without tapping province and city again, so the
    // panel has to come up already at the chosen hospital's list.
    ASSERT_TRUE(tap(form->fieldView("place")));
    settle();
    ASSERT_TRUE(panel());
    auto chosen = row("北京协和医院");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->textColor(), platform::Color::gray());
}

}  // namespace

namespace {

// The text a label draws, line after line.
std::string drawn(const std::shared_ptr<platform::View>& view) {
    // A view that is not a label, or a null one, gives an empty string. Lines are joined with no
    // separator, so "ab" over "c" reads "abc", and text cut short no longer equals the full text.
    auto label = std::dynamic_pointer_cast<platform::Label>(view);
    if (!label) return {};
    std::string out;
    for (const auto& line : label->displayedLines()) out += line.text;
    return out;
}

// Goes from the identity screen to the student form, back, to the doctor form, back, and to the
// student form again, measuring the title on the first visit to each screen.
TEST_F(WheelRowsTest, TheIdentityTitleAndTheFormLabelsAreDrawnWhole) {
    logInAs("13800000003");
    Navigator::of(*context)->push(page, UserCentreScreens::selectIdentity(*context, page, true, false), false);
    ASSERT_TRUE(waitIdle());
    const std::string title = "完善信息，定制您的Morvenleaf";
    // Whole, and between the back arrow and as much room again before the bar's far edge.
    auto fitted = [&] {
        // Pending layout has to be applied first, or the positions below could be stale.
        window()->layoutIfNeeded();
        const auto label = findText(title);
        const auto back = drawnBarButton(false);
        if (!label || !back) return ::testing::AssertionFailure() << "no title or no back arrow";
        // Both rectangles are converted to window coordinates so they can be compared. With an
        // arrow ending at 44 in a window 320 wide, the title must lie between 44 and 276.
        const float edge = back->convertRectToView(back->bounds(), nullptr).maxX();
        const platform::Rect r = label->convertRectToView(label->bounds(), nullptr);
        if (drawn(label) != title) return ::testing::AssertionFailure() << "drawn: " << drawn(label);
        if (r.x() < edge || r.maxX() > window()->bounds().width() - edge)
            return ::testing::AssertionFailure()
                   << "title from " << r.x() << " to " << r.maxX() << ", arrow ends at " << edge;
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(fitted());
    auto identity = topAs<USelectIdentityViewController>();
    ASSERT_TRUE(identity);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(identity, "我是医学生")));
    advance(1);
    ASSERT_TRUE(topAs<UStuRegisterViewController>());
    EXPECT_TRUE(fitted());
    ASSERT_TRUE(tap(drawnBarButton(false)));
    advance(1);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(identity, "我是医生")));
    advance(1);
    ASSERT_TRUE(topAs<UDocRegisterViewController>());
    EXPECT_TRUE(fitted());
    ASSERT_TRUE(tap(drawnBarButton(false)));
    advance(1);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(identity, "我是医学生")));
    advance(1);
    ASSERT_TRUE(topAs<UStuRegisterViewController>());
    for (const char* label : {"真实姓名", "就读医学院", "专业", "学历"}) EXPECT_EQ(drawn(findText(label)), label);
}

// On the student form each caption's text ends at least a character's width before its field's text
// (the placeholder) starts.
TEST_F(WheelRowsTest, TheStudentFormsCaptionsStandApartFromTheirPlaceholders) {
    logInAs("13800000003");
    Navigator::of(*context)->push(page, UserCentreScreens::selectIdentity(*context, page, true, false), false);
    ASSERT_TRUE(waitIdle());
    auto identity = topAs<USelectIdentityViewController>();
    ASSERT_TRUE(identity);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(identity, "我是医学生")));
    advance(1);
    auto form = topAs<UStuRegisterViewController>();
    ASSERT_TRUE(form);
    window()->layoutIfNeeded();
    for (const char* caption : {"真实姓名", "就读医学院", "专业", "学历"}) {
        auto label = std::dynamic_pointer_cast<platform::Label>(findText(caption));
        ASSERT_TRUE(label) << caption;
        // Measures where the glyphs end, not where the label's frame ends: a label starting at 16
        // with text 64 wide ends at 80.
        const float textEnd = label->convertPointToView({0, 0}, nullptr).x +
                              platform::TextMetrics::widthOfLine(label->text(), label->font());
        // A caption and its field are paired by having the same superview, as neither refers to
        // the other here.
        std::shared_ptr<platform::TextField> field;
        for (const auto& shown : findAll<platform::TextField>())
            if (shown->superview() == label->superview()) field = shown;
        ASSERT_TRUE(field) << caption;
        // The text rectangle is used because a field may inset its text from its own left edge.
        const float textStart = field->convertPointToView({field->textRect().x(), 0}, nullptr).x;
        // A full-width Chinese character is about as wide as the font's point size, so that size
        // serves as the minimum gap: at 16 points, text ending at 80 needs a placeholder starting
        // at 96 or later.
        EXPECT_GE(textStart - textEnd, label->font().pointSize()) << caption << " runs into " << field->placeholder();
    }
}

// Backing out of the student form leaves neither choice drawn pressed.
TEST_F(WheelRowsTest, BackFromTheStudentFormNeitherChoiceLooksPressed) {
    logInAs("13800000003");
    Navigator::of(*context)->push(page, UserCentreScreens::selectIdentity(*context, page, true, false), false);
    ASSERT_TRUE(waitIdle());
    auto identity = topAs<USelectIdentityViewController>();
    ASSERT_TRUE(identity);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(identity, "我是医学生")));
    advance(1);
    ASSERT_TRUE(topAs<UStuRegisterViewController>());
    ASSERT_TRUE(tapBack());
    advance(1);
    ASSERT_EQ(top(), identity);
    for (const char* choice : {"我是医生", "我是医学生"}) {
        auto button = findLabelIn<platform::Button>(identity, choice);
        ASSERT_TRUE(button) << choice;
        ASSERT_TRUE(button->currentBackgroundImage()) << choice;
        // Compares the image being drawn with the one for the normal state; a button left in
        // another state with its own image would differ.
        EXPECT_EQ(button->currentBackgroundImage()->path(),
                  button->backgroundImageForState(platform::StateNormal)->path())
            << choice << " looks pressed";
    }
}

TEST_F(WheelRowsTest, TheBoundNumberAndAddressFitBesideTheirButtons) {
    for (const char* account : {"13800000001", "13800000002"}) {
        SCOPED_TRACE(account);
        logInAs(account);
        // One side is a std::string so that the characters are compared and not two pointers.
        auto screen = account == std::string("13800000001") ? ProfileScreens::doctorProfile(*context, page, false)
                                                            : ProfileScreens::studentProfile(*context, page, false);
        Navigator::of(*context)->push(page, screen, false);
        ASSERT_TRUE(waitIdle());
        // Both profiles are reached through their common base, so one set of checks serves doctor
        // and student.
        auto profile = std::dynamic_pointer_cast<UProfileViewController>(top());
        ASSERT_TRUE(profile);
        for (const char* key : {"mobile", "email"}) {
            auto field = profile->fieldView(key);
            // An empty text would fit any width and make the check below meaningless.
            ASSERT_FALSE(field->text().empty());
            // Side views take their width out of the field: 200 wide with a 60 wide button on the
            // right leaves 140 for the text. Either side may have none, hence the null checks.
            float room = field->bounds().width();
            if (field->rightView()) room -= field->rightView()->frame().width();
            if (field->leftView()) room -= field->leftView()->frame().width();
            EXPECT_LE(platform::TextMetrics::widthOfLine(field->text(), field->font()), room) << field->text();
        }
        // Returns to the starting page so that the next account's profile is pushed from the same
        // place.
        ASSERT_TRUE(tapBack());
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(top(), page);
    }
}

}  // namespace
