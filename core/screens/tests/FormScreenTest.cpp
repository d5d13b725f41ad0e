// A form on the kit: typing with next-field chaining, the keyboard's room, a picker field, the
// validators' messages, sending with the waiting overlay and swapping sets of fields.
#include "account/QDVUserInitDataObject.h"
#include "core/screens/FormScreen.h"
#include "core/screens/testing/ScreenTest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerBar.h"
#include "platform/ui/ShortMessageSlot.h"

using namespace platform;
using namespace paperlark;

namespace {

class SampleForm : public FormScreen {
public:
    PAPERLARK_SCREEN(SampleForm)
    static std::shared_ptr<SampleForm> init(AppContext& context) {
        auto form = make<SampleForm>(context);
        form->setTitle("完善资料");
        form->setSendingText("正在提交...");
        form->setFields({
            {.key = "name",
             .label = "姓名",
             .placeholder = "请输入姓名",
             .validate = FormField::required("请输入姓名")},
            {.key = "password",
             .label = "密码",
             .placeholder = "6-16位",
             .secure = true,
             .validate = [](const std::string& text) -> std::optional<std::string> {
                 if (text.size() < 6) return "密码至少6位";
                 return std::nullopt;
             }},
            {.key = "title",
             .label = "职称",
             .placeholder = "请选择",
             .validate = FormField::required("请选择职称"),
             .choices =
                 [] {
                     return std::vector<std::string>{"主任医师", "副主任医师", "主治医师"};
                 }},
        });
        return form;
    }
    void submit(const Json& values) override { sent.push_back(values); }
    std::vector<Json> sent;

protected:
    explicit SampleForm(AppContext& context) : FormScreen(context) {}
};

class FormScreenTest : public paperlark::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        form = SampleForm::init(*context);
        showInNavigation(form);
        advance(1);
    }
    std::shared_ptr<SampleForm> form;
};

// A click away from the open wheel (on the form above it) puts it away as 取消 does: the field keeps
// what it had.
TEST_F(FormScreenTest, AClickAwayFromAnOpenWheelPutsItAway) {
    tap(form->fieldView("title"));
    ASSERT_TRUE(form->picker() && form->picker()->superview());
    wheel(form->picker(), -1);
    const Rect wheel = form->picker()->convertRectToView(form->picker()->bounds(), nullptr);
    tapAt({wheel.x() + wheel.width() / 2, wheel.y() - PickerBar::kHeight - 30});
    EXPECT_FALSE(form->picker()->superview());
    EXPECT_FALSE(isShowing("完成"));
    EXPECT_EQ(form->value("title"), "");
}

TEST_F(FormScreenTest, TypingMovesOnAndSendingChecksEveryField) {
    EXPECT_SCREEN_GOLDEN("form");
    auto name = form->fieldView("name");
    auto password = form->fieldView("password");
    ASSERT_TRUE(typeText(name, "张三"));
    EXPECT_FLOAT_EQ(form->table()->contentInset().bottom, FormScreen::kKeyboardHeight);
    name->pressReturn();
    EXPECT_TRUE(password->isFirstResponder());
    ASSERT_TRUE(typeText(password, "12345"));
    password->pressReturn();  // the last typed field sends
    settle();
    EXPECT_TRUE(isShowing("密码至少6位"));
    EXPECT_TRUE(password->isFirstResponder());
    EXPECT_TRUE(form->sent.empty());
    // The message stays while it is read (a second and a half at least), then goes.
    advance(1.45);
    EXPECT_TRUE(isShowing("密码至少6位"));
    advance(ShortMessageSlot::readingSeconds("密码至少6位") - 1.4);
    EXPECT_FALSE(isShowing("密码至少6位"));

    ASSERT_TRUE(typeText(password, "6"));
    ASSERT_TRUE(pressKey(HostKey::Return));  // the wheel field is passed over: the password sends
    settle();
    EXPECT_TRUE(isShowing("请选择职称"));
    EXPECT_TRUE(form->sent.empty());
    advance(ShortMessageSlot::readingSeconds("请选择职称") + 0.1);

    // The picker field shows a wheel under its bar instead of the keyboard; turning the wheel writes
    // nothing, 取消 keeps the field as it was.
    tap(form->fieldView("title"));
    ASSERT_TRUE(form->picker() && form->picker()->superview());
    EXPECT_TRUE(isShowing("取消"));
    EXPECT_TRUE(isShowing("完成"));
    wheel(form->picker(), -1);
    EXPECT_EQ(form->picker()->dumpText(), "副主任医师");
    EXPECT_EQ(form->value("title"), "");
    ASSERT_TRUE(tapText("取消"));
    EXPECT_FALSE(form->picker()->superview());
    EXPECT_EQ(form->value("title"), "");

    // Again: a drag turns the wheel a row, a click on the row below the band another; 完成 takes it.
    tap(form->fieldView("title"));
    Point band = form->picker()->convertPointToView(form->picker()->bounds().center(), nullptr);
    dragAt(band, 44);
    tapAt({band.x, band.y + 44});
    EXPECT_EQ(form->picker()->dumpText(), "主治医师");
    EXPECT_EQ(form->value("title"), "");
    EXPECT_SCREEN_GOLDEN("form-picker");
    ASSERT_TRUE(tapText("完成"));
    EXPECT_FALSE(form->picker()->superview());
    EXPECT_EQ(form->value("title"), "主治医师");

    // Opened on a chosen value, the wheel starts there; Escape leaves it unchanged.
    tap(form->fieldView("title"));
    EXPECT_EQ(form->picker()->dumpText(), "主治医师");
    wheel(form->picker(), 2);
    EXPECT_TRUE(pressKey(HostKey::Escape));
    EXPECT_FALSE(form->picker()->superview());
    EXPECT_EQ(form->value("title"), "主治医师");

    tap(password);
    ASSERT_TRUE(pressKey(HostKey::Return));
    settle();
    EXPECT_TRUE(isShowing("正在提交..."));
    EXPECT_FALSE(form->picker()->superview());
    EXPECT_FLOAT_EQ(form->table()->contentInset().bottom, 0);
    ASSERT_EQ(form->sent.size(), 1u);
    EXPECT_EQ(form->sent[0], (Json{{"name", "张三"}, {"password", "123456"}, {"title", "主治医师"}}));
    form->sendFinished("提交成功");
    settle();
    EXPECT_FALSE(isShowing("正在提交..."));
    EXPECT_TRUE(isShowing("提交成功"));
}

// A form whose checks show both ways, one of them looking at another field, run in an order of their
// own; its button checks the fields its own way before it sends.
class CheckedForm : public FormScreen {
public:
    PAPERLARK_SCREEN(CheckedForm)
    static std::shared_ptr<CheckedForm> init(AppContext& context) { return make<CheckedForm>(context); }
    void viewDidLoad() override {
        auto digits = [](std::string_view text) { return text.find_first_not_of("0123456789") == text.npos; };
        auto differs = [this](const std::string& text) -> std::optional<FormProblem> {
            if (text == value("code")) return FormProblem::dialog("两项不能相同");
            return std::nullopt;
        };
        setFields(
            {{.key = "code", .label = "编号", .validate = FormField::filled("请输入编号", digits, "编号应为数字")},
             {.key = "other",
              .label = "备用",
              .validate =
                  FormField::firstOf({FormField::accepted(FormField::notEmptyNor("无"), "请输入备用"), differs})}});
        setMessageSeconds(1.5);
        FormScreen::viewDidLoad();
        auto button = platform::Button::buttonWithType(platform::ButtonType::RoundedRect);
        button->setTitle("检查", platform::StateNormal);
        button->setFrame({15, 200, 100, 40});
        addAction(*button, &CheckedForm::checkAction);
        view()->addSubview(button);
    }
    void checkAction() {
        if (checkFields({"other", "code"})) submit(values());
    }
    void submit(const Json& values) override { sent.push_back(values); }
    std::vector<Json> sent;

protected:
    explicit CheckedForm(AppContext& context) : FormScreen(context) {}
};

class FormChecksTest : public paperlark::testing::ScreenTest {};

TEST_F(FormChecksTest, ProblemsShowAsShortTextsOrDialogsInTheOrderAsked) {
    auto form = CheckedForm::init(*context);
    showInNavigation(form);
    advance(1);
    struct Case {
        const char* code;
        const char* other;
        const char* shortText;  // or null
        const char* dialog;     // or null
        const char* focused;    // the field holding the keyboard after the tap
    };
    const Case cases[] = {
        {"", "无", nullptr, "请输入备用", "other"},     // the order asked: the second field first
        {"", "7", "请输入编号", nullptr, "code"},       // an empty field takes the keyboard
        {"1a", "7", nullptr, "编号应为数字", "other"},  // a refused text is a dialog; the fields stay
        {"7", "7", nullptr, "两项不能相同", "other"},   // a check reading another field
        {"7", "8", nullptr, nullptr, "other"},          // all pass
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.other);
        for (const char* key : {"code", "other"}) {
            ASSERT_TRUE(typeText(form->fieldView(key), ""));
            pressShortcut('a');
            pressKey(HostKey::Backspace);
        }
        ASSERT_TRUE(typeText(form->fieldView("code"), c.code));
        ASSERT_TRUE(typeText(form->fieldView("other"), c.other));
        ASSERT_TRUE(tapText("检查"));
        settle();
        EXPECT_EQ(topAlert() ? topAlert()->title() : "", c.dialog ? c.dialog : "");
        if (c.shortText) {
            EXPECT_TRUE(isShowing(c.shortText));
        }
        for (const char* key : {"code", "other"})
            EXPECT_EQ(form->fieldView(key)->isFirstResponder(), std::string(key) == c.focused) << key;
        if (c.dialog) {
            ASSERT_TRUE(tapAlertButton("确定"));
        }
        if (c.shortText) {
            advance(1);  // the message seconds asked for, not the usual 0.8
            EXPECT_TRUE(isShowing(c.shortText));
            advance(1);
            EXPECT_FALSE(isShowing(c.shortText));
        }
        EXPECT_EQ(form->sent.size(), c.dialog || c.shortText ? 0u : 1u);
    }
    EXPECT_EQ(form->sent.at(0), (Json{{"code", "7"}, {"other", "8"}}));
}

// A form switching between two sets of fields by a button, as a form with two ways of doing one thing.
class SwappingForm : public FormScreen {
public:
    PAPERLARK_SCREEN(SwappingForm)
    static std::shared_ptr<SwappingForm> init(AppContext& context) { return make<SwappingForm>(context); }
    void viewDidLoad() override {
        setFields(firstSet());
        FormScreen::viewDidLoad();
        auto button = platform::Button::buttonWithType(platform::ButtonType::RoundedRect);
        button->setTitle("换一组", platform::StateNormal);
        button->setFrame({15, 200, 100, 40});
        addAction(*button, &SwappingForm::swapAction);
        view()->addSubview(button);
    }
    void swapAction() {
        showsFirst_ = !showsFirst_;
        swapFields(showsFirst_ ? firstSet() : secondSet());
    }
    void submit(const Json&) override {}

protected:
    explicit SwappingForm(AppContext& context) : FormScreen(context) {}

private:
    static std::vector<FormField> firstSet() {
        return {{.key = "phone", .label = "手机"}, {.key = "note", .label = "备注"}};
    }
    static std::vector<FormField> secondSet() {
        return {{.key = "mail", .label = "邮箱", .text = "li@"}, {.key = "note", .label = "备注"}};
    }
    bool showsFirst_ = true;
};

TEST_F(FormChecksTest, SwappedFieldsComeBackWithWhatWasTypedInThem) {
    auto form = SwappingForm::init(*context);
    showInNavigation(form);
    advance(1);
    ASSERT_TRUE(typeText(form->fieldView("phone"), "138"));
    ASSERT_TRUE(typeText(form->fieldView("note"), "午后"));
    ASSERT_TRUE(tapText("换一组"));
    settle();
    EXPECT_TRUE(isShowing("邮箱"));
    EXPECT_FALSE(isShowing("手机"));
    EXPECT_EQ(form->fieldView("phone"), nullptr);
    EXPECT_EQ(form->value("mail"), "li@");   // a field not shown before starts with its own text
    EXPECT_EQ(form->value("note"), "午后");  // a key both sets have keeps its text
    ASSERT_TRUE(typeText(form->fieldView("mail"), "qq.com"));
    ASSERT_TRUE(typeText(form->fieldView("note"), "见"));
    ASSERT_TRUE(tapText("换一组"));
    settle();
    EXPECT_TRUE(isShowing("手机"));
    EXPECT_EQ(form->values(), (Json{{"phone", "138"}, {"note", "午后见"}}));
    ASSERT_TRUE(tapText("换一组"));
    settle();
    EXPECT_EQ(form->values(), (Json{{"mail", "li@qq.com"}, {"note", "午后见"}}));
}

TEST(FormChoicesTest, ReferenceRowsGiveTheirNamesInOrder) {
    std::vector<std::shared_ptr<QDVUserInitDataObject>> nodes{QDVUserInitDataObject::init(2, "内科"), nullptr,
                                                              QDVUserInitDataObject::init(1, "外科")};
    EXPECT_EQ(choicesOf(nodes), (std::vector<std::string>{"内科", "外科"}));
}

}  // namespace
