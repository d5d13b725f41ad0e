// A small screen flow driven end to end: a list in a navigation controller, a pushed detail screen
// with a text field and an alert.
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/DriverTest.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

using namespace platform;

namespace {

// Acts as the delegate of its own text field and of the alert it shows. The indexes of the tapped
// alert buttons collect in clicked, where the test reads them.
class DetailScreen : public ViewController, public TextFieldDelegate, public AlertViewDelegate {
public:
    // The constructor is private, so an instance can only come from here, already owned by a
    // shared_ptr. shared_from_this() in viewDidLoad() and submitTapped() relies on that.
    static std::shared_ptr<DetailScreen> make(const std::string& article) {
        auto s = std::shared_ptr<DetailScreen>(new DetailScreen());
        s->setTitle(article);
        return s;
    }
    std::shared_ptr<TextField> field;
    std::vector<int> clicked;

    void viewDidLoad() override {
        auto self = std::static_pointer_cast<DetailScreen>(shared_from_this());
        field = TextField::create({20, 100, 280, 31});
        field->setPlaceholder("页码");
        field->setDelegate(self);
        view()->addSubview(field);
        auto submit = Button::create({20, 150, 280, 44});
        submit->setTitle("提交", StateNormal);
        // The lambda captures a plain this instead of self, so the closure itself does not keep
        // the screen alive.
        submit->addHandler(
            self, [this](Control&) { submitTapped(); }, TouchUpInside);
        view()->addSubview(submit);
        auto web = Button::create({20, 210, 280, 44});
        web->setTitle("原文链接", StateNormal);
        web->addTarget(nullptr, "openOriginal:", TouchUpInside);  // up the chain to this screen
        view()->addSubview(web);
        // The name has to match the one given to the button's addTarget, colon included, or the
        // tap finds no handler on this screen.
        setActionHandler("openOriginal:", [](const std::shared_ptr<Responder>&) {
            Application::shared().openURL("http://127.0.0.1/article/1.html");
        });
    }
    // Page numbers only, at most three digits.
    bool shouldChangeCharactersInRange(TextField& f, TextRange range, const std::string& s) override {
        // One character that is not a digit refuses the whole replacement, not just that
        // character. An empty s, as in a deletion, passes straight through the loop.
        for (char c : s)
            if (c < '0' || c > '9') return false;
        // This is the length after the edit: what is there, less what is replaced, plus what comes
        // in. With "123", replacing one digit by another gives 3 - 1 + 1 = 3 and is allowed;
        // adding a digit to the end gives 4 and is refused. Digits take one byte each, so size()
        // counts them correctly.
        return f.text().size() - range.length + s.size() <= 3;
    }
    // The message is built from the field's text at the moment of the tap, so "123" gives "第123页".
    // An empty field is not held back and still brings up the alert.
    void submitTapped() {
        auto self = std::static_pointer_cast<DetailScreen>(shared_from_this());
        auto alert = AlertView::create("提交成功", "第" + field->text() + "页", self, "取消", {"确定"});
        alert->show();
    }
    void clickedButtonAtIndex(AlertView&, int index) override {
        clicked.push_back(index);
        // Index 0 is the cancel button, so 1 is "确定", the first of the other titles. Cancelling is
        // recorded too but leaves the screen where it is.
        if (index == 1) navigationController()->popViewController(true);
    }

private:
    DetailScreen() = default;
};

class ListScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
public:
    static std::shared_ptr<ListScreen> make() {
        auto s = std::shared_ptr<ListScreen>(new ListScreen());
        s->setTitle("文章");
        return s;
    }
    // The row texts double as the titles of the pushed screens, and the test walks this list to
    // check that each row is showing.
    std::vector<std::string> rows{"心衰指南", "房颤进展", "卒中预防"};
    std::shared_ptr<TableView> table;

    void viewDidLoad() override {
        auto self = std::static_pointer_cast<ListScreen>(shared_from_this());
        table = TableView::initWithFrame(view()->bounds());
        table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        table->setDataSource(self);
        table->setDelegate(self);
        view()->addSubview(table);
    }
    // The section is ignored: the count is the same for whichever one is asked about.
    long tableViewNumberOfRowsInSection(TableView&, long) override { return long(rows.size()); }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& t, const IndexPath& p) override {
        auto cell = t.dequeueReusableCell("row");
        // A new cell gets the same identifier that is asked for above, so it can be found for
        // reuse later.
        if (!cell) cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, "row");
        // Set on both paths, because a reused cell still carries the text of the row it showed
        // before.
        cell->textLabel()->setText(rows[std::size_t(p.row)]);
        return cell;
    }
    void tableViewDidSelectRowAtIndexPath(TableView& t, const IndexPath& p) override {
        // Clears the selection before leaving, so the row is not still highlighted when the user
        // comes back to the list.
        t.deselectRowAtIndexPath(p, true);
        navigationController()->pushViewController(DetailScreen::make(rows[std::size_t(p.row)]), true);
    }

private:
    ListScreen() = default;
};

// Adds nothing to DriverTest; it gives the flow its own suite name.
class SampleFlowTest : public DriverTest {};

}  // namespace

TEST_F(SampleFlowTest, ListToDetailTypeSubmitAndBack) {
    auto list = ListScreen::make();
    auto nav = NavigationController::initWithRootViewController(list);
    show(nav);

    std::string dump = dumpScreen();
    EXPECT_NE(dump.find("NavigationBar (0,0,320,64)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("'文章'"), std::string::npos) << dump;
    // The table starts where the 64 point bar ends and reaches down to 64 + 504 = 568.
    EXPECT_NE(dump.find("TableView (0,64,320,504)"), std::string::npos) << dump;
    for (auto& row : list->rows) EXPECT_TRUE(isShowing(row)) << row;

    // Choose a row: the detail screen slides in when the clock passes the push.
    ASSERT_TRUE(tapText("房颤进展"));
    // The push changes the top controller at once, before the animation has run, so the screen can
    // be fetched here while it is still appearing.
    auto detail = std::dynamic_pointer_cast<DetailScreen>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->appearanceState(), AppearanceState::Appearing);
    // Appearing turns into Appeared only when the clock moves, and half a second is enough to get
    // past the transition.
    advance(0.5);
    EXPECT_EQ(detail->appearanceState(), AppearanceState::Appeared);
    EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "房颤进展");
    EXPECT_FALSE(isShowing("心衰指南")) << "the list has left the screen";
    EXPECT_TRUE(isShowing("页码"));

    // Type: the field's delegate keeps digits only, three at most.
    typeText(detail->field, "12a34");
    // The characters are offered one by one: 1 and 2 go in, a is refused, 3 brings the length to
    // three, and 4 would make it four. Offered as one string, the a would have refused everything.
    EXPECT_EQ(detail->field->text(), "123");

    // Submit shows an alert over everything; its buttons come in order, cancel first.
    ASSERT_TRUE(tapText("提交"));
    auto alert = topAlert();
    // Stops the test here when no alert is up, since the lines below dereference it.
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提交成功");
    EXPECT_EQ(alert->message(), "第123页");
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
    EXPECT_NE(dumpScreen().find("'第123页'"), std::string::npos);
    // While the alert shows, the screen behind does not take taps.
    tapText("原文链接");
    // The result of the tap is left unchecked; what counts is that the "openOriginal:" handler did
    // not run, as it would have added an address.
    EXPECT_TRUE(openedURLs().empty());
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_EQ(topAlert(), nullptr);
    // Cancel pushed a 0 and did not pop, so the detail screen is still there for the next taps.
    EXPECT_EQ(detail->clicked, (std::vector<int>{0}));

    // An action sent up the responder chain reaches the screen, which opens the page outside.
    ASSERT_TRUE(tapText("原文链接"));
    EXPECT_EQ(openedURLs(), (std::vector<std::string>{"http://127.0.0.1/article/1.html"}));

    // Confirming pops back to the list.
    tapText("提交");
    ASSERT_TRUE(tapAlertButton("确定"));
    advance(0.5);
    // The test's own pointer keeps the detail screen alive after the pop, so its record can still
    // be read. The 0 is from the earlier cancel, the 1 from this confirmation.
    EXPECT_EQ(detail->clicked, (std::vector<int>{0, 1}));
    // Compares pointers: the same list object has to come back, not a new one with equal contents.
    EXPECT_EQ(nav->topViewController(), list);
    EXPECT_TRUE(isShowing("心衰指南"));
    EXPECT_EQ(window()->firstResponder(), nullptr) << "leaving the screen ended the editing";

    // And the back button does the same from a second visit.
    tapText("卒中预防");
    advance(0.5);
    ASSERT_TRUE(nav->navigationBar()->backButton());
    // The back button carries the title of the screen it returns to.
    EXPECT_EQ(nav->navigationBar()->backButton()->currentTitle(), "文章");
    tap(nav->navigationBar()->backButton());
    advance(0.5);
    // Only the root list is left on the stack.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}
