#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

// A followed keyword's row: key icon, the keyword, then "关联 <count> 篇文献" read as one phrase ending
// at the "篇文献" label, and the arrow. Built for a screen width; fill() re-places the count for its
// text, and narrows the keyword so that it ends before "关联". The my-literature tab's rows are light (grey words, a
// light line); the followed-keyword screen's own rows are darker (words in grey 0.2, "关联" left-aligned, a grey line).
class KeywordRowCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CellIdentify";
    static constexpr long kIconTag = 10004;
    static constexpr long kKeywordTag = 10001;
    static constexpr long kRelatedTag = 100021;
    static constexpr long kCountTag = 10002;
    static constexpr long kArticlesTag = 100022;
    static constexpr long kArrowTag = 10003;
    static constexpr float kHeight = 40;

    enum class Look { Tab, List };
    static std::shared_ptr<KeywordRowCell> make(float width, Look look = Look::Tab);
    // A label of a keyword row (clear, in its colour and alignment) added to content; the editing screen's
    // rows make theirs the same way.
    static std::shared_ptr<platform::Label> addLabel(platform::View& content, const platform::Rect& frame, long tag,
                                                     const platform::Font& font, const char* colour,
                                                     platform::TextAlignment alignment);
    std::string className() const override { return "KeywordRowCell"; }

    void fill(const platform::Json& row);

    const std::shared_ptr<platform::Label>& keywordLabel() const { return keyword_; }
    const std::shared_ptr<platform::Label>& countLabel() const { return count_; }

protected:
    KeywordRowCell() : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier) {}

private:
    void build(float width, Look look);

    float width_ = 320;
    std::shared_ptr<platform::Label> keyword_;
    std::shared_ptr<platform::Label> related_;
    std::shared_ptr<platform::Label> count_;
    std::shared_ptr<platform::Label> articles_;
};

}  // namespace paperlark
