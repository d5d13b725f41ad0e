/*
 * Drives two small views, a control of two halves and a drop-down list of e-mail addresses, placed
 * straight in the test window with no screen around them. One Recorder is the delegate of both and
 * gathers what the taps report, which the tests compare with the views' own state. The list is fed
 * in steps: the text before and after the @ is set first, and show() then works out the rows from
 * both.
 */
#include "platform/testing/DriverTest.h"
#include "platform/ui/TableView.h"
#include "usercenter/MyTheSegmentControl.h"
#include "usercenter/QDVDropDownEmailList.h"

using namespace paperlark;
using namespace platform;

namespace {

struct Recorder : MyTheSegmentControlDelegate, QDVDropDownEmailListDelegate {
    std::vector<long> segments;
    std::vector<std::string> emails;
    void selectedSegmentAtIndex(long index) override { segments.push_back(index); }
    void selectEmailAction(const std::string& email) override { emails.push_back(email); }
};

class SmallViewsTest : public DriverTest {
protected:
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(SmallViewsTest, SegmentControlPreselectsTheSecondHalfAndReportsEveryTap) {
    auto control =
        MyTheSegmentControl::initWithFrame({10, 100, 300, 40}, recorder, "a.png", "b.png", "c.png", "d.png", true);
    window()->addSubview(control);
    control->layoutIfNeeded();
    ASSERT_EQ(control->buttons().size(), 2u);
    EXPECT_EQ(control->buttons()[0]->frame(), (Rect{0, 0, 150, 40}));
    EXPECT_EQ(control->buttons()[1]->frame(), (Rect{150, 0, 150, 40}));
    EXPECT_FALSE(control->buttons()[0]->isSelected());
    EXPECT_TRUE(control->buttons()[1]->isSelected());
    // Preselecting marks the second button but leaves the index at 0; the index is next checked
    // after the taps.
    EXPECT_EQ(control->selectedIndex(), 0);

    tap(control->buttons()[0]);
    EXPECT_TRUE(control->buttons()[0]->isSelected());
    EXPECT_FALSE(control->buttons()[1]->isSelected());
    // A tap on the half already selected is reported again, which gives the second 0 in the list
    // below.
    tap(control->buttons()[0]);
    tap(control->buttons()[1]);
    EXPECT_EQ(recorder->segments, (std::vector<long>{0, 0, 1}));
    EXPECT_EQ(control->selectedIndex(), 1);
}

TEST_F(SmallViewsTest, EmailListFiltersCompletesAndHidesWhenNothingMatches) {
    auto list = QDVDropDownEmailList::initWithDropFrame({20, 100, 280, 200});
    list->setDelegate(recorder);
    window()->addSubview(list);
    // The table is inset by 3 points on each side: 280 - 6 = 274 wide and 200 - 6 = 194 high.
    EXPECT_EQ(list->tableView()->frame(), (Rect{3, 3, 274, 194}));
    ASSERT_EQ(list->typeArray().size(), 11u);

    const auto [before, after] = QDVDropDownEmailList::split("zhang");
    list->setTextstring(before);
    list->setFinalString(after);
    list->show();
    EXPECT_EQ(list->rowTexts().size(), 11u);
    EXPECT_EQ(list->rowTexts()[0], "zhang@qq.com");

    // The @ stays with the second part only when something follows it; a bare @ at the end is
    // dropped.
    EXPECT_EQ(QDVDropDownEmailList::split("zhang@"), (std::pair<std::string, std::string>{"zhang", ""}));
    EXPECT_EQ(QDVDropDownEmailList::split("zhang@1"), (std::pair<std::string, std::string>{"zhang", "@1"}));
    list->setFinalString("@");
    list->show();
    EXPECT_EQ(list->rowTexts().size(), 11u);
    list->setFinalString("@1");
    list->show();
    // "@1" is matched from the start of the ending, so 163, 126 and 139 stay, while an ending with
    // a 1 further in would not.
    EXPECT_EQ(list->rowTexts(), (std::vector<std::string>{"zhang@163.com", "zhang@126.com", "zhang@139.com"}));
    // Lays out the filtered rows so that the tap finds them in place.
    list->layoutIfNeeded();
    ASSERT_TRUE(tapText("zhang@126.com"));
    EXPECT_EQ(recorder->emails, (std::vector<std::string>{"zhang@126.com"}));

    list->setFinalString("@nomail");
    list->show();
    EXPECT_TRUE(list->isHidden());
    list->setFinalString("@q");
    list->show();
    EXPECT_TRUE(list->isHidden());  // the owner unhides it
}

}  // namespace
