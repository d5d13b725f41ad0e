// A form on the kit: typing with next-field chaining, the keyboard's room, a picker field, the
// validators' messages and sending with the waiting overlay.
#include "core/screens/FormScreen.h"
#include "core/screens/testing/ScreenTest.h"
#include "account/QDVUserInitDataObject.h"

using namespace platform;
using namespace paperlark;

namespace {

class SampleForm : public FormScreen {
public:
    PAPERLARK_SCREEN(SampleForm)
    static std::shared_ptr<SampleForm> init() {
        auto form = make<SampleForm>();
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
    SampleForm() = default;
};

class FormScreenTest : public paperlark::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        form = SampleForm::init();
        showInNavigation(form);
        advance(1);
    }
    std::shared_ptr<SampleForm> form;
};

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
    advance(1);
    EXPECT_FALSE(isShowing("密码至少6位"));

    ASSERT_TRUE(typeText(password, "6"));
    ASSERT_TRUE(form->send() == false);
    settle();
    EXPECT_TRUE(isShowing("请选择职称"));
    advance(1);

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

    ASSERT_TRUE(form->send());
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

TEST(FormChoicesTest, ReferenceRowsGiveTheirNamesInOrder) {
    std::vector<std::shared_ptr<QDVUserInitDataObject>> nodes{QDVUserInitDataObject::init(2, "内科"), nullptr,
                                                              QDVUserInitDataObject::init(1, "外科")};
    EXPECT_EQ(choicesOf(nodes), (std::vector<std::string>{"内科", "外科"}));
}

}  // namespace
