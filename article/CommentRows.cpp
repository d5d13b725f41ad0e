/*
 * Builds the views of a comment cell once and later places and fills them for whichever record the
 * cell shows. The two halves share nothing but the view tags: makeCell gives each changing view a
 * number, and fill looks it up by that number, so a tag changed in one must change in the other.
 * Text heights come from contentHeight, which fill calls itself, so a row's height has to be
 * worked out from the same record and width. Fonts are set in makeCell but measured again in
 * contentHeight and fill, and must stay equal there too.
 */
#include "article/CommentRows.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/data/AppContext.h"
#include "core/data/Services.h"
#include "core/views/ColorUtils.h"
#include "core/views/Mybutton.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

std::shared_ptr<Label> label(long tag, const Font& font, const Color& color) {
    auto l = Label::create();
    l->setTag(tag);
    l->setFont(font);
    l->setTextColor(color);
    l->setBackgroundColor(Color::clear());
    return l;
}

// A picture of the cell, its double-size form on a device that takes it.
std::shared_ptr<ImageView> picture(long tag, const std::string& name, bool big) {
    auto view = ImageView::create();
    view->setTag(tag);
    view->setImage(ViewEnvironment::imageNamed(big ? name + "@2x.png" : name + ".png"));
    if (!view->image()) view->setImage(ViewEnvironment::imageNamed(name + ".png"));
    return view;
}

}  // namespace

// A record that is no object, or has no "id", hands formatObject a null pointer instead of
// indexing a key that is not there.
std::string CommentRows::idText(const Json& record) {
    const Json* id = record.is_object() && record.contains("id") ? &record["id"] : nullptr;
    return formatObject(id);
}

long long CommentRows::countOf(const Json& record, const char* key) {
    return jsonInt(record, key);
}

// The font and the 60 points taken off the width match label 3005 as makeCell and fill set it up;
// if they differ, the text is cut or leaves a gap. Missing content is measured as an empty string.
float CommentRows::contentHeight(const Json& record, float screenWidth) {
    const std::string text = jsonText(record, "content").value_or("");
    return TextMetrics::sizeWithFont(text, Font::systemFontOfSize(15), {screenWidth - 60, 0}, LineBreakMode::WordWrap)
        .height;
}

std::shared_ptr<TableViewCell> CommentRows::makeCell(AppContext& context, const std::weak_ptr<void>& owner,
                                                     std::function<void(long row)> voteTapped) {
    auto cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    content->setBackgroundColor(Color::white());
    const bool big = context.device().deviceBounds();
    auto floor = picture(3000, "floorBg", big);
    floor->setBackgroundColor(Color::clear());
    content->addSubview(floor);
    auto floorLabel = label(3001, Font::systemFontOfSize(12), Color::black());
    floorLabel->setTextAlignment(TextAlignment::Center);
    content->addSubview(floorLabel);
    content->addSubview(label(3002, Font::boldSystemFontOfSize(14), colorWithHexString("#AE2C27")));
    content->addSubview(picture(3008, "commentsSign1", big));
    content->addSubview(label(3003, Font::systemFontOfSize(11), Color::white(0.6f, 1)));
    content->addSubview(label(3004, Font::systemFontOfSize(12), Color::white(0.4f, 1)));
    auto text = label(3005, Font::systemFontOfSize(15), Color::black());
    text->setNumberOfLines(0);
    content->addSubview(text);
    auto badge = View::create();
    badge->setTag(1024);
    badge->setBackgroundColor(colorWithHexString("#DDDDDD"));
    content->addSubview(badge);
    auto thumb = ImageView::create();
    thumb->setTag(1025);
    thumb->setImage(ViewEnvironment::imageNamed("icon_content_sign_n_4.png"));
    content->addSubview(thumb);
    content->addSubview(label(1026, Font::systemFontOfSize(12), Color::white()));
    auto voteButton = Mybutton::buttonWithType(ButtonType::Custom);
    voteButton->setTag(3006);
    voteButton->setTitleColor(Color::black(), StateNormal);
    voteButton->setTitleFont(Font::systemFontOfSize(12));
    // The button keeps its own handler, so a strong pointer captured there would keep the button
    // alive for good. The row is read from the button at the tap, because a reused cell shows
    // other rows than its first.
    std::weak_ptr<Mybutton> weakButton = voteButton;
    voteButton->addHandler(
        owner,
        [weakButton, voteTapped = std::move(voteTapped)](Control&) {
            if (auto button = weakButton.lock()) voteTapped(button->number());
        },
        TouchUpInside);
    // Added after the badge, thumb and score, so the button lies over them and takes their taps.
    content->addSubview(voteButton);
    auto separator = View::create();
    separator->setTag(3007);
    separator->setBackgroundColor(colorWithHexString("#DDDDDD"));
    content->addSubview(separator);
    return cell;
}

void CommentRows::fill(TableViewCell& cell, const Json& record, long row, long floor, bool voted, float W) {
    const float H = contentHeight(record, W);
    auto content = cell.contentView();
    auto place = [&](long tag, Rect frame) -> std::shared_ptr<View> {
        // A tag that is not found gives null, which the casts below pass on, so that view is
        // skipped.
        auto v = content->viewWithTag(tag);
        if (v) v->setFrame(frame);
        return v;
    };
    auto text = [&](long tag, Rect frame, const std::string& value) {
        if (auto l = std::dynamic_pointer_cast<Label>(place(tag, frame))) l->setText(value);
    };
    place(3000, {9, 10, 40, 40});
    text(3001, {9, 22.5f, 40, 15}, std::to_string(floor) + "楼");
    text(3002, {60, 7, 150, 20}, jsonText(record, "userName").value_or("未知用户"));
    // The date keeps its right edge 4 points from the screen's and grows to the left as far as its
    // text needs, with the sign picture 6 points before it: a full date and time never shows cut.
    const std::string date = jsonText(record, "dateStr").value_or("");
    // Measured in the 11 point font of label 3003, rounded up and at least 60. With W 320 and a
    // width of 100.2, dateWidth is 101: the label starts at 215 and ends at 316, and the sign
    // spans 199 to 209.
    const float dateWidth =
        std::max(60.f, std::ceil(TextMetrics::sizeWithFont(date, Font::systemFontOfSize(11)).width));
    place(3008, {W - 4 - dateWidth - 16, 12, 10, 10});
    text(3003, {W - 4 - dateWidth, 10, dateWidth, 15}, date);
    // A missing place still writes an empty text, or a reused cell would keep the previous
    // comment's.
    text(3004, {56, 30, W - 60, 15}, jsonText(record, "address").value_or(""));
    text(3005, {60, 50, W - 60, H}, jsonText(record, "content").value_or(""));
    place(1024, {9, 52, 40, 20});
    place(1025, {11, 54, 18, 18});
    // The score is net: 12 for and 5 against show 7, and it can fall below zero.
    text(1026, {35, 52.5f, 13, 20}, std::to_string(countOf(record, "support") - countOf(record, "oppose")));
    if (auto button = std::dynamic_pointer_cast<Mybutton>(place(3006, {5, 55, 48, 25}))) {
        button->setNumber(row);
        // Set both ways on each fill, since the cell may last have shown a comment in the other
        // state.
        button->setEnabled(!voted);
    }
    // The line ends at H + 60, the bottom edge of the row.
    place(3007, {0, H + 59.5f, W, 0.5f});
}

}  // namespace paperlark
