/*
 * Tests mouse selection in a read-only text view without opening a window. HostPointer is given
 * presses stamped with the run loop's time, RunLoop::advance lets the holding time pass, and the
 * result is read from the text view and from the buttons of the edit menu. A test must press,
 * advance and then release, since the hold is noticed while time advances. The menu's items and
 * the copy-only setting are shared by the whole process, so SetUp sets them and TearDown puts them
 * back.
 */
#include <gtest/gtest.h>

#include "HostTestWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/HostPointer.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextView.h"

using namespace platform;

namespace {

// Selecting text with the mouse, as on the article's abstract: a held press selects the word under
// it, moving on extends the selection, and the edit menu appears above it with the screen's items.
class TextSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        // Emptied first, so that text found later was copied by the test itself.
        Pasteboard::generalPasteboard().setString("");
        // The string "translation:" ties this item to the window's action handler set below; the
        // two must match.
        EditMenu::sharedMenu().setMenuItems({{"翻译", "translation:"}});
        TextView::setOnlyCopyInEditMenu(true);
        text = TextView::create({10, 140, 300, 56});
        text->setEditable(false);
        text->setFont(Font::systemFontOfSize(16));
        text->setText("Heart failure study 心力衰竭研究");
        window->addSubview(text);
        // The screen's own item: it answers translation only while text is selected.
        window->setActionHandler("translation:", [this](const std::shared_ptr<Responder>&) { ++translations; });
    }
    void TearDown() override {
        EditMenu::sharedMenu().setMenuVisible(false);
        EditMenu::sharedMenu().setMenuItems({});
        TextView::setOnlyCopyInEditMenu(false);
    }
    // The point in the window where the character at offset starts (plus a little).
    Point pointAt(const std::string& piece) const {
        // Walks right along one line, a point at a time, until the character index is that of the
        // piece's start.
        for (float x = 0; x < 300; x += 1) {
            Point p{x, 20};
            auto at = text->characterIndexAtPoint(p);
            // find() counts bytes but the index counts UTF-16 units, so the prefix is measured
            // again: "Heart " before "failure" gives 6. The 3 points added below move off the
            // character's edge.
            auto prefix = text->text().substr(0, text->text().find(piece));
            if (at == utf16Length(prefix)) return {text->frame().x() + x + 3, text->frame().y() + 20};
        }
        // Marks the test as failed but does not stop it; the caller goes on with the point (0, 0).
        ADD_FAILURE() << "no place for " << piece;
        return {};
    }
    double now() const { return RunLoop::main().now(); }
    std::vector<std::string> menuTitles() const {
        std::vector<std::string> out;
        // No menu view gives an empty list, which the tests take to mean that no menu is shown.
        if (auto bar = EditMenu::sharedMenu().menuView())
            for (auto& v : bar->subviews())
                if (auto button = std::dynamic_pointer_cast<Button>(v))
                    out.push_back(button->titleForState(StateNormal));
        return out;
    }
    void click(Point p) {
        pointer.press(p, now());
        // The release is stamped 0.05 seconds later without advancing the loop, so no timer runs
        // in between.
        pointer.release(p, now() + 0.05);
    }

    // Members are built in the order they are declared, so the window has to stand before the
    // pointer made from it.
    std::shared_ptr<HostTestWindow> window = HostTestWindow::make();
    HostPointer pointer{window};
    std::shared_ptr<TextView> text;
    int translations = 0;
};

TEST_F(TextSelectionTest, AHeldPressSelectsAWordAndTheMenuCopiesIt) {
    const Point word = pointAt("failure");
    pointer.press(word, now());
    // 0.6 seconds is long enough for the press to count as held.
    RunLoop::main().advance(0.6);
    EXPECT_EQ(text->selectedText(), "failure");
    EXPECT_TRUE(menuTitles().empty());  // not while the finger is down
    pointer.release(word, now());
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"拷贝", "翻译"}));
    // Drawn above the selection.
    auto bar = EditMenu::sharedMenu().menuView();
    ASSERT_NE(bar, nullptr);
    EXPECT_LT(bar->frame().maxY(), word.y);

    // The button's centre is in the bar's coordinates and the pointer works in the window's. The
    // first button is the copy item.
    click(bar->convertPointToView(bar->subviews().front()->center(), window));
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "failure");
    EXPECT_TRUE(menuTitles().empty());
}

TEST_F(TextSelectionTest, MovingAfterTheHeldPressExtendsTheSelection) {
    pointer.press(pointAt("Heart"), now());
    RunLoop::main().advance(0.6);
    EXPECT_EQ(text->selectedText(), "Heart");
    pointer.move(pointAt("study"), now() + 0.1);
    pointer.release(pointAt("study"), now() + 0.2);
    // Only the first 13 characters, "Heart failure", are compared: the move ends near the start of
    // "study", and how much of that word is taken is left open.
    EXPECT_EQ(text->selectedText().substr(0, 13), "Heart failure");
    ASSERT_EQ(menuTitles(), (std::vector<std::string>{"拷贝", "翻译"}));
    auto bar = EditMenu::sharedMenu().menuView();
    // The last button is the screen's own item, which must reach the window's handler.
    click(bar->convertPointToView(bar->subviews().back()->center(), window));
    EXPECT_EQ(translations, 1);
}

TEST_F(TextSelectionTest, AShortClickSelectsNothing) {
    click(pointAt("failure"));
    // Advancing past the holding time shows that a released press does not select later.
    RunLoop::main().advance(1);
    EXPECT_EQ(text->selectedText(), "");
    EXPECT_TRUE(menuTitles().empty());
}

}  // namespace
