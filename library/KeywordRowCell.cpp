/*
 * Builds and fills the row of one keyword. build() lays out the views once for a given width, and
 * fill() then sets the texts and works from right to left: the fixed "篇文献" label gives the end of
 * the count, the count's width gives the place of "关联", and that in turn limits the keyword. Since
 * fill() starts from positions it does not move, a reused cell comes out the same whatever row it
 * showed before.
 */
#include "library/KeywordRowCell.h"

#include <algorithm>

#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<KeywordRowCell> KeywordRowCell::make(float width, Look look) {
    // The constructor is protected, which std::make_shared cannot call; this local subclass has a
    // public default constructor and adds nothing else.
    struct Made : KeywordRowCell {};
    auto cell = std::make_shared<Made>();
    cell->build(width, look);
    return cell;
}

std::shared_ptr<Label> KeywordRowCell::addLabel(View& content, const Rect& frame, long tag, const Font& font,
                                                const char* colour, TextAlignment alignment) {
    auto made = Label::create(frame);
    made->setTag(tag);
    made->setFont(font);
    made->setTextColor(colorWithHexString(colour));
    made->setTextAlignment(alignment);
    made->setBackgroundColor(Color::clear());
    content.addSubview(made);
    return made;
}

void KeywordRowCell::build(float w, Look look) {
    const bool list = look == Look::List;
    const char* words = list ? "#333333" : "#AAAAAA";
    width_ = w;
    auto content = contentView();
    content->setBackgroundColor(colorWithHexString("#FFFFFF"));

    auto icon = ImageView::createWithImage(ViewEnvironment::imageNamed("icon_personal_key_n.png"));
    icon->setFrame({0, 0, 40, 40});
    icon->setTag(kIconTag);
    icon->setBackgroundColor(Color::clear());
    content->addSubview(icon);

    auto label = [&](const Rect& frame, long tag, const Font& font, const char* colour, TextAlignment alignment) {
        return addLabel(*content, frame, tag, font, colour, alignment);
    };
    // The frames of the keyword, "关联" and the count are only starting values, as fill() sets all
    // three again. The articles label's frame stays as made here and is the anchor for them.
    keyword_ = label({40, 6, w - 167, 30}, kKeywordTag, Font::boldSystemFontOfSize(16), "#333333", TextAlignment::Left);
    keyword_->setAccessibilityLabel("关键词");
    related_ = label({w - 135, 6, 25, 30}, kRelatedTag, Font::systemFontOfSize(12), words,
                     list ? TextAlignment::Left : TextAlignment::Center);
    related_->setAccessibilityLabel("关联");
    related_->setText("关联");
    count_ = label({w - 130, 6, 100, 30}, kCountTag, Font::systemFontOfSize(12), "#AE2C27", TextAlignment::Center);
    count_->setAccessibilityLabel("文章数");
    articles_ = label({w - 70, 6, 45, 30}, kArticlesTag, Font::systemFontOfSize(12), words, TextAlignment::Right);
    articles_->setAccessibilityLabel("篇文章");
    articles_->setText("篇文献");

    auto arrow = ImageView::createWithImage(ViewEnvironment::imageNamed("icon_content_more_n.png"));
    arrow->setFrame({w - 30, 0, 40, 40});
    arrow->setTag(kArrowTag);
    arrow->setBackgroundColor(Color::clear());
    content->addSubview(arrow);

    auto line = View::create({0, 39.5f, w, 0.5f});
    line->setBackgroundColor(colorWithHexString(list ? "#AAAAAA" : "#DDDDDD"));
    content->addSubview(line);

    auto selected = View::create({0, 0, w, 90});
    selected->setBackgroundColor(colorWithHexString("#F3F3F3"));
    setSelectedBackgroundView(selected);
}

void KeywordRowCell::fill(const Json& row) {
    keyword_->setText(jsonText(row, "keyword").value_or(""));
    // A missing count, or a row that is not an object, leaves a null value here and so an empty
    // count text.
    const Json count = row.is_object() && row.contains("numrelationfiles") ? row["numrelationfiles"] : Json();
    count_->setText(jsonTextValue(count).value_or(""));
    // The count is as wide as its text and ends where "篇文献" begins; "关联" stays 5 points before it.
    const float textWidth = std::min(TextMetrics::sizeWithFont(count_->text(), Font::systemFontOfSize(12),
                                                               {width_ - 120, 30}, LineBreakMode::WordWrap)
                                         .width,
                                     width_ - 120);
    const float end = articles_->frame().x();
    count_->setFrame({end - textWidth, 6, textWidth, 30});
    // At width 320 the articles label starts at 250. A count 20 points wide then sits at 230 and
    // "关联" at 250 - 20 - 5 - 25 = 200, ending 5 points before the count.
    const float relatedX = end - textWidth - 5 - 25;
    related_->setFrame({relatedX, 6, 25, 30});
    // A long count leaves the keyword less room: it ends short of "关联", as on the management rows.
    const float keywordX = keyword_->frame().x();
    // With that 20 point count the keyword keeps its full 320 - 167 = 153 points, as 200 - 4 - 40
    // = 156 is more. A 50 point count moves "关联" to 170 and cuts the keyword to 126. At the widest
    // count, 200 points, the room would be -24, and the lower bound turns that into 0.
    keyword_->setFrame({keywordX, 6, std::max(0.f, std::min(width_ - 167, relatedX - 4 - keywordX)), 30});
}

}  // namespace paperlark
