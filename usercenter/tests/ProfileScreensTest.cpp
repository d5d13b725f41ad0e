/*
 * Drives the profile, becoming-a-doctor and binding screens against a local test server, checking
 * what is shown, what is sent and which screen the reader ends on. A test logs an account in,
 * opens a screen over the host page, edits rows with choose, choosePlace or retype, and saves or
 * goes back; it then reads the server's request log and the codes in page->types. Failures are set
 * on the server before the step whose request they are meant for, and cleared before a later
 * opening needs a good answer. The host page is the root of the stack, so top() equal to page
 * means the profile has closed.
 */
#include "UserCentreScreenTest.h"

#include <functional>
#include <optional>

#include "account/NUserDataService.h"
#include "core/screens/Navigator.h"
#include "platform/foundation/Log.h"
#include "platform/testing/OffMainThread.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "stand-in/UserAccounts.h"
#include "stand-in/servlets/Paths.h"
#include "usercenter/HospitalSelectView.h"
#include "usercenter/ProfileScreens.h"
#include "usercenter/RegistrationScreens.h"
#include "usercenter/UBecomeDoctorViewController.h"
#include "usercenter/UBingEmailViewController.h"
#include "usercenter/UBingTelForAcViewController.h"
#include "usercenter/UBingTelViewController.h"
#include "usercenter/UChangeDoctorViewController.h"
#include "usercenter/UChangePasswordViewController.h"
#include "usercenter/UChangeStudentViewController.h"
#include "usercenter/ULoginViewController.h"
#include "usercenter/UProfileViewController.h"
#include "usercenter/USelectIdentityViewController.h"
#include "usercenter/UnsavedChanges.h"

using namespace paperlark;
using namespace paperlark::screentest;
using platform::Json;
using standin::Failure;
using standin::UserAccounts;
namespace paths = standin::paths;

namespace {

// Adds the steps the profile tests share to the user centre's fixture. The host page is both the
// screen a profile is pushed from and the delegate that hears about saves.
class ProfileScreensTest : public UserCentreScreenTest {
protected:
    // Pushes without animation and waits for the load, so the rows can be read as soon as this
    // returns. The result is null when the screen on top is of another type, so assert it before
    // use.
    template <typename T>
    std::shared_ptr<T> open(std::shared_ptr<platform::ViewController> screen) {
        Navigator::of(*context)->push(page, screen, false);
        EXPECT_TRUE(waitIdle());
        return topAs<T>();
    }
    // The requests to kUserNew under one method name, first one first. The log goes on through the
    // whole test, so a loop that counts requests per case has to call clearLog at its start.
    std::vector<standin::Request> requests(const std::string& m) {
        return services.server->requestsFor(paths::kUserNew, m);
    }
    // Chooses a place in the panel its field opens: the search text typed, the row tapped.
    void choosePlace(const std::shared_ptr<FormScreen>& screen, const std::string& key, const std::string& search,
                     const std::string& row) {
        // The search text may be a part of the name, but row has to be the full name: it is both
        // the text tapped and the value expected afterwards. The half second lets the list follow
        // the typed text before the row is looked for. An ASSERT in here ends only this helper,
        // not the calling test.
        tap(screen->fieldView(key));
        auto panel = findFirst<HospitalSelectView>();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(retype(findLabelIn<platform::TextField>(panel, "医院名称"), search));
        advance(0.5);
        ASSERT_TRUE(tapText(row));
        advance(1);
        ASSERT_EQ(screen->value(key), row);
    }
    // The title shown tells a bound row (修 改) from an unbound one (待绑定). The buttons themselves
    // are found by their label, which is the same in both cases.
    std::string button(const std::shared_ptr<platform::Button>& b) const {
        return b->titleForState(platform::StateNormal);
    }
    // Looks for each secret as a part of each captured line and prints the line on a hit. An empty
    // secret would be found in every line, so make sure a code was really received before passing
    // it in.
    void expectNoSecretsLogged(const std::vector<std::string>& secrets) {
        for (const auto& line : platform::Log::captured())
            for (const auto& secret : secrets) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
};

TEST_F(ProfileScreensTest, DoctorProfileShowsTheLoadedValuesAndLeavesUntouchedWithoutARequest) {
    logInAs("13800000001");
    auto profile = open<UChangeDoctorViewController>(ProfileScreens::doctorProfile(*context, page, false));
    ASSERT_TRUE(profile);
    const std::vector<std::pair<std::string, std::string>> shown = {
        {"name", "张医生"},           {"mobile", "13800000001"},    {"email", "doctor01@example.com"},
        {"hospital", "北京协和医院"}, {"school", "北京大学医学部"}, {"department", "内科 心血管内科"},
        {"titles", "主治医师"},       {"subject", "临床医学"},      {"record", "硕士"}};
    for (const auto& [key, text] : shown) EXPECT_EQ(profile->value(key), text) << key;
    EXPECT_EQ(button(findLabelIn<platform::Button>(profile, "绑定手机")), "修 改");
    EXPECT_EQ(button(findLabelIn<platform::Button>(profile, "绑定邮箱")), "修 改");
    // Read-only: the number and the address change only through binding.
    for (const char* key : {"mobile", "email"}) {
        EXPECT_FALSE(profile->fieldView(key)->becomeFirstResponder()) << key;
        EXPECT_FALSE(profile->fieldView(key)->isEditing()) << key;
    }
    // This flag decides what Back does. It is false after a mere look at the profile, even after
    // the attempts to focus the read-only rows, and so Back closes the screen without sending
    // anything.
    EXPECT_FALSE(profile->isChange());
    ASSERT_EQ(top(), profile);
    ASSERT_TRUE(tapBack());
    settle();
    EXPECT_EQ(top(), page);
    EXPECT_TRUE(requests("UpdateUserInfo").empty());
}

TEST_F(ProfileScreensTest, DoctorEditsEachFieldThroughItsPickerAndBackSaves) {
    logInAs("13800000001");
    auto profile = open<UChangeDoctorViewController>(ProfileScreens::doctorProfile(*context, page, false));
    ASSERT_TRUE(profile);
    // The choices count from 0 and three of the codes sent from 1: titles 0 goes out as Position
    // 1, subject 1 as UniversitySpeciality 2 and record 2 as Degree 3. The department is coded
    // differently; its first choice goes out as 1601.
    choose(profile, "titles", 0);
    choose(profile, "subject", 1);
    choose(profile, "record", 2);
    choose(profile, "department", 0);
    EXPECT_TRUE(profile->isChange());
    choosePlace(profile, "hospital", "天坛", "首都医科大学附属北京天坛医院");
    // The blank, the & and the = have a meaning of their own in a form-encoded body. If the name
    // were not escaped, it would end at the & and the rest would be read as a second m parameter.
    ASSERT_TRUE(retype(profile->fieldView("name"), "张 医生&m=x"));
    ASSERT_EQ(top(), profile);
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(top(), page);
    const auto saved = requests("UpdateUserInfo");
    // All the edits travel in one request, sent by Back.
    ASSERT_EQ(saved.size(), 1u);
    const auto& p = saved[0].params;
    EXPECT_EQ(p.at("UserType"), "200");
    EXPECT_EQ(p.at("TrueName"), "张 医生&m=x");
    EXPECT_EQ(p.at("Hospital"), "首都医科大学附属北京天坛医院");
    EXPECT_EQ(p.at("Position"), "1");
    EXPECT_EQ(p.at("UniversitySpeciality"), "2");
    EXPECT_EQ(p.at("Degree"), "3");
    EXPECT_EQ(p.at("MediacalSpeciality"), "1601");
    // The school and the number were not touched and are sent all the same: a save carries the
    // profile's other rows too, not just the changes.
    EXPECT_EQ(p.at("University"), "北京大学医学部");
    EXPECT_EQ(p.at("Mobile"), "13800000001");
    // The host hears a saved profile as 2046, a code of its own beside those for log-ins.
    EXPECT_EQ(page->types, std::vector<int>{2046});
    // The saved profile is what the next opening shows.
    auto again = open<UChangeDoctorViewController>(ProfileScreens::doctorProfile(*context, page, false));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->value("titles"), "主任医师");
    EXPECT_EQ(again->value("hospital"), "首都医科大学附属北京天坛医院");
}

// The doctor's profile words the place panel's search field its own way one level down and after
// the school side's left button; the student's profile words it as the identity forms do.
TEST_F(ProfileScreensTest, TheDoctorsPlacePanelsWordTheirSearchFieldAsTheProfileDoes) {
    struct Step {
        const char* tap;  // a row, or nullptr for the left button
        const char* placeholder;
    };
    // The steps of a case are applied to the same open panel, so each expected wording depends on
    // the steps before it, and a step cannot be moved or dropped alone.
    struct Case {
        bool doctor;
        const char* key;
        const char* opened;
        std::vector<Step> steps;
    };
    // In the hospital case the first tap on the left button leaves the wording as it was, and the
    // second brings the one that names no place. Going down again by a province and a city then
    // names each in turn.
    const std::vector<Case> cases = {
        {true,
         "hospital",
         "搜索北京市的医院",
         {{nullptr, "搜索北京市的医院"},
          {nullptr, "搜索医院"},
          {"河北省", "搜索河北省医院"},
          {"唐山市", "搜索唐山市医院"}}},
        {true, "school", "搜索北京市的医学院", {{nullptr, "搜索学医院"}, {"北京市", "搜索北京市医学院"}}},
        {false, "school", "搜索北京市的医学院", {{nullptr, "搜索医学院"}, {"北京市", "搜索北京市的医学院"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.doctor ? " doctor" : " student"));
        logInAs(c.doctor ? "13800000001" : "13800000002");
        // The two screens have different types, so both are cast to the FormScreen they share. The
        // cast turns a null into a null, so a profile that did not open is still caught by the
        // ASSERT below.
        auto profile =
            c.doctor ? std::static_pointer_cast<FormScreen>(
                           open<UChangeDoctorViewController>(ProfileScreens::doctorProfile(*context, page, false)))
                     : std::static_pointer_cast<FormScreen>(
                           open<UChangeStudentViewController>(ProfileScreens::studentProfile(*context, page, false)));
        ASSERT_TRUE(profile);
        ASSERT_TRUE(tap(profile->fieldView(c.key)));
        settle();
        auto panel = findFirst<HospitalSelectView>();
        ASSERT_TRUE(panel);
        // Looked up once and read again after each step: the panel rewords this same field and
        // does not replace it.
        auto field = findLabelIn<platform::TextField>(panel, "医院名称");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->placeholder(), c.opened);
        for (const Step& step : c.steps) {
            if (step.tap)
                ASSERT_TRUE(tapText(step.tap)) << step.tap;
            else
                ASSERT_TRUE(tap(findLabelIn<platform::Button>(panel, "返回上一级")));
            settle();
            EXPECT_EQ(field->placeholder(), step.placeholder) << (step.tap ? step.tap : "left button");
        }
        // 取消 closes the panel without taking a place. The profile is then popped directly, so the
        // next case can log its own account in from the host page.
        ASSERT_TRUE(tapText("取消"));
        advance(1);
        nav->popToRootViewController(false);
        advance(1);
    }
}

// The first part gives each required row in turn no value and expects 保存 to name it; the second
// shows that the school and the subject may stay empty.
TEST_F(ProfileScreensTest, DoctorSaveChecksRequiredRowsAndLeavesOutAnEmptySchool) {
    logInAs("13800000001");
    // Profiles that each lack one required row, as the service may answer.
    struct Case {
        const char* missing;
        const char* dialog;
    };
    for (const Case& c : {Case{"truename", "请输入姓名"}, Case{"hospital", "请输入所在医院"},
                          Case{"mediacalspeciality", "请选择科室"}, Case{"position", "请选择职称"}}) {
        SCOPED_TRACE(c.missing);
        // Parsed anew for each case, so that just one row is empty at a time and the dialog can
        // only be about that one.
        Json reply = Json::parse(kDoctorWithoutDegree);
        reply["obj"][c.missing] = nullptr;
        // Failure::body makes the server answer with this text. Here it is a well-formed profile
        // with one value set to null, not an error.
        services.server->setFailure(paths::kUserNew, "getUserInfo", Failure::body(reply.dump()));
        auto profile = open<UChangeDoctorViewController>(ProfileScreens::doctorProfile(*context, page, false));
        ASSERT_TRUE(profile);
        ASSERT_TRUE(tapText("保存"));
        EXPECT_EQ(alertTitle(), c.dialog);
        tapAlertButton("确定");
        ASSERT_TRUE(tapBack());  // nothing was touched: back leaves without saving
        settle();
        ASSERT_EQ(top(), page);
    }
    EXPECT_TRUE(requests("UpdateUserInfo").empty());
    // A doctor without a school or subject saves without them.
    services.server->setFailure(paths::kUserNew, "getUserInfo", Failure::body(kDoctorWithoutDegree));
    auto profile = open<UChangeDoctorViewController>(ProfileScreens::doctorProfile(*context, page, false));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->value("school"), "");
    EXPECT_EQ(profile->value("subject"), "");
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitIdle());
    const auto saved = requests("UpdateUserInfo");
    ASSERT_EQ(saved.size(), 1u);
    // A count of 0 means the parameters are left out of the request, which is not the same as
    // sending them empty.
    EXPECT_EQ(saved[0].params.count("University"), 0u);
    EXPECT_EQ(saved[0].params.count("UniversitySpeciality"), 0u);
}

TEST_F(ProfileScreensTest, StudentSavesAllItsFields) {
    logInAs("13800000002");
    auto profile = open<UChangeStudentViewController>(ProfileScreens::studentProfile(*context, page, false));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->value("school"), "北京大学医学部");
    EXPECT_EQ(profile->value("subject"), "临床医学");
    EXPECT_EQ(profile->value("record"), "本科");
    EXPECT_EQ(button(findLabelIn<platform::Button>(profile, "绑定手机")), "修 改");
    EXPECT_EQ(button(findLabelIn<platform::Button>(profile, "绑定邮箱")), "待绑定");
    // The fourth choice, index 3, is expected in the request as Degree 4.
    choose(profile, "record", 3);
    choosePlace(profile, "school", "协和", "北京协和医学院");
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(top(), page);
    const auto saved = requests("UpdateUserInfo");
    ASSERT_EQ(saved.size(), 1u);
    // These are the parameters that must be present; others in the request are not looked at. The
    // address is sent although its row still says 待绑定, so being unbound does not keep it out of a
    // save.
    const std::map<std::string, std::string> expected = {{"m", "UpdateUserInfo"},
                                                         {"Mobile", "13800000002"},
                                                         {"Email", "student02@example.com"},
                                                         {"TrueName", "李同学"},
                                                         {"University", "北京协和医学院"},
                                                         {"UserType", "100"},
                                                         {"UniversitySpeciality", "1"},
                                                         {"Degree", "4"}};
    for (const auto& [name, text] : expected) EXPECT_EQ(saved[0].param(name), text) << name;
}

// Back while 保存 waits for the service leaves at once (the back arrow or Escape): the save is not sent
// again, goes on, and says how it ended once answered; the record then holds what was saved.
TEST_F(ProfileScreensTest, BackDuringTheSaveLeavesAndTheSaveSaysHowItEnded) {
    logInAs("13800000002");
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "back arrow");
        // Emptied for each round, as the check for a single save below would otherwise count the
        // first round's as well.
        services.server->clearLog();
        auto profile = open<UChangeStudentViewController>(ProfileScreens::studentProfile(*context, page, false));
        ASSERT_TRUE(profile);
        // Each round saves a value of its own, index 3 sent as 4 and then index 2 sent as 3, so
        // the request found at the end can only be the one of this round.
        choose(profile, "record", escape ? 2 : 3);
        holdReplies(paths::kUserNew);
        ASSERT_TRUE(tapText("保存"));
        // The save must have reached the server before the reader leaves; a Back tapped earlier
        // would test a different case.
        ASSERT_TRUE(waitHeld());
        EXPECT_TRUE(isShowing(UMyViewController::kWaiting));
        if (escape)
            ASSERT_TRUE(pressKey(platform::HostKey::Escape));
        else
            ASSERT_TRUE(tapBack());
        advance(0.5);
        EXPECT_EQ(top(), page);
        EXPECT_FALSE(isShowing(UMyViewController::kWaiting));
        EXPECT_FALSE(topAlert());
        // Gives up the test's own hold on the screen. What finishes the save below must not depend
        // on the test keeping the profile alive.
        profile.reset();
        releaseReplies();
        ASSERT_TRUE(runUntil([&] { return isShowing(UnsavedChanges::kSaved); }));
        ASSERT_TRUE(waitIdle());
        const auto saves = requests("UpdateUserInfo");
        ASSERT_EQ(saves.size(), 1u) << "sent once";
        EXPECT_EQ(saves[0].param("Degree"), escape ? "3" : "4");
        // Lets this round's message go away, so that the next round cannot mistake it for its own.
        advance(10);
    }
}

// The doctor's form is opened from the student's profile, but a successful save closes both and
// lands on the host page. The three dialogs on the way fix the order of the checks: hospital,
// department, title.
TEST_F(ProfileScreensTest, StudentBecomesADoctorAndReturnsToTheOpeningPage) {
    logInAs("13800000002");
    auto profile = open<UChangeStudentViewController>(ProfileScreens::studentProfile(*context, page, false));
    ASSERT_TRUE(profile);
    ASSERT_TRUE(tapText("我已成为医生，修改身份"));
    settle();
    auto become = topAs<UBecomeDoctorViewController>();
    ASSERT_TRUE(become);
    ASSERT_TRUE(tapText("保存"));
    EXPECT_EQ(alertTitle(), "请输入所在医院");
    tapAlertButton("确定");
    choosePlace(become, "hospital", "协和", "北京协和医院");
    ASSERT_TRUE(tapText("保存"));
    EXPECT_EQ(alertTitle(), "请选择科室");
    tapAlertButton("确定");
    choose(become, "department", 0);
    ASSERT_TRUE(tapText("保存"));
    EXPECT_EQ(alertTitle(), "请选择职称");
    tapAlertButton("确定");
    choose(become, "titles", 2);
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(top(), page);
    const auto saved = requests("UpdateUserInfo");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].param("UserType"), "200");
    EXPECT_EQ(saved[0].param("Hospital"), "北京协和医院");
    EXPECT_EQ(saved[0].param("MediacalSpeciality"), "1601");
    // Index 2 of the titles goes out as 3, as in the doctor's own profile.
    EXPECT_EQ(saved[0].param("Position"), "3");
    EXPECT_EQ(platform::offMainThread([] { return NewShare::getUserType(); }), 200);
    EXPECT_EQ(page->types, std::vector<int>{2046});
}

// Only the server's refusal settles a save made on leaving: the next back then leaves without the edits.
// A save that decided nothing (lost on the way, an error page, a body outside the reply envelope) keeps
// the edits, and the next back sends them again.
TEST_F(ProfileScreensTest, ARefusedSaveLetsTheNextBackLeaveAndALostOneIsSentAgain) {
    // Each case is one way a save can end without success. sentAgain says whether the edits are
    // still to be saved afterwards, and so how many requests the log must hold: 2 if they are sent
    // again, otherwise 1.
    struct Case {
        const char* name;
        Failure failure;
        const char* dialog;  // empty: the short transport message
        bool sentAgain;
    };
    const std::vector<Case> cases = {
        {"refused", Failure::refuse("医院名称无效"), "医院名称无效", false},
        {"refused without a reason", Failure::body(R"({"resultObj":{"result":false}})"), "保存失败", false},
        {"dropped", Failure::drop(), "", true},
        {"server error", Failure::serverError(), "", true},
        {"not JSON", Failure::nonJson(), "", true},
        {"not the envelope", Failure::body(R"({"obj":{"status":0}})"), "", true},
    };
    // The same rules are run on both kinds of profile. make builds a new screen for each case,
    // wheel is the row that is edited, and param is the name under which its value is sent.
    struct Profile {
        const char* account;
        std::function<std::shared_ptr<platform::ViewController>(std::shared_ptr<HostPage>)> make;
        const char* wheel;
        const char* param;
    };
    const std::vector<Profile> profiles = {
        {"13800000001", [this](const auto& host) { return ProfileScreens::doctorProfile(*context, host, false); },
         "titles", "Position"},
        {"13800000002", [this](const auto& host) { return ProfileScreens::studentProfile(*context, host, false); },
         "record", "Degree"},
    };
    for (const auto& who : profiles) {
        logInAs(who.account);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(who.account) + " " + c.name);
            services.server->clearLog();
            Navigator::of(*context)->push(page, who.make(page), false);
            ASSERT_TRUE(waitIdle());
            auto profile = std::dynamic_pointer_cast<UProfileViewController>(top());
            ASSERT_TRUE(profile);
            services.server->setFailure(paths::kUserNew, "UpdateUserInfo", c.failure);
            // The same index is chosen in each case, also after an earlier case has managed to
            // save it, and Back is still expected to send. Choosing a value counts as an edit even
            // if the row already held it.
            choose(profile, who.wheel, 1);
            const std::string edited = profile->value(who.wheel);
            ASSERT_TRUE(tapBack());
            // The submit button stays selected while a save is under way, so its release is the
            // sign that the answer has been handled.
            ASSERT_TRUE(runUntil([&] { return !findLabelIn<platform::Button>(profile, "提交")->isSelected(); }));
            if (c.sentAgain) {
                // Lost on the way out: the reader is asked, the edits kept.
                ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
                EXPECT_EQ(alertTitle(), UnsavedChanges::kNotSaved);
            } else {
                // A fatal failure inside the helper would end only the helper; this macro makes it
                // end the test as well.
                ASSERT_NO_FATAL_FAILURE(expectSaveFailureShown(c.dialog));
            }
            EXPECT_EQ(top(), profile);
            EXPECT_TRUE(findLabelIn<platform::Button>(profile, "提交")->isEnabled());
            EXPECT_EQ(profile->value(who.wheel), edited);
            // The network is back: a lost save goes again with the same edits and closes the screen; a
            // refused one is not sent again.
            services.server->clearFailures();
            ASSERT_EQ(top(), profile);
            if (c.sentAgain)
                tapAlertButton(UnsavedChanges::kRetry);
            else
                ASSERT_TRUE(tapBack());
            ASSERT_TRUE(waitIdle());
            EXPECT_EQ(top(), page);
            const auto saves = requests("UpdateUserInfo");
            ASSERT_EQ(saves.size(), c.sentAgain ? 2u : 1u);
            // The first and the last request must carry the same value, which shows that the retry
            // sent the edits unchanged. For a refused save both are the same single request.
            EXPECT_EQ(saves.back().param(who.param), saves.front().param(who.param));
        }
    }
}

// With the service down (or no network), back on an edited profile never holds the reader: the edits
// stay on the screen, the question says so, 重试 sends them again, and 放弃修改 leaves without them
// (the profile as it was).
TEST_F(ProfileScreensTest, WithTheServiceDownBackLetsTheReaderLeaveWithoutTheEdits) {
    struct Profile {
        const char* account;
        std::function<std::shared_ptr<platform::ViewController>(std::shared_ptr<HostPage>)> make;
        const char* wheel;
    };
    const std::vector<Profile> profiles = {
        {"13800000001", [this](const auto& host) { return ProfileScreens::doctorProfile(*context, host, false); },
         "titles"},
        {"13800000002", [this](const auto& host) { return ProfileScreens::studentProfile(*context, host, false); },
         "record"},
    };
    // Two failures come from the server and one from the device having no network. said is the
    // part of the question that tells the reader which of the two it was.
    struct Case {
        const char* name;
        std::optional<Failure> failure;  // none: no network
        const char* said;
    };
    const std::vector<Case> cases = {{"dropped", Failure::drop(), UMyViewController::kTransportFailure},
                                     {"server error", Failure::serverError(), UMyViewController::kTransportFailure},
                                     {"offline", std::nullopt, UMyViewController::kOffline}};
    for (const auto& who : profiles) {
        logInAs(who.account);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(who.account) + " " + c.name);
            services.server->clearLog();
            Navigator::of(*context)->push(page, who.make(page), false);
            ASSERT_TRUE(waitIdle());
            auto profile = std::dynamic_pointer_cast<UProfileViewController>(top());
            ASSERT_TRUE(profile);
            const std::string before = profile->value(who.wheel);
            choose(profile, who.wheel, 1);
            const std::string edited = profile->value(who.wheel);
            // Makes sure the choice differs from the loaded value. Otherwise the comparison after
            // reopening could not tell discarded edits from saved ones.
            ASSERT_NE(edited, before);
            if (c.failure)
                services.server->setFailure(paths::kUserNew, "UpdateUserInfo", *c.failure);
            else
                setOnline(false);
            // With a failure set on the server both attempts still reach it and are logged, hence
            // 2; without a network nothing arrives, hence 0. The figure is checked again after
            // leaving, to show that 放弃修改 sends nothing more.
            const std::size_t tries = c.failure ? 2 : 0;
            ASSERT_TRUE(tapBack());
            // Attempt 1 is the save made by Back and attempt 2 the one made by 重试. The retry is
            // tapped only after the first, so the second question is still open when 放弃修改 is
            // tapped below.
            for (std::size_t attempt = 1; attempt <= 2; ++attempt) {
                SCOPED_TRACE(attempt);
                ASSERT_TRUE(runUntil([&] { return topAlert() != nullptr; }));
                EXPECT_EQ(alertTitle(), UnsavedChanges::kNotSaved);
                EXPECT_NE(topAlert()->message().find(c.said), std::string::npos) << topAlert()->message();
                EXPECT_NE(topAlert()->message().find(UnsavedChanges::kKept), std::string::npos);
                EXPECT_EQ(top(), profile);
                EXPECT_EQ(profile->value(who.wheel), edited) << "the edits stay";
                EXPECT_FALSE(isShowing(UMyViewController::kWaiting));
                if (attempt == 1) tapAlertButton(UnsavedChanges::kRetry);
            }
            EXPECT_EQ(requests("UpdateUserInfo").size(), tries);
            tapAlertButton(UnsavedChanges::kDiscard);
            settle();
            EXPECT_EQ(top(), page) << "left without the edits";
            EXPECT_EQ(topAlert(), nullptr);
            EXPECT_EQ(requests("UpdateUserInfo").size(), tries);
            // The server and the network have to work again before the profile is reopened,
            // because its rows come from the service.
            services.server->clearFailures();
            setOnline(true);
            // The profile is as it was.
            Navigator::of(*context)->push(page, who.make(page), false);
            ASSERT_TRUE(waitIdle());
            auto again = std::dynamic_pointer_cast<UProfileViewController>(top());
            ASSERT_TRUE(again);
            EXPECT_EQ(again->value(who.wheel), before);
            // Nothing was touched this time, so Back leaves without a question.
            ASSERT_TRUE(tapBack());
            settle();
            ASSERT_EQ(top(), page);
        }
    }
}

// After a refusal the reader stays on the doctor's form with the submit button enabled. Back then
// goes one screen up, to the student's profile, not to the host page as a successful save does.
TEST_F(ProfileScreensTest, RefusedBecomingADoctorStays) {
    logInAs("13800000002");
    auto profile = open<UChangeStudentViewController>(ProfileScreens::studentProfile(*context, page, false));
    ASSERT_TRUE(profile);
    ASSERT_TRUE(tapText("我已成为医生，修改身份"));
    settle();
    auto become = topAs<UBecomeDoctorViewController>();
    ASSERT_TRUE(become);
    choosePlace(become, "hospital", "协和", "北京协和医院");
    choose(become, "department", 0);
    choose(become, "titles", 0);
    services.server->setFailure(paths::kUserNew, "UpdateUserInfo", Failure::refuse("暂不能修改身份"));
    ASSERT_TRUE(tapText("保存"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(alertTitle(), "暂不能修改身份");
    tapAlertButton("确定");
    EXPECT_EQ(top(), become);
    EXPECT_TRUE(findLabelIn<platform::Button>(become, "提交")->isEnabled());
    ASSERT_EQ(top(), become);
    ASSERT_TRUE(tapBack());
    settle();
    EXPECT_EQ(top(), profile);
}

TEST_F(ProfileScreensTest, ALoadFailureClosesWithoutSavingWhatWasTouched) {
    logInAs("13800000001");
    struct Case {
        const char* name;
        Failure failure;
        const char* dialog;
    };
    for (const Case& c : {Case{"dropped", Failure::drop(), "用户信息加载失败"},
                          Case{"refused", Failure::refuse("用户不存在"), "用户不存在"},
                          Case{"not json", Failure::nonJson(), "用户信息加载失败"}}) {
        SCOPED_TRACE(c.name);
        services.server->setFailure(paths::kUserNew, "getUserInfo", c.failure);
        // Built and pushed by hand, since open() would wait for the load to end. The name has to
        // be touched while the answer is still on its way.
        auto profile = UChangeDoctorViewController::init(*context);
        profile->setDelegate(page);
        Navigator::of(*context)->push(page, profile, false);
        // Called for its effect: it makes sure the view is built, so that there is a field to
        // touch on the next lines.
        profile->view();
        // Touched before the answer is handled.
        profile->fieldView("name")->becomeFirstResponder();
        profile->fieldView("name")->setText("王五");
        // The screen now counts as changed, and Back would save it. Closing after a failed load
        // must not, for the rows that were not loaded would go out with the typed name.
        EXPECT_TRUE(profile->isChange());
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(alertTitle(), c.dialog);
        tapAlertButton("确定");
        EXPECT_EQ(top(), page);
        EXPECT_TRUE(requests("UpdateUserInfo").empty());
        services.server->clearFailures();
    }
}

// The account has a number that is not bound yet, so the binding screen opens with it filled in.
// The test meets the checks on the password and the number first, then a refusal by the service,
// and at last a binding that returns to the profile.
TEST_F(ProfileScreensTest, BindingAPhoneFromTheProfile) {
    logInAs("13800000006");
    auto profile = open<UChangeDoctorViewController>(ProfileScreens::doctorProfile(*context, page, false));
    ASSERT_TRUE(profile);
    EXPECT_EQ(button(findLabelIn<platform::Button>(profile, "绑定手机")), "待绑定");
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(profile, "绑定手机")));
    settle();
    auto bind = topAs<UBingTelViewController>();
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->value("mobile"), "13800000006");
    // The password is checked before the code.
    ASSERT_TRUE(retype(bind->fieldView("password"), "abc12"));
    ASSERT_TRUE(tapText("绑定"));
    EXPECT_EQ(alertTitle(), "密码应为6-32位的字母或数字");
    tapAlertButton("确定");
    // Twelve digits where eleven are needed. Asking for a code checks the number first, and the
    // alert stands in place of a sent code.
    ASSERT_TRUE(retype(bind->fieldView("mobile"), "138000000061"));
    ASSERT_TRUE(tapButton(bind->codeButton()));
    EXPECT_EQ(alertTitle(), "请输入 11 位手机号");
    tapAlertButton("确定");
    ASSERT_TRUE(retype(bind->fieldView("mobile"), "13800000006"));
    ASSERT_TRUE(tapButton(bind->codeButton()));
    // Disabled from the tap on, before the answer is there, so that a second tap cannot ask for
    // another code meanwhile.
    EXPECT_FALSE(bind->codeButton()->isEnabled());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(alertTitle(), "验证码已发送");
    tapAlertButton("确定");
    // The number is locked once a code has gone out to it, so that it cannot be swapped for
    // another before the binding.
    EXPECT_FALSE(bind->fieldView("mobile")->isEnabled());
    const std::string code = lastCode("13800000006");
    // Also needed for the search of the log below, where an empty code would match any line.
    ASSERT_EQ(code.size(), 6u);
    // The service refuses this password and the screen stays. The same code is then sent again
    // with the right password and accepted, so the refusal has not used it up.
    ASSERT_TRUE(retype(bind->fieldView("password"), "wrong99"));
    ASSERT_TRUE(retype(bind->fieldView("code"), code));
    ASSERT_TRUE(tapText("绑定"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(alertTitle(), "密码错误");
    tapAlertButton("确定");
    EXPECT_EQ(top(), bind);
    ASSERT_TRUE(retype(bind->fieldView("password"), UserAccounts::kPassword));
    ASSERT_TRUE(tapText("绑定"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(alertTitle(), "手机号绑定成功");
    tapAlertButton("确定");
    EXPECT_EQ(top(), profile);
    // Long enough for the code button's countdown of a minute to run out, so that the log searched
    // next also covers its end.
    advance(61);
    expectNoSecretsLogged({code, UserAccounts::kPassword, "wrong99"});
    // A new opening shows the number as bound; "修 改" starts the binding empty.
    ASSERT_EQ(top(), profile);
    ASSERT_TRUE(tapBack());
    settle();
    auto again = open<UChangeDoctorViewController>(ProfileScreens::doctorProfile(*context, page, false));
    ASSERT_TRUE(again);
    EXPECT_EQ(button(findLabelIn<platform::Button>(again, "绑定手机")), "修 改");
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(again, "绑定手机")));
    settle();
    ASSERT_TRUE(topAs<UBingTelViewController>());
    EXPECT_EQ(topAs<UBingTelViewController>()->value("mobile"), "");
}

// Two accounts arrive at the same binding screen from the log-in. The first may put it off: 跳过
// closes the flow without a TieMobile2 request. The second has neither that button nor one in the
// left of the bar, and has to bind.
TEST_F(ProfileScreensTest, BindingAPhoneRightAfterALogIn) {
    struct Case {
        const char* account;
        const char* mobile;
        bool needBack;
    };
    for (const Case& c :
         {Case{"doctor06@example.com", "13800000006", true}, Case{"mail07@example.com", "13800000007", false}}) {
        SCOPED_TRACE(c.account);
        platform::offMainThread([] { NewShare::getLogoutSessionKey(); });
        ASSERT_TRUE(LoginFlows::presentLogin(page, page));
        advance(1);
        auto login = topAs<ULoginViewController>();
        ASSERT_TRUE(login);
        retype(login->fieldView("account"), c.account);
        typeText(login->fieldView("password"), UserAccounts::kPassword);
        tapButton(findLabelIn<platform::Button>(login, "提交"));
        ASSERT_TRUE(waitIdle());
        auto bind = topAs<UBingTelForAcViewController>();
        ASSERT_TRUE(bind) << (top() ? top()->className() : "none") << " " << alertTitle();
        // This screen has no password field, and yet the request checked below carries
        // UserPassword: it is the one typed at the log-in just before.
        EXPECT_FALSE(bind->fieldView("password"));
        EXPECT_EQ(bind->value("mobile"), c.mobile);
        EXPECT_FALSE(bind->fieldView("mobile")->isUserInteractionEnabled());
        EXPECT_EQ(findLabelIn<platform::Button>(bind, "跳过")->isHidden(), !c.needBack);
        EXPECT_EQ(bind->navigationItem()->leftBarButtonItems().empty(), !c.needBack);
        if (c.needBack) {
            ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(bind, "跳过")));
            advance(1);
            EXPECT_EQ(nav->presentedViewController(), nullptr);
            EXPECT_TRUE(requests("TieMobile2").empty());
            continue;
        }
        ASSERT_TRUE(tapButton(bind->codeButton()));
        ASSERT_TRUE(waitIdle());
        // Unlike the binding opened from the profile, this one does not confirm the sent code with
        // an alert.
        EXPECT_FALSE(topAlert());
        ASSERT_TRUE(retype(bind->fieldView("code"), lastCode(c.mobile)));
        ASSERT_TRUE(tapText("绑定"));
        ASSERT_TRUE(waitIdle());
        advance(1);
        EXPECT_EQ(nav->presentedViewController(), nullptr);
        const auto tied = requests("TieMobile2");
        ASSERT_EQ(tied.size(), 1u);
        EXPECT_EQ(tied[0].param("UserPassword"), UserAccounts::kPassword);
        EXPECT_EQ(tied[0].param("Mobile"), c.mobile);
        advance(61);
    }
}

TEST_F(ProfileScreensTest, BindingAnEmailAddressWithCompletion) {
    logInAs("13800000002");
    auto profile = open<UChangeStudentViewController>(ProfileScreens::studentProfile(*context, page, false));
    ASSERT_TRUE(profile);
    ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(profile, "绑定邮箱")));
    settle();
    auto bind = topAs<UBingEmailViewController>();
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->value("email"), "student02@example.com");
    // Kept for the whole test, as the same list is shown, hidden and refilled with each change of
    // the text.
    auto list = findLabelIn<QDVDropDownEmailList>(bind, "邮箱候选");
    struct Typed {
        const char* text;
        bool hidden;
        std::size_t rows;
    };
    // Text without an @, or ending in it, offers all the endings in typeArray. "li@16" narrows
    // them to one, "li@zz" matches none and hides the list, and so does an empty field. The rows
    // are counted only while the list is shown, so the 0 of the hidden cases is not compared.
    for (const Typed& t : {Typed{"li@", false, list->typeArray().size()}, Typed{"li", false, list->typeArray().size()},
                           Typed{"li@16", false, 1}, Typed{"li@zz", true, 0}, Typed{"", true, 0}}) {
        ASSERT_TRUE(retype(bind->fieldView("email"), t.text));
        EXPECT_EQ(list->isHidden(), t.hidden) << t.text;
        if (!t.hidden) {
            EXPECT_EQ(list->rowTexts().size(), t.rows) << t.text;
        }
    }
    ASSERT_TRUE(retype(bind->fieldView("email"), "li@"));
    ASSERT_TRUE(tapText("li@qq.com"));
    EXPECT_EQ(bind->value("email"), "li@qq.com");
    EXPECT_TRUE(list->isHidden());

    struct Check {
        const char* email;
        const char* password;
        const char* dialog;
    };
    // Each case has just one bad field, so the dialog can only be about that one. Here "abc_123"
    // fails for its underscore and "abc12" for its length of 5. None of the cases may reach the
    // service, as the request count after the loop shows.
    for (const Check& c : {Check{"", "abc123", "请输入邮箱"}, Check{"li.qq.com", "abc123", "邮箱格式不正确"},
                           Check{"li@qq.com", "abc12", "密码应为6-32位的字母或数字"},
                           Check{"li@qq.com", "abc_123", "密码应为6-32位的字母或数字"}}) {
        ASSERT_TRUE(retype(bind->fieldView("email"), c.email));
        ASSERT_TRUE(retype(bind->fieldView("password"), c.password));
        ASSERT_TRUE(tapText("绑定"));
        EXPECT_EQ(alertTitle(), c.dialog) << c.email << " " << c.password;
        tapAlertButton("确定");
    }
    EXPECT_TRUE(requests("TieEmail2").empty());
    ASSERT_TRUE(retype(bind->fieldView("password"), "wrong99"));
    ASSERT_TRUE(tapText("绑定"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(alertTitle(), "密码错误");
    tapAlertButton("确定");
    // A plus sign is read as a blank in a form-encoded body unless it is escaped. The address
    // found in the request below must still have it.
    ASSERT_TRUE(retype(bind->fieldView("email"), "li+1@qq.com"));
    ASSERT_TRUE(retype(bind->fieldView("password"), UserAccounts::kPassword));
    ASSERT_TRUE(tapText("绑定"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(alertTitle(), "邮箱绑定成功");
    tapAlertButton("确定");
    // The screen stays with the fields as typed.
    EXPECT_EQ(top(), bind);
    EXPECT_EQ(bind->value("email"), "li+1@qq.com");
    EXPECT_EQ(requests("TieEmail2").back().param("Email"), "li+1@qq.com");
    ASSERT_EQ(top(), bind);
    ASSERT_TRUE(tapBack());
    settle();
    EXPECT_EQ(top(), profile);
}

// A host presents each wrapper as a flow of its own: its screen opens on top, told it is presented, and
// the reader's way out of it (the back button, or the password changed) closes the whole flow.
TEST_F(ProfileScreensTest, WrappersPresentTheProfilesAsFlowsOfTheirOwn) {
    registerRegistrationScreens(*context);  // the password screen is one of them
    // Holds what differs between the flows: isRoot recognises the screen a flow must open with,
    // and finish is the reader's way out of it. The loop below can then treat all of them alike.
    struct Case {
        const char* name;
        const char* account;
        std::function<std::shared_ptr<platform::ViewController>()> wrapper;
        std::function<bool(const std::shared_ptr<platform::ViewController>&)> isRoot;
        std::function<void(const std::shared_ptr<platform::ViewController>&)> finish;
    };
    // Shared by the flows that are left with the back button. The second after the tap lets the
    // flow finish closing before the loop checks that it is gone.
    const auto back = [this](const std::shared_ptr<platform::ViewController>&) {
        ASSERT_TRUE(tapBack());
        advance(1);
    };
    const Case cases[] = {
        {"doctor's profile", "13800000001",
         [this] { return ProfileScreens::PChangeDoctorViewController(*context, page); },
         [](const auto& screen) { return std::dynamic_pointer_cast<UChangeDoctorViewController>(screen) != nullptr; },
         back},
        {"student's profile", "13800000002",
         [this] { return ProfileScreens::PChangeStudentViewController(*context, page); },
         [](const auto& screen) { return std::dynamic_pointer_cast<UChangeStudentViewController>(screen) != nullptr; },
         back},
        {"identity", "13800000003", [this] { return ProfileScreens::PSelectIdentityViewController(*context, page); },
         [](const auto& screen) {
             auto identity = std::dynamic_pointer_cast<USelectIdentityViewController>(screen);
             // The type alone is not enough here: the identity screen also has to be told to show
             // its back button, as the flow is left through it.
             return identity && identity->isNeedBack();
         },
         back},
        {"password", "13800000006", [this] { return ProfileScreens::PChangePasswordViewController(*context); },
         [](const auto& screen) { return std::dynamic_pointer_cast<UChangePasswordViewController>(screen) != nullptr; },
         [this](const std::shared_ptr<platform::ViewController>& screen) {
             // isRoot has already been asserted for this screen, so the cast cannot give null. A
             // changed password brings no alert; the closing of the flow is the only sign of
             // success.
             auto form = std::dynamic_pointer_cast<UChangePasswordViewController>(screen);
             ASSERT_TRUE(retype(form->fieldView("oldPassword"), UserAccounts::kPassword));
             ASSERT_TRUE(retype(form->fieldView("NewPassword"), "changed1"));
             ASSERT_TRUE(tapButton(findLabelIn<platform::Button>(form, "提交")));
             ASSERT_TRUE(waitIdle());
             EXPECT_FALSE(topAlert());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logInAs(c.account);
        Navigator::of(*context)->present(page, c.wrapper(), false);
        ASSERT_TRUE(waitIdle());
        const auto screen = top();
        ASSERT_TRUE(c.isRoot(screen)) << screen->className();
        // The presented flag belongs to the base class these screens share, so one cast serves all
        // the cases.
        auto mine = std::dynamic_pointer_cast<UMyViewController>(screen);
        ASSERT_TRUE(mine);
        EXPECT_TRUE(mine->isPresent());
        EXPECT_TRUE(isShowing(screen->title()));
        c.finish(screen);
        EXPECT_EQ(nav->presentedViewController(), nullptr) << "the flow is closed";
    }
}

}  // namespace
