// Dialogs and action sheets over a busy screen, as the window draws them: their boxes are opaque, so
// nothing beneath shows through their text, and they lie above everything the screen holds.
#include <memory>
#include <string>

#include "platform/render/Renderer.h"
#include "platform/testing/DriverTest.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

class BusyScreen : public ViewController {
public:
    void viewDidLoad() override {
        // Dark lines of text from top to bottom, and a caption band at the bottom as a picture viewer's.
        view()->setBackgroundColor(Color::black());
        const Rect b = view()->bounds();
        for (float y = 0; y < b.height(); y += 20) {
            auto line = Label::create({0, y, b.width(), 20});
            line->setText("心力衰竭研究 Heart failure study 心力衰竭研究 Heart failure study");
            line->setTextColor(Color::white());
            view()->addSubview(line);
        }
        auto caption = View::create({0, b.height() - 88, b.width(), 88});
        caption->setBackgroundColor(Color::rgba(0, 0, 0, 0.5f));
        auto text = Label::create({5, 5, b.width() - 10, 78});
        text->setText("图一 心衰患者的生存曲线");
        text->setTextColor(Color::white());
        caption->addSubview(text);
        view()->addSubview(caption);
    }
};

class DialogsOverTheScreenTest : public DriverTest {
protected:
    // The panel's box as drawn over the screen and, again, over nothing at all (the screen hidden):
    // the same pixels when nothing beneath shows through the box.
    ::testing::AssertionResult isOpaque(const std::shared_ptr<ButtonPanel>& panel,
                                        const std::shared_ptr<ViewController>& screen) {
        auto w = window();
        const auto& box = panel->subviews().front();
        auto draw = [&] {
            w->layoutIfNeeded();
            return Renderer::renderView(*w, w->bounds().size, 1);
        };
        const Surface over = draw();
        screen->view()->setHidden(true);
        const Surface bare = draw();
        screen->view()->setHidden(false);
        const Rect r = box->convertRectToView(box->bounds(), nullptr).inset(4, 4);
        int differing = 0;
        for (int y = int(r.y()); y < int(r.maxY()); ++y)
            for (int x = int(r.x()); x < int(r.maxX()); ++x)
                differing += over.pixelAt(x, y).hex() != bare.pixelAt(x, y).hex();
        if (differing == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << differing << " pixels of the box show what lies beneath";
    }
};

}  // namespace

TEST_F(DialogsOverTheScreenTest, AlertsAndActionSheetsAreOpaqueAndOnTop) {
    auto screen = std::make_shared<BusyScreen>();
    show(screen);
    auto alert = AlertView::create("删除收藏?", "删除后不可恢复", {}, "取消", {"确定"});
    alert->show();
    settle();
    EXPECT_TRUE(isOpaque(alert, screen));
    alert->dismissWithClickedButtonIndex(0, false);
    // The sheet covers the caption band at the bottom: none of it shows through.
    auto sheet = ActionSheet::create("", {}, "取消", "", {"分享给朋友", "保存到相册"});
    sheet->showInView(screen->view());
    settle();
    EXPECT_TRUE(isOpaque(sheet, screen));
    EXPECT_EQ(window()->subviews().back(), sheet);
}
