// The pictures a new user meets first draw what they stand for: the first-run chooser's discipline
// tiles, the keyword rows' key and arrow and the rate prompt's picture. A picture that is only one flat
// colour, alone or with a dot on it (the look of a stand-in), fails the check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/screens/testing/ScreenTest.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/AllHelpView.h"
#include "library/KeywordRowCell.h"
#include "library/NTSpecialtiesView.h"
#include "library/NTSpecialtiesViewController.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"

namespace paperlark::testing {
namespace {

using platform::Color;
using platform::Surface;

// What the check finds in a picture.
struct PictureFinding {
    bool flat = false;  // no second colour worth the name, or one that is a mere dot or line
    std::string why;
};

// Reads a drawn picture: its opaque pixels grouped by colour (in steps of 1/8; the blends along edges
// fall into small groups). A picture whose opaque part is one filled block of one colour, bare or
// holding one round dot of another, or whose other colours cover under 3% of it, is a stand-in, not a
// drawing.
PictureFinding examine(const Surface& picture) {
    const int w = picture.pixelWidth(), h = picture.pixelHeight();
    std::map<std::tuple<int, int, int>, std::vector<std::pair<int, int>>> groups;
    long opaque = 0;
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color c = picture.pixelAt(x, y);
            if (c.a < 0.5f) continue;
            ++opaque;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            groups[{int(std::lround(c.r * 8)), int(std::lround(c.g * 8)), int(std::lround(c.b * 8))}].emplace_back(x,
                                                                                                                   y);
        }
    }
    if (opaque == 0) return {true, "nothing drawn"};
    std::vector<std::vector<std::pair<int, int>>> colours;
    for (auto& [key, pixels] : groups)
        if (double(pixels.size()) >= 0.005 * double(opaque)) colours.push_back(std::move(pixels));
    std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    if (colours.size() <= 1) {
        // One colour: a drawing when it is a figure of its own (it leaves most of its box clear), a
        // stand-in when it is a filled block.
        const double box = double(maxX - minX + 1) * double(maxY - minY + 1);
        if (double(opaque) / box < 0.75) return {};
        return {true, "one flat colour"};
    }
    long others = 0;
    for (std::size_t i = 1; i < colours.size(); ++i) others += long(colours[i].size());
    if (double(others) < 0.03 * double(opaque)) return {true, "one flat colour with a mark under 3%"};
    long rest = 0;
    for (std::size_t i = 2; i < colours.size(); ++i) rest += long(colours[i].size());
    if (double(rest) < 0.03 * double(opaque)) {
        // Two colours (the rest are blends along their edges). A dot: the second colour's pixels all lie
        // within the radius a disc of that many pixels would have.
        const auto& dot = colours[1];
        double cx = 0, cy = 0;
        for (const auto& [x, y] : dot) cx += x, cy += y;
        cx /= double(dot.size()), cy /= double(dot.size());
        const double r = std::sqrt(double(dot.size()) / 3.14159265);
        long inside = 0;
        for (const auto& [x, y] : dot) inside += std::hypot(x - cx, y - cy) <= r * 1.15 + 1 ? 1 : 0;
        if (double(inside) >= 0.95 * double(dot.size())) return {true, "one flat colour with a dot"};
    }
    return {};
}

Surface draw(const std::shared_ptr<const platform::Image>& image) {
    if (!image) return Surface();
    auto view = platform::ImageView::createWithImage(image);
    view->setFrame({0, 0, image->size().width, image->size().height});
    return platform::renderView(*view, image->size(), 2);
}

class DrawnPicturesTest : public ScreenTest {
protected:
    void expectDrawn(const std::shared_ptr<const platform::Image>& image, const std::string& name) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(image);
        const auto finding = examine(draw(image));
        EXPECT_FALSE(finding.flat) << name << ": " << finding.why;
    }
};

// The check itself: a flat square, a flat square with a dot (the old stand-in's look) and a flat card
// with one thin line are found out; a figure drawn in strokes is not.
TEST_F(DrawnPicturesTest, TheCheckFindsAFlatPictureWithADot) {
    auto square = [](bool withDot, bool withLine) {
        auto root = platform::View::create({0, 0, 40, 40});
        root->setBackgroundColor(Color::clear());
        auto block = platform::View::create({6, 6, 28, 28});
        block->setBackgroundColor(Color::fromHex("#F3F3F3"));
        block->layer()->setCornerRadius(5);
        root->addSubview(block);
        if (withDot) {
            auto dot = platform::View::create({14, 14, 12, 12});
            dot->setBackgroundColor(Color::fromHex("#AE2C27"));
            dot->layer()->setCornerRadius(6);
            root->addSubview(dot);
        }
        if (withLine) {
            auto line = platform::View::create({8, 20, 24, 0.5f});
            line->setBackgroundColor(Color::fromHex("#F7971C"));
            root->addSubview(line);
        }
        return platform::renderView(*root, {40, 40}, 2);
    };
    EXPECT_TRUE(examine(square(false, false)).flat);
    EXPECT_TRUE(examine(square(true, false)).flat);
    EXPECT_TRUE(examine(square(false, true)).flat);
    // A cross over the square is a drawing.
    auto root = platform::View::create({0, 0, 40, 40});
    auto block = platform::View::create({6, 6, 28, 28});
    block->setBackgroundColor(Color::fromHex("#F3F3F3"));
    root->addSubview(block);
    for (const platform::Rect& bar : {platform::Rect{18, 9, 4, 22}, platform::Rect{9, 18, 22, 4}}) {
        auto arm = platform::View::create(bar);
        arm->setBackgroundColor(Color::fromHex("#AE2C27"));
        root->addSubview(arm);
    }
    EXPECT_FALSE(examine(platform::renderView(*root, {40, 40}, 2)).flat);
}

// The first-run chooser's tiles, plain and chosen, each a picture of its discipline.
TEST_F(DrawnPicturesTest, TheChoosersTilesShowPictogramsPlainAndChosen) {
    auto chooser = NTSpecialtiesViewController::init(*context, [] {});
    show(chooser);
    settle();
    auto tiles = findAll<NTParentSpeialtesView>();
    ASSERT_GE(tiles.size(), 9u);
    std::vector<std::vector<unsigned char>> seen;
    for (const auto& tile : tiles) {
        auto button = findLabelIn<NTParentSpeialtesButton>(tile, "选择专科");
        ASSERT_TRUE(button);
        auto caption = findLabelIn<platform::Label>(tile, "专科名称");
        const std::string name = caption ? caption->text() : std::to_string(tiles.size());
        expectDrawn(button->imageForState(platform::StateNormal), name + " plain");
        expectDrawn(button->imageForState(platform::StateSelected), name + " chosen");
        // Each tile's own picture: no two disciplines share one.
        const Surface drawn = draw(button->imageForState(platform::StateNormal));
        std::vector<unsigned char> pixels;
        for (int y = 0; y < drawn.pixelHeight(); y += 2) {
            for (int x = 0; x < drawn.pixelWidth(); x += 2) {
                const Color c = drawn.pixelAt(x, y);
                pixels.push_back(
                    static_cast<unsigned char>(int(c.r * 3.99f) * 16 + int(c.g * 3.99f) * 4 + int(c.b * 3.99f)));
            }
        }
        for (const auto& other : seen) EXPECT_NE(other, pixels) << name;
        seen.push_back(pixels);
    }
}

// The keyword row's key and arrow, and the rate prompt's picture.
TEST_F(DrawnPicturesTest, TheKeywordRowsAndTheRatePromptShowTheirPictures) {
    auto cell = KeywordRowCell::make(320, KeywordRowCell::Look::List);
    auto key =
        std::dynamic_pointer_cast<platform::ImageView>(cell->contentView()->viewWithTag(KeywordRowCell::kIconTag));
    auto arrow =
        std::dynamic_pointer_cast<platform::ImageView>(cell->contentView()->viewWithTag(KeywordRowCell::kArrowTag));
    ASSERT_TRUE(key && arrow);
    expectDrawn(key->image(), "key");
    expectDrawn(arrow->image(), "arrow");

    show(platform::ViewController::create());
    auto prompt = AllHelpView::initWithFrame(ViewDisplay::of(*context).screenSize(), "evaluate", nullptr);
    prompt->show();
    settle();
    std::shared_ptr<platform::ImageView> picture;
    for (const auto& view : findAll<platform::ImageView>())
        if (view->isDescendantOfView(prompt) && view->image()) picture = view;
    ASSERT_TRUE(picture);
    expectDrawn(picture->image(), "rate prompt");
}

TEST_F(DrawnPicturesTest, TheLaunchPicturesNameStandsClearOfItsSubtitle) {
    for (const char* name : {"QDVwp1096.jpg", "QDVwp920.jpg"}) {
        SCOPED_TRACE(name);
        const auto image = ViewEnvironment::imageNamed(name);
        ASSERT_TRUE(image);
        const Surface drawn = draw(image);
        const int scale = 2;
        const float h = image->size().height;
        // The light letters between the badge (its halo ends 74 points under its centre at a third of the
        // height) and the heartbeat line (from 22 points above 82% of the height): the rows holding any.
        const int from = int(h * 0.34f + 80) * scale, to = int(h * 0.82f - 30) * scale;
        std::vector<std::pair<int, int>> bands;  // first and last row of each run of lettered rows
        for (int y = from; y < to; ++y) {
            bool letters = false;
            for (int x = 0; x < drawn.pixelWidth() && !letters; ++x) {
                const Color c = drawn.pixelAt(x, y);
                letters = std::min({c.r, c.g, c.b}) > 0.6f;
            }
            if (!letters) continue;
            if (!bands.empty() && bands.back().second == y - 1)
                bands.back().second = y;
            else
                bands.push_back({y, y});
        }
        ASSERT_EQ(bands.size(), 2u) << "the name and the subtitle, apart";
        EXPECT_GE(bands[1].first - bands[0].second, 8 * scale) << "a clear gap under the name's \"p\"";
        EXPECT_LT(bands[0].first, from + 40 * scale) << "the name close under the badge";
    }
}

}  // namespace
}  // namespace paperlark::testing
