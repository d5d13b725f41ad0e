#include <cairo.h>

#include "platform/render/GraphicsContext.h"
#include "platform/render/ImageSurfaceCache.h"
#include "platform/render/Renderer.h"
#include "platform/render/tests/RenderTestSupport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace platform;
using rendertest::near;
using rendertest::solid;

namespace {

class GraphicsContextTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        surface = Surface::create(100, 100);
        cr = cairo_create(surface.get());
        ctx = std::make_unique<GraphicsContext>(cr);
    }
    void TearDown() override {
        ctx.reset();
        cairo_destroy(cr);
    }
    Surface surface;
    cairo_t* cr = nullptr;
    std::unique_ptr<GraphicsContext> ctx;
};

TEST_F(GraphicsContextTest, ContentModesPlaceThePicture) {
    const Rect box(0, 0, 100, 50);
    const Size picture{20, 10};
    struct Case {
        ContentMode mode;
        Rect expected;
    };
    const Case cases[] = {
        {ContentMode::ScaleToFill, box},
        {ContentMode::ScaleAspectFit, {0, 0, 100, 50}},
        {ContentMode::ScaleAspectFill, {0, 0, 100, 50}},
        {ContentMode::Center, {40, 20, 20, 10}},
        {ContentMode::Top, {40, 0, 20, 10}},
        {ContentMode::BottomRight, {80, 40, 20, 10}},
        {ContentMode::Left, {0, 20, 20, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphicsContext::rectForContentMode(picture, box, c.mode), c.expected) << int(c.mode);
    // A tall picture: fit leaves bands at the sides, fill overflows top and bottom.
    EXPECT_EQ(GraphicsContext::rectForContentMode({10, 20}, box, ContentMode::ScaleAspectFit), Rect(37.5f, 0, 25, 50));
    EXPECT_EQ(GraphicsContext::rectForContentMode({10, 20}, box, ContentMode::ScaleAspectFill), Rect(0, -75, 100, 200));
    EXPECT_TRUE(GraphicsContext::rectForContentMode({0, 0}, box, ContentMode::ScaleAspectFit).isEmpty());
}

TEST_F(GraphicsContextTest, StateIsSavedAndAnExtraRestoreIsHarmless) {
    ctx->setFillColor(Color::red());
    ctx->save();
    ctx->setFillColor(Color::blue());
    ctx->clipToRect({0, 0, 10, 10});
    ctx->setAlpha(0.5f);
    ctx->restore();
    ctx->restore();
    ctx->restore();
    EXPECT_EQ(ctx->alpha(), 1);
    EXPECT_EQ(ctx->clipBoundingBox(), Rect(0, 0, 100, 100));
    ctx->fillRect({0, 0, 50, 50});
    EXPECT_TRUE(near(surface.pixelAt(20, 20), Color::red()));
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
}

TEST_F(GraphicsContextTest, DegenerateInputDrawsNothingAndKeepsTheContextUsable) {
    ctx->scale(0, 0);
    ctx->concat({0, 0, 0, 0, 5, 5});
    ctx->fillRect({NAN, 0, 10, 10});
    ctx->fillRoundedRect({0, 0, -5, 10}, 3);
    ctx->drawImage(nullptr, {0, 0, 10, 10});
    ctx->drawText("", Point{0, 0}, Font::systemFontOfSize(12));
    ctx->drawText(std::string("\xff\xfe bad", 6), Point{0, 0}, Font::systemFontOfSize(12));
    EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
    ctx->setFillColor(Color::green());
    ctx->fillRect({0, 0, 10, 10});
    EXPECT_TRUE(near(surface.pixelAt(5, 5), Color::green()));
}

TEST_F(GraphicsContextTest, TextIsAsWideAsLayoutMeasuresIt) {
    Font font = Font::systemFontOfSize(16);
    const std::string text = "心脏 Heart";
    ctx->setFillColor(Color::black());
    float width = ctx->drawText(text, Point{0, 0}, font);
    EXPECT_FLOAT_EQ(width, TextMetrics::widthOfLine(text, font));
    int right = 0, bottom = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (surface.pixelAt(x, y).a > 0.3f) right = std::max(right, x), bottom = std::max(bottom, y);
    EXPECT_LE(right, int(width) + 1);
    EXPECT_LT(bottom, int(font.lineHeight()) + 1);
    EXPECT_GT(right, int(width) - 4);
}

TEST_F(GraphicsContextTest, ImageMaskTintsOnlyWherePictureIsOpaque) {
    std::vector<std::uint8_t> px(10 * 4, 0);  // left half opaque, right half clear
    for (int i = 0; i < 5; ++i) px[std::size_t(i) * 4 + 3] = 255;
    auto mask = Image::withPixels(10, 1, std::move(px), 1);
    ctx->setFillColor(Color::red());
    ctx->fillImageMask(mask, {0, 0, 100, 10});
    EXPECT_TRUE(near(surface.pixelAt(10, 5), Color::red()));
    EXPECT_TRUE(near(surface.pixelAt(90, 5), Color::clear()));
}

TEST_F(GraphicsContextTest, PictureSurfacesAreMadeOncePerPictureAndDroppedWithIt) {
    ImageSurfaceCache::clear();
    auto picture = solid(4, 4, 10, 20, 30, 128);
    cairo_surface_t* a = ImageSurfaceCache::surfaceFor(picture);
    cairo_surface_t* b = ImageSurfaceCache::surfaceFor(picture);
    EXPECT_EQ(a, b);
    EXPECT_EQ(ImageSurfaceCache::size(), 1u);
    // Premultiplied: a half-transparent colour keeps its hue when drawn.
    ctx->drawImage(picture, {0, 0, 10, 10});
    EXPECT_TRUE(near(surface.pixelAt(5, 5), Color::rgba(10 / 255.f, 20 / 255.f, 30 / 255.f, 128 / 255.f), 0.02f));
    cairo_surface_destroy(a);
    cairo_surface_destroy(b);
    picture.reset();
    auto other = solid(4, 4, 1, 2, 3);
    cairo_surface_t* c = ImageSurfaceCache::surfaceFor(other);
    EXPECT_NE(c, nullptr);
    cairo_surface_destroy(c);
    EXPECT_EQ(ImageSurfaceCache::surfaceFor(nullptr), nullptr);
    ImageSurfaceCache::clear();
    EXPECT_EQ(ImageSurfaceCache::size(), 0u);
}

}  // namespace

namespace {

// Text drawn onto target at scale, its line starting at origin (points), as 200 x 80 pixels.
Surface drawnText(cairo_surface_t* target, const std::string& text, const Font& font, float scale, Point origin,
                  const Color& color) {
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, scale, scale);
    {
        GraphicsContext ctx(cr);
        ctx.setFillColor(color);
        ctx.drawText(text, origin, font);
    }
    cairo_destroy(cr);
    Surface out = Surface::create(200, 80);
    cairo_t* copy = cairo_create(out.get());
    cairo_set_source_surface(copy, target, 0, 0);
    cairo_paint(copy);
    cairo_destroy(copy);
    cairo_surface_flush(out.get());
    return out;
}

}  // namespace

TEST_F(GraphicsContextTest, TextDrawnAgainGivesThePixelsOfTextDrawnStraight) {
    struct Case {
        float scale;
        Point origin;
        Color color;
    };
    const Case cases[] = {
        {1, {3, 2}, Color::black()},
        {2, {3.25f, 2.5f}, Color::rgba(0.8f, 0.1f, 0.2f)},
        {3, {0.4f, 0.7f}, Color::rgba(0.1f, 0.3f, 0.9f, 0.5f)},
    };
    const Font font = Font::systemFontOfSize(13);
    const std::string text = "心血管 Cardiology 2012";
    for (const auto& c : cases) {
        // Onto a vector surface the glyphs go one by one, as they always did; onto pixels twice, the
        // second time from what the first kept.
        cairo_surface_t* vector = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        const Surface straight = drawnText(vector, text, font, c.scale, c.origin, c.color);
        cairo_surface_destroy(vector);
        Surface first = Surface::create(200, 80), second = Surface::create(200, 80);
        const Surface once = drawnText(first.get(), text, font, c.scale, c.origin, c.color);
        const Surface again = drawnText(second.get(), text, font, c.scale, c.origin, c.color);
        int inked = 0, differing = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 200; ++x) {
                const Color a = straight.pixelAt(x, y);
                if (a.a > 0.2f) ++inked;
                if (!near(a, once.pixelAt(x, y), 2.5f / 255) || !near(a, again.pixelAt(x, y), 2.5f / 255)) ++differing;
            }
        }
        EXPECT_GT(inked, 100) << c.scale;
        EXPECT_EQ(differing, 0) << c.scale;
    }
}

TEST_F(GraphicsContextTest, SmallShapesDrawnAgainGiveThePixelsOfShapesDrawnStraight) {
    struct Case {
        float scale;
        Point at;
        bool stroke;
        Color color;
    };
    const Case cases[] = {
        {2, {10, 8}, true, Color::rgba(0.7f, 0.7f, 0.75f)},
        {2, {10.25f, 8.75f}, false, Color::rgba(0.9f, 0.1f, 0.1f)},
        {3, {4.5f, 3.1f}, true, Color::black().withAlpha(0.45f)},
        {1, {20, 20}, false, Color::rgba(0.2f, 0.5f, 0.9f, 0.6f)},
    };
    auto draw = [](cairo_surface_t* target, const Case& c) {
        cairo_t* cr = cairo_create(target);
        cairo_scale(cr, c.scale, c.scale);
        {
            GraphicsContext ctx(cr);
            ctx.setFillColor(c.color);
            ctx.setStrokeColor(c.color);
            ctx.setLineWidth(2);
            ctx.beginPath();
            ctx.moveTo(c.at.x, c.at.y);  // a chevron, or a rounded badge when filled
            ctx.addLineTo(c.at.x + 6.5f, c.at.y + 6.5f);
            ctx.addLineTo(c.at.x, c.at.y + 13);
            if (c.stroke) {
                ctx.strokePath();
            } else {
                ctx.fillRoundedRect({c.at.x, c.at.y, 18, 14}, 7);
            }
        }
        cairo_destroy(cr);
        Surface out = Surface::create(100, 100);
        cairo_t* copy = cairo_create(out.get());
        cairo_set_source_surface(copy, target, 0, 0);
        cairo_paint(copy);
        cairo_destroy(copy);
        cairo_surface_flush(out.get());
        return out;
    };
    for (const auto& c : cases) {
        cairo_surface_t* vector = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        const Surface straight = draw(vector, c);
        cairo_surface_destroy(vector);
        Surface first = Surface::create(100, 100), second = Surface::create(100, 100);
        const Surface once = draw(first.get(), c), again = draw(second.get(), c);
        int inked = 0, differing = 0;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                const Color a = straight.pixelAt(x, y);
                if (a.a > 0.2f) ++inked;
                if (!near(a, once.pixelAt(x, y), 2.5f / 255) || !near(a, again.pixelAt(x, y), 2.5f / 255)) ++differing;
            }
        }
        EXPECT_GT(inked, 10) << c.scale;
        EXPECT_EQ(differing, 0) << c.scale;
    }
}

// A picture no longer shown and gone leaves no surface behind: the next frame drops it, however few
// pictures the cache holds.
TEST_F(GraphicsContextTest, TheSurfaceOfAPictureGoneIsDroppedByTheNextFrame) {
    ImageSurfaceCache::clear();
    auto root = View::create({0, 0, 100, 100});
    auto shown = ImageView::create({0, 0, 50, 50});
    root->addSubview(shown);
    auto kept = solid(8, 8, 1, 2, 3);
    auto preview = solid(64, 64, 10, 20, 30);
    auto other = ImageView::create({50, 0, 50, 50});
    other->setImage(kept);
    root->addSubview(other);
    shown->setImage(preview);
    Renderer::renderView(*root, {100, 100}, 2);
    EXPECT_EQ(ImageSurfaceCache::size(), 2u);
    shown->setImage(nullptr);
    preview.reset();
    Renderer::renderView(*root, {100, 100}, 2);
    EXPECT_EQ(ImageSurfaceCache::size(), 1u);
    ImageSurfaceCache::clear();
}
