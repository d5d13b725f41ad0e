/*
 * Builds one fixed window in code: a clock strip, a navigation bar, a table and a tab bar, stacked
 * from top to bottom and laid out once before the window is handed back. The table fills the
 * height the bars leave and asks its data source for cells, which take their text from constant
 * arrays and their pictures from pixels computed here, so no resource files are read. The window
 * holds the data source, so it must outlive any use of the table. Tags given while building are
 * how the table is found again later.
 */
#include "platform/render/SampleScreen.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TextField.h"

namespace platform {

namespace {

class SampleWindow : public View {
public:
    static std::shared_ptr<SampleWindow> make(const Rect& frame) {
        // The constructor is private, which rules out std::make_shared, so the object is created
        // with new and wrapped at once.
        return std::shared_ptr<SampleWindow>(new SampleWindow(frame));
    }
    bool isWindow() const override { return true; }
    std::string className() const override { return "Window"; }
    // Owning reference to the table's rows. The local pointer in SampleScreen::make ends when that
    // returns, so this member ties the rows' lifetime to the window's.
    std::shared_ptr<TableViewDataSource> data;

private:
    explicit SampleWindow(const Rect& frame) : View(frame) {}
};

// A cover-like picture: a two-tone block in a row's own colour, at 2x.
std::shared_ptr<Image> cover(int index, float side) {
    // Side is in points, at two pixels each: 30 gives a 60 x 60 picture.
    int px = int(side * 2);
    std::vector<std::uint8_t> rgba(std::size_t(px) * std::size_t(px) * 4);
    const std::uint8_t hues[6][3] = {{52, 120, 200}, {200, 80, 60},  {60, 160, 100},
                                     {230, 160, 40}, {120, 80, 180}, {40, 150, 170}};
    // Six colours serve any non-negative index, so pictures 0 and 6 look the same.
    const auto& c = hues[index % 6];
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x) {
            std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(px) + std::size_t(x)) * 4];
            // Rows below two thirds of the height form the light band: with 60 pixels, rows 41 to
            // 59.
            bool band = y > px * 2 / 3;
            // In the band each channel keeps a third of its distance from white: 52 becomes 255 -
            // 203 / 3 = 188.
            for (int k = 0; k < 3; ++k) p[k] = std::uint8_t(band ? 255 - (255 - c[k]) / 3 : c[k]);
            p[3] = 255;
        }
    return Image::withPixels(px, px, std::move(rgba), 2);
}

// A tab's icon: a filled rounded shape outline, white on clear.
std::shared_ptr<Image> tabIcon(int kind) {
    const int px = 60;
    // Zero-filled, so pixels the loop skips stay fully transparent.
    std::vector<std::uint8_t> rgba(std::size_t(px) * px * 4, 0);
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x) {
            // Offsets from the centre of the 60-pixel square; 29.5 lies midway between pixels 0
            // and 59, which keeps the shapes symmetric.
            float dx = float(x) - 29.5f, dy = float(y) - 29.5f;
            // Kind 0 is an upright frame with walls 4 pixels thick, 1 a ring between radii 18 and
            // 24, 2 a smaller ring with a diagonal handle at the lower right. Any other kind is a
            // disc over a body whose half width grows from 16 to 22 going down.
            bool on = kind == 0 ? (std::abs(dx) < 20 && std::abs(dy) < 24 && !(std::abs(dx) < 16 && std::abs(dy) < 20))
                      : kind == 1 ? dx * dx + dy * dy < 24 * 24 && dx * dx + dy * dy > 18 * 18
                      : kind == 2 ? (dx * dx + dy * dy < 16 * 16 && dx * dx + dy * dy > 11 * 11) ||
                                        (dx > 10 && dy > 10 && std::abs(dx - dy) < 4 && dx < 24)
                                  : (dx * dx + (dy + 10) * (dy + 10) < 10 * 10) ||
                                        (dy > 6 && dy < 24 && std::abs(dx) < 22 - (24 - dy) / 3);
            if (!on) continue;
            std::uint8_t* p = &rgba[(std::size_t(y) * px + std::size_t(x)) * 4];
            p[0] = p[1] = p[2] = 235;
            p[3] = 255;
        }
    return Image::withPixels(px, px, std::move(rgba), 2);
}

// Row i shows entry i % 12, so the count here and the 12 in ArticleRows must change together.
const char* const kTitles[] = {
    "急性心肌梗死的早期再灌注治疗进展", "2型糖尿病患者的血糖管理新策略",  "儿童哮喘长期控制的随机对照研究",
    "肺癌免疫治疗相关不良反应的处理",   "老年髋部骨折术后康复的系统评价", "脓毒症休克液体复苏的最新证据",
    "慢性肾脏病贫血治疗的临床观察",     "抑郁症药物与心理治疗的比较研究", "幽门螺杆菌根除方案的多中心试验",
    "脑卒中二级预防的抗血小板策略",     "妊娠期高血压疾病的诊断与管理",   "乳腺癌新辅助化疗疗效的预测因素",
};
// Taken by i % 4. As 12 is a multiple of 4, a repeated title comes with the same journal each
// time.
const char* const kJournals[] = {"中华心血管病杂志 · 2012年第40卷", "中华内分泌代谢杂志 · 2012年第28卷",
                                 "中华儿科杂志 · 2011年第49卷", "中华肿瘤杂志 · 2012年第34卷"};

// Supplies the rows by cycling through the arrays above: row 17 gets title 5, journal 1 and cover
// 5.
class ArticleRows : public TableViewDataSource {
public:
    long tableViewNumberOfRowsInSection(TableView&, long) override { return 40; }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        // A reused cell still carries another row's content, so everything that differs between
        // rows is set again below, whether the cell is new or not.
        auto cell = table.dequeueReusableCell("article");
        if (!cell) cell = TableViewCell::initWithStyle(TableViewCellStyle::Subtitle, "article");
        std::size_t i = std::size_t(path.row);
        cell->textLabel()->setText(kTitles[i % 12]);
        cell->textLabel()->setFont(Font::boldSystemFontOfSize(15));
        cell->detailTextLabel()->setText(kJournals[i % 4]);
        cell->detailTextLabel()->setFont(Font::systemFontOfSize(12));
        // The twelve covers are made when the first cell is asked for and then shared by the rows,
        // so scrolling computes no pixels.
        if (covers_.empty())
            for (int k = 0; k < 12; ++k) covers_.push_back(cover(k, 30));
        cell->imageView()->setImage(covers_[i % 12]);
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }

private:
    std::vector<std::shared_ptr<Image>> covers_;
};

// Two lines of controls in 84 points: the field spans 8 to 39, the segments 47 to 76, leaving 8
// below. At width 320 the segments end at 238 and the switch runs from 261 to 312. Both have their
// middle at 61.5, so moving one means moving the other.
std::shared_ptr<View> controlsHeader(float width) {
    auto header = View::create({0, 0, width, 84});
    header->setBackgroundColor(Color::groupTableViewBackground());
    auto field = TextField::create({8, 8, width - 16, 31});
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setPlaceholder("搜索文献、作者或关键词");
    field->setFont(Font::systemFontOfSize(15));
    header->addSubview(field);
    auto segments = SegmentedControl::create({"全部", "综述", "论著"}, {8, 47, width - 90, 29});
    segments->setSelectedSegmentIndex(0);
    header->addSubview(segments);
    auto toggle = Switch::create({width - 59, 46, 51, 31});
    toggle->setOn(true);
    header->addSubview(toggle);
    return header;
}

}  // namespace

std::shared_ptr<View> SampleScreen::make(Size screen, bool withControls) {
    auto root = SampleWindow::make({0, 0, screen.width, screen.height});
    root->setBackgroundColor(Color::white());
    const float status = 20, navHeight = 44, tabHeight = 49;

    auto strip = View::create({0, 0, screen.width, status});
    strip->setBackgroundColor(Color::black());
    auto clock = Label::create({0, 0, screen.width, status});
    clock->setText("9:41");
    clock->setFont(Font::boldSystemFontOfSize(12));
    clock->setTextColor(Color::white());
    clock->setTextAlignment(TextAlignment::Center);
    clock->setBackgroundColor(Color::clear());
    strip->addSubview(clock);
    root->addSubview(strip);

    auto nav = NavigationBar::create({0, status, screen.width, navHeight});
    nav->setTag(kTagNavigationBar);
    auto home = NavigationItem::create("首页");
    auto list = NavigationItem::create("最新文献");
    list->setRightBarButtonItem(BarButtonItem::withTitle("编辑", BarButtonItemStyle::Bordered, nullptr, "edit:"));
    root->addSubview(nav);
    nav->setItems({home, list});

    float tableTop = status + navHeight;
    // What remains between the bars: on a 568-point screen the table starts at 64 and is 568 - 64
    // - 49 = 455 high.
    auto table = TableView::initWithFrame({0, tableTop, screen.width, screen.height - tableTop - tabHeight});
    table->setTag(kTagTable);
    table->setRowHeight(kRowHeight);
    auto data = std::make_shared<ArticleRows>();
    // The same object goes to the window and to the table, the window's copy being the one that
    // keeps it alive.
    root->data = data;
    table->setDataSource(data);
    if (withControls) table->setTableHeaderView(controlsHeader(screen.width));
    root->addSubview(table);

    auto tabs = TabBar::create({0, screen.height - tabHeight, screen.width, tabHeight});
    tabs->setTag(kTagTabBar);
    std::vector<std::shared_ptr<TabBarItem>> items = {
        TabBarItem::create("文献", tabIcon(0), 0), TabBarItem::create("收藏", tabIcon(1), 1),
        TabBarItem::create("检索", tabIcon(2), 2), TabBarItem::create("我的", tabIcon(3), 3)};
    items[1]->setBadgeValue("3");
    root->addSubview(tabs);
    tabs->setItems(items);
    // The selected item is one of those just given to the bar, so this follows setItems.
    tabs->setSelectedItem(items[0]);

    // Done last, when the whole tree is in place, so the caller gets views already laid out.
    root->layoutIfNeeded();
    return root;
}

std::shared_ptr<TableView> SampleScreen::tableOf(const std::shared_ptr<View>& root) {
    // Gives null for a null root, and also when the view found under the tag is not a table.
    return root ? std::dynamic_pointer_cast<TableView>(root->viewWithTag(kTagTable)) : nullptr;
}

}  // namespace platform
