#include <cmath>
#include <numbers>

#include "platform/render/BarPainter.h"
#include "platform/render/tests/RenderTestSupport.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PresentationHost.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

using namespace platform;
using rendertest::near;
using rendertest::solid;

namespace {

class RendererTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        root = View::create({0, 0, 200, 200});
        root->setBackgroundColor(Color::white());
    }
    Surface draw(float scale = 1) { return Renderer::renderView(*root, {200, 200}, scale); }
    std::shared_ptr<View> box(const Rect& r, const Color& c, const std::shared_ptr<View>& parent = nullptr) {
        auto v = View::create(r);
        v->setBackgroundColor(c);
        (parent ? parent : root)->addSubview(v);
        return v;
    }
    std::shared_ptr<View> root;
};

TEST_F(RendererTest, BackgroundsAreDrawnInPointsTimesTheScale) {
    box({10, 10, 50, 50}, Color::red());
    Surface s = draw(2);
    ASSERT_EQ(s.pixelWidth(), 400);
    EXPECT_TRUE(near(at(s, 11, 11, 2), Color::red()));
    EXPECT_TRUE(near(at(s, 59.5f, 59.5f, 2), Color::red()));
    EXPECT_TRUE(near(at(s, 60.5f, 60.5f, 2), Color::white()));
}

TEST_F(RendererTest, ScreenFramesDrawnOneAfterAnotherReuseTheirMemoryAndStartClear) {
    // A phone screen's frame at twice the scale, as the host draws one after another.
    auto painted = View::create({0, 0, 320, 568});
    painted->setBackgroundColor(Color::red());
    auto bare = View::create({0, 0, 320, 568});
    { Renderer::renderView(*painted, {320, 568}, 2); }
    const int mapped = Surface::mappedCount();
    for (int frame = 0; frame < 5; ++frame) {
        {
            Surface shown = Renderer::renderView(*painted, {320, 568}, 2);
            ASSERT_TRUE(near(shown.pixelAt(300, 1000), Color::red()));
        }
        Surface next = Renderer::renderView(*bare, {320, 568}, 2);
        EXPECT_EQ(next.pixelAt(300, 1000), Color::clear()) << frame;
        EXPECT_EQ(next.pixelAt(639, 1135), Color::clear()) << frame;
    }
    EXPECT_EQ(Surface::mappedCount(), mapped);
}

TEST_F(RendererTest, HiddenViewsAndTheirSubviewsAreNotDrawn) {
    auto hidden = box({10, 10, 80, 80}, Color::red());
    box({10, 10, 20, 20}, Color::blue(), hidden);
    hidden->setHidden(true);
    auto layerHidden = box({110, 10, 80, 80}, Color::red());
    layerHidden->layer()->setHidden(true);
    auto transparent = box({10, 110, 80, 80}, Color::red());
    transparent->setAlpha(0);
    Surface s = draw();
    for (Point p : {Point{50, 50}, Point{25, 25}, Point{150, 50}, Point{50, 150}})
        EXPECT_TRUE(near(at(s, p.x, p.y), Color::white())) << p.x << "," << p.y;
}

TEST_F(RendererTest, ClippingKeepsChildrenInsideTheirParent) {
    auto parent = box({20, 20, 60, 60}, Color::green());
    box({40, 40, 100, 100}, Color::blue(), parent);
    auto open = box({120, 20, 40, 40}, Color::green());
    box({20, 20, 40, 40}, Color::blue(), open);
    parent->setClipsToBounds(true);
    Surface s = draw();
    EXPECT_TRUE(near(at(s, 70, 70), Color::blue()));
    EXPECT_TRUE(near(at(s, 100, 100), Color::white()));  // outside the clipping parent
    EXPECT_TRUE(near(at(s, 170, 70), Color::blue()));    // a non-clipping parent lets it out
}

TEST_F(RendererTest, AlphaBlendsAViewAndItsSubviewsAsOne) {
    auto faded = box({0, 0, 100, 100}, Color::red());
    box({0, 0, 50, 100}, Color::blue(), faded);
    faded->setAlpha(0.5f);
    auto layered = box({100, 0, 100, 100}, Color::black());
    layered->layer()->setOpacity(0.5f);
    box({0, 100, 100, 100}, Color::rgba(0, 0, 1, 0.5f));
    Surface s = draw();
    EXPECT_TRUE(near(at(s, 75, 50), Color::rgba(1, 0.5f, 0.5f)));
    // The blue child covers the red (the group is blended once, not each layer).
    EXPECT_TRUE(near(at(s, 25, 50), Color::rgba(0.5f, 0.5f, 1)));
    EXPECT_TRUE(near(at(s, 150, 50), Color::white(0.5f, 1)));
    EXPECT_TRUE(near(at(s, 50, 150), Color::rgba(0.5f, 0.5f, 1)));
}

TEST_F(RendererTest, CornersBordersAndTheLayerColour) {
    auto rounded = box({10, 10, 80, 80}, Color::red());
    rounded->layer()->setCornerRadius(20);
    rounded->layer()->setBorderWidth(4);
    rounded->layer()->setBorderColor(Color::blue());
    auto lit = box({110, 10, 80, 80}, Color::white());
    lit->layer()->setBackgroundColor(Color::green());
    Surface s = draw();
    EXPECT_TRUE(near(at(s, 11, 11), Color::white()));    // cut corner
    EXPECT_TRUE(near(at(s, 50, 11.5f), Color::blue()));  // border
    EXPECT_TRUE(near(at(s, 50, 50), Color::red()));
    EXPECT_TRUE(near(at(s, 150, 50), Color::green()));  // the layer's colour goes over the view's
}

TEST_F(RendererTest, ScrollViewsShowOnlyTheVisiblePartOfTheirContent) {
    auto scroll = ScrollView::create({0, 0, 200, 100});
    scroll->setContentSize({200, 1000});
    root->addSubview(scroll);
    box({0, 0, 200, 50}, Color::red(), scroll);
    box({0, 300, 200, 50}, Color::blue(), scroll);
    scroll->setContentOffset({0, 280});
    Surface s = draw();
    EXPECT_TRUE(near(at(s, 100, 10), Color::white()));
    EXPECT_TRUE(near(at(s, 100, 30), Color::blue()));    // content y 310 at 30
    EXPECT_TRUE(near(at(s, 100, 120), Color::white()));  // nothing below the scroll view
}

TEST_F(RendererTest, TransformsTurnAndScaleAboutTheCentre) {
    auto turned = box({50, 90, 100, 20}, Color::red());
    turned->setTransform(AffineTransform::makeRotation(std::numbers::pi_v<float> / 2));
    Surface s = draw();
    EXPECT_TRUE(near(at(s, 100, 60), Color::red()));  // now a vertical bar through the centre
    EXPECT_TRUE(near(at(s, 60, 100), Color::white()));
    turned->setTransform(AffineTransform::makeScale(0.5f, 0.5f));
    s = draw();
    EXPECT_TRUE(near(at(s, 80, 100), Color::red()));
    EXPECT_TRUE(near(at(s, 60, 100), Color::white()));
}

TEST_F(RendererTest, PatternColoursTileTheirPicture) {
    std::vector<std::uint8_t> px = {255, 0, 0, 255, 0, 0, 255, 255};  // red, blue: 2x1 pixels
    auto tile = Image::withPixels(2, 1, std::move(px), 1);
    box({0, 0, 40, 10}, Color::patternImage(tile));
    Surface s = draw();
    EXPECT_TRUE(near(at(s, 0.5f, 5), Color::red(), 0.1f));
    EXPECT_TRUE(near(at(s, 1.5f, 5), Color::blue(), 0.1f));
    EXPECT_TRUE(near(at(s, 10.5f, 5), Color::red(), 0.1f));
}

TEST_F(RendererTest, SelectedButtonShowsItsSelectedBackground) {
    auto button = Button::create({10, 10, 100, 40});
    button->setBackgroundImage(solid(4, 4, 0, 0, 255), StateNormal);
    button->setBackgroundImage(solid(4, 4, 0, 255, 0), StateSelected);
    button->setTitle("确定", StateNormal);
    root->addSubview(button);
    Surface s = draw();
    EXPECT_TRUE(near(at(s, 12, 12), Color::blue()));
    button->setSelected(true);
    s = draw();
    EXPECT_TRUE(near(at(s, 12, 12), Color::green()));
    EXPECT_GT(whitePixels(s, {10, 10, 100, 40}), 20);  // the title, white on green
}

TEST_F(RendererTest, NavigationBarBackgroundFollowsTintStyleAndPicture) {
    struct Case {
        const char* name;
        Color tint;
        BarStyle style;
        std::shared_ptr<Image> picture;
        Color expected;
    };
    const Case cases[] = {
        {"default", Color::clear(), BarStyle::Default, nullptr,
         BarPainter::barColor(BarStyle::Default, Color::clear())},
        {"tint", Color::rgba(0.8f, 0.2f, 0.2f), BarStyle::Default, nullptr, Color::rgba(0.8f, 0.2f, 0.2f)},
        {"black", Color::clear(), BarStyle::Black, nullptr, Color::white(0.1f, 1)},
        {"picture", Color::red(), BarStyle::Default, solid(2, 2, 0, 0, 255), Color::blue()},
    };
    for (const auto& c : cases) {
        SetUp();
        auto bar = NavigationBar::create({0, 0, 200, 44});
        bar->setTintColor(c.tint);
        bar->setBarStyle(c.style);
        if (c.picture) bar->setBackgroundImage(c.picture, BarMetrics::Default);
        bar->setItems({NavigationItem::create("标题")});
        root->addSubview(bar);
        root->layoutIfNeeded();
        Surface s = draw();
        EXPECT_TRUE(near(at(s, 4, 22), c.expected)) << c.name;
        EXPECT_GT(whitePixels(s, {70, 0, 60, 44}), 20) << c.name;  // the title
    }
}

TEST_F(RendererTest, LabelsDrawChineseTextInsideTheirLines) {
    auto label = Label::create({10, 10, 180, 40});
    label->setText("急性心肌梗死的早期治疗");
    label->setFont(Font::systemFontOfSize(16));
    label->setNumberOfLines(2);
    root->addSubview(label);
    Surface s = draw(2);
    int inside = darkPixels(s, {10, 10, 180, 40}, 2);
    EXPECT_GT(inside, 400);
    EXPECT_EQ(darkPixels(s, {0, 50, 200, 150}, 2), 0);
    label->setTextColor(Color::white());
    EXPECT_EQ(darkPixels(draw(2), {10, 10, 180, 40}, 2), 0);
}

TEST_F(RendererTest, NamedFontsDrawLatinTextInTheSansFaceOfTheRest) {
    // A header's date in a named font looks exactly like the same text in the system font.
    auto drawLine = [&](const Font& font) {
        auto label = Label::create({10, 10, 180, 20});
        label->setText("2013-06-18 Heart 心衰");
        label->setFont(font);
        root->addSubview(label);
        Surface s = draw(2);
        label->removeFromSuperview();
        return s;
    };
    const Surface sans = drawLine(Font::systemFontOfSize(13));
    for (const char* name : {"TimesNewRomanPSMT", "BanglaSangamMN"}) {
        const Surface named = drawLine(Font::fontWithName(name, 13));
        int differing = 0;
        for (int y = 20; y < 60; ++y)
            for (int x = 20; x < 380; ++x)
                if (!near(named.pixelAt(x, y), sans.pixelAt(x, y), 0.01f)) ++differing;
        EXPECT_EQ(differing, 0) << name;
        EXPECT_GT(darkPixels(named, {10, 10, 180, 20}, 2), 100) << name;
    }
}

TEST_F(RendererTest, TextFieldsShowPlaceholderTextOrSecureDots) {
    auto field = TextField::create({10, 10, 180, 30});
    field->setFont(Font::systemFontOfSize(16));
    field->setPlaceholder("密码");
    root->addSubview(field);
    Surface s = draw(2);
    // The placeholder is light: no dark pixels, but something drawn.
    EXPECT_EQ(darkPixels(s, {10, 10, 180, 30}, 2), 0);
    int lightInk = 0;
    for (int x = 20; x < 120; ++x)
        for (int y = 20; y < 80; ++y)
            if (s.pixelAt(x, y).r < 0.95f) ++lightInk;
    EXPECT_GT(lightInk, 50);
    field->setSecureTextEntry(true);
    field->setText("secret12");
    s = draw(2);
    int dots = darkPixels(s, {10, 10, 180, 30}, 2);
    EXPECT_GT(dots, 50);
    field->setSecureTextEntry(false);
    EXPECT_NE(darkPixels(draw(2), {10, 10, 180, 30}, 2), dots);
}

TEST_F(RendererTest, TextViewsDrawTheirLinesBelowTheInset) {
    auto text = TextView::create({0, 0, 200, 200});
    text->setText("摘要：目的 探讨急性心肌梗死患者早期再灌注治疗的效果。方法 回顾性分析患者资料。");
    text->setFont(Font::systemFontOfSize(14));
    text->setTextContainerInset({40, 10, 8, 10});
    root->addSubview(text);
    Surface s = draw(2);
    EXPECT_EQ(darkPixels(s, {0, 0, 200, 40}, 2), 0);
    int lines = text->layoutLines(200).size();
    ASSERT_GE(lines, 2);
    EXPECT_GT(darkPixels(s, {10, 40, 180, 14 * 1.193f}, 2), 100);
    EXPECT_GT(darkPixels(s, {10, 40 + 14 * 1.193f, 180, 14 * 1.193f}, 2), 50);
}

TEST_F(RendererTest, SwitchShowsItsState) {
    auto toggle = Switch::create({10, 10, 0, 0});
    root->addSubview(toggle);
    Surface off = draw();
    toggle->setOn(true);
    Surface on = draw();
    // Left part of the track: white when off, the on tint when on.
    EXPECT_TRUE(near(at(off, 16, 25.5f), Color::white(), 0.08f));
    EXPECT_TRUE(near(at(on, 16, 25.5f), toggle->onTintColor(), 0.08f));
}

TEST_F(RendererTest, TabBarShowsTheBadge) {
    auto tabs = TabBar::create({0, 151, 200, 49});
    root->addSubview(tabs);
    auto first = TabBarItem::create("文献", nullptr), second = TabBarItem::create("收藏", nullptr);
    second->setBadgeValue("5");
    tabs->setItems({first, second});
    root->layoutIfNeeded();
    Surface s = draw();
    // The badge sits right of the tab's middle, near the top: red.
    EXPECT_TRUE(near(at(s, 150 + 24 - 5, 151 + 4), Color::rgba(0.9f, 0.1f, 0.1f), 0.08f));
    second->setBadgeValue(std::nullopt);
    tabs->refresh();
    EXPECT_FALSE(near(at(draw(), 150 + 24 - 5, 151 + 4), Color::rgba(0.9f, 0.1f, 0.1f), 0.08f));
}

TEST_F(RendererTest, TabBarTakesItsBarColourAndTintsTheSelectedTitle) {
    auto tabs = TabBar::create({0, 151, 200, 49});
    root->addSubview(tabs);
    auto first = TabBarItem::create("文献文献文献", nullptr), second = TabBarItem::create("收藏", nullptr);
    tabs->setItems({first, second});
    tabs->setSelectedItem(first);
    tabs->setBarTintColor(Color::rgba(0.95f, 0.95f, 0.95f));
    tabs->setTintColor(Color::rgba(0.68f, 0.17f, 0.15f));
    root->layoutIfNeeded();
    Surface s = draw();
    EXPECT_TRUE(near(at(s, 195, 155), Color::rgba(0.95f, 0.95f, 0.95f), 0.03f));
    // Some pixel of the selected title is drawn in the tint: red stronger than green and blue.
    bool tinted = false;
    for (int x = 10; x < 90 && !tinted; ++x)
        for (int y = 151; y < 151 + 49 && !tinted; ++y) {
            Color c = at(s, x, y);
            tinted = c.r - c.g > 0.25f && c.r - c.b > 0.25f;
        }
    EXPECT_TRUE(tinted);
}

TEST_F(RendererTest, PicturesFollowTheContentMode) {
    auto picture = solid(20, 10, 255, 0, 0);
    struct Case {
        ContentMode mode;
        Point inside, outside;
    };
    const Case cases[] = {
        {ContentMode::ScaleAspectFit, {50, 50}, {50, 20}},  // 100x50 band in the middle
        {ContentMode::ScaleToFill, {50, 5}, {-1, -1}},
        {ContentMode::Center, {50, 50}, {35, 50}},  // 20x10 in the middle
        {ContentMode::TopLeft, {5, 5}, {25, 5}},
    };
    for (const auto& c : cases) {
        SetUp();
        auto view = ImageView::create({0, 0, 100, 100});
        view->setImage(picture);
        view->setContentMode(c.mode);
        root->addSubview(view);
        Surface s = draw();
        EXPECT_TRUE(near(at(s, c.inside.x, c.inside.y), Color::red())) << int(c.mode);
        if (c.outside.x >= 0) {
            EXPECT_TRUE(near(at(s, c.outside.x, c.outside.y), Color::white())) << int(c.mode);
        }
    }
}

// A picture whose pixels were made ahead is drawn from them; a screen-sized surface (here 2.5 MB at
// scale 4) lives in memory of its own and starts out transparent like a small one.
TEST_F(RendererTest, PicturesMadeAheadDrawAlikeAndLargeSurfacesStartClear) {
    auto picture = solid(20, 10, 255, 0, 0);
    picture->prepareForDrawing();
    auto view = ImageView::create({0, 0, 100, 100});
    view->setImage(picture);
    view->setContentMode(ContentMode::ScaleToFill);
    root->addSubview(view);
    for (const float scale : {1.f, 4.f}) {
        Surface s = draw(scale);
        EXPECT_TRUE(near(at(s, 50, 50, scale), Color::red())) << scale;
        EXPECT_TRUE(near(at(s, 150, 150, scale), Color::white())) << scale;
    }
    Surface blank = Surface::create(1024, 1024);
    ASSERT_TRUE(blank);
    for (const int xy : {0, 511, 1023}) EXPECT_TRUE(near(blank.pixelAt(xy, xy), Color::clear())) << xy;
}

TEST_F(RendererTest, StretchablePicturesKeepTheirCaps) {
    // 3x3 pixels: a blue frame around a red middle.
    std::vector<std::uint8_t> px;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            bool middle = x == 1 && y == 1;
            px.insert(px.end(), {std::uint8_t(middle ? 255 : 0), 0, std::uint8_t(middle ? 0 : 255), 255});
        }
    auto picture = Image::withPixels(3, 3, std::move(px), 1)->stretchableImage(1, 1);
    auto view = ImageView::create({0, 0, 100, 100});
    view->setImage(picture);
    root->addSubview(view);
    Surface s = draw();
    EXPECT_TRUE(near(at(s, 0.5f, 50), Color::blue()));
    EXPECT_TRUE(near(at(s, 50, 50), Color::red()));
    EXPECT_TRUE(near(at(s, 99.5f, 99.5f), Color::blue()));
    EXPECT_TRUE(near(at(s, 3, 50), Color::red()));  // the cap stays one point wide
}

class Cross : public View {
public:
    static std::shared_ptr<Cross> make(const Rect& r) { return std::shared_ptr<Cross>(new Cross(r)); }
    void drawRect(GraphicsContext& ctx, const Rect& rect) override {
        ctx.setFillColor(Color::blue());
        ctx.fillRect({0, 0, rect.width() / 2, rect.height()});
        ctx.save();
        ctx.restore();
        ctx.restore();  // one too many: ignored
        seen = rect;
    }
    Rect seen;

private:
    explicit Cross(const Rect& r) : View(r) {}
};

TEST_F(RendererTest, CustomDrawingGoesThroughTheGraphicsContext) {
    auto custom = Cross::make({100, 100, 80, 40});
    custom->setBackgroundColor(Color::red());
    root->addSubview(custom);
    box({0, 0, 20, 20}, Color::green());
    Surface s = draw();
    EXPECT_EQ(custom->seen, Rect(0, 0, 80, 40));
    EXPECT_TRUE(near(at(s, 110, 120), Color::blue()));
    EXPECT_TRUE(near(at(s, 170, 120), Color::red()));
    EXPECT_TRUE(near(at(s, 10, 10), Color::green()));
}

TEST_F(RendererTest, AlertsDrawOverTheScreen) {
    setPresentationHost([this] { return root; });
    auto alert = AlertView::create("提示", "网络连接失败", {}, "确定");
    ASSERT_TRUE(alert->show());
    Surface s = draw(2);
    // The dimmed screen, and the white box with its text in the middle.
    EXPECT_TRUE(near(at(s, 2, 2, 2), Color::white(0.6f, 1)));
    EXPECT_GT(darkPixels(s, {30, 60, 140, 80}, 2), 100);
    setPresentationHost(nullptr);
}

TEST_F(RendererTest, PanelButtonsHaveADividerOnlyBetweenButtonsSideBySide) {
    setPresentationHost([this] { return root; });
    const Color hairline = Color::white(0.8f, 1);
    auto leftEdgeIsHairline = [&](const Surface& s, const std::shared_ptr<Button>& button) {
        const Rect f = button->convertRectToView(button->bounds(), nullptr);
        return near(at(s, f.minX() + 0.25f, f.midY() + 8, 2), hairline, 0.02f);
    };
    auto sheet = ActionSheet::create("分享到", {}, "取消", "", {"邮件", "短信"});
    ASSERT_TRUE(sheet->showInView(root));
    Surface s = draw(2);
    for (const auto& button : sheet->buttons())
        EXPECT_FALSE(leftEdgeIsHairline(s, button)) << button->titleForState(StateNormal);
    sheet->dismissWithClickedButtonIndex(0, false);

    auto alert = AlertView::create("提示", "确定删除吗？", {}, "取消", {"确定"});
    ASSERT_TRUE(alert->show());
    s = draw(2);
    EXPECT_FALSE(leftEdgeIsHairline(s, alert->buttons().at(0)));
    EXPECT_TRUE(leftEdgeIsHairline(s, alert->buttons().at(1)));
    setPresentationHost(nullptr);
}

TEST_F(RendererTest, BadSizesGiveNoPicture) {
    EXPECT_FALSE(Renderer::renderView(*root, {0, 100}, 2));
    EXPECT_FALSE(Renderer::renderView(*root, {100, 100}, 0));
    EXPECT_FALSE(Renderer::renderView(*root, {NAN, 100}, 1));
    EXPECT_FALSE(Renderer::renderView(*root, {1e9f, 1e9f}, 2));
    Surface none;
    EXPECT_TRUE(near(none.pixelAt(0, 0), Color::clear()));
    EXPECT_FALSE(none.writeToPNG("/tmp/never.png"));
}

// A spinner that shows turns by the loop's clock: frames drawn apart differ, and the step it schedules asks
// for the next frame. One that is stopped, hidden, under a hidden view or off the window schedules nothing.
TEST_F(RendererTest, AShowingSpinnerTurnsAndAHiddenOneCostsNoFrames) {
    auto window = Window::create({0, 0, 200, 200});
    window->setHidden(false);
    window->setBackgroundColor(Color::black());
    auto holder = View::create({0, 0, 200, 200});
    window->addSubview(holder);
    auto spinner = ActivityIndicator::create(ActivityIndicatorStyle::WhiteLarge);
    spinner->setFrame({80, 80, 37, 37});
    holder->addSubview(spinner);
    auto frame = [&] { return Renderer::renderView(*window, {200, 200}, 1); };
    auto differs = [](const Surface& a, const Surface& b) {
        for (int y = 80; y < 117; ++y)
            for (int x = 80; x < 117; ++x)
                if (!(a.pixelAt(x, y) == b.pixelAt(x, y))) return true;
        return false;
    };

    spinner->startAnimating();
    ASSERT_TRUE(spinner->isTurning());
    EXPECT_EQ(RunLoop::main().scheduledCount(), 1u);
    const Surface first = frame();
    RunLoop::main().advance(0.016);
    EXPECT_EQ(RunLoop::main().scheduledCount(), 1u) << "one step a frame, never more";
    RunLoop::main().advance(0.15);
    const Surface later = frame();
    EXPECT_TRUE(differs(first, later)) << "0.15 s apart the spinner has turned";
    RunLoop::main().advance(15.25);
    EXPECT_TRUE(differs(later, frame())) << "and it goes on turning";

    struct Case {
        const char* what;
        std::function<void()> hide, show;
    };
    const std::vector<Case> cases = {
        {"stopped", [&] { spinner->stopAnimating(); }, [&] { spinner->startAnimating(); }},
        {"hidden", [&] { spinner->setHidden(true); }, [&] { spinner->setHidden(false); }},
        {"under a hidden view", [&] { holder->setHidden(true); }, [&] { holder->setHidden(false); }},
        {"off the window", [&] { spinner->removeFromSuperview(); }, [&] { holder->addSubview(spinner); }},
    };
    for (const auto& c : cases) {
        c.hide();
        RunLoop::main().advance(0.05);
        EXPECT_EQ(RunLoop::main().scheduledCount(), 0u) << c.what;
        EXPECT_FALSE(spinner->isTurning()) << c.what;
        c.show();
        // A view shown again by its holder is drawn in the next frame, which starts the turn again.
        frame();
        EXPECT_TRUE(spinner->isTurning()) << c.what;
    }
}

}  // namespace
