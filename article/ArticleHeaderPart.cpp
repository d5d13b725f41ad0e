/*
 * Builds and lays out the text of an article page: title, authors, journal and date, then the
 * abstract or a notice in its place, the rows below it, and two buttons that float over the
 * scrolling area. buildScrollView has to run first, because the other build steps put their views
 * into scrollView_. yValue_ carries the abstract's top from step to step, and a change of
 * language, text size or position ends in placeBelow, which sets what follows the abstract and the
 * content size. Scrolling and layout changes both lead to placeFloatingButtons, which moves the
 * buttons away from what they must not cover, with a timer finishing the move.
 */
#include "article/ArticleHeaderPart.h"

#include "article/AbstractCleaner.h"
#include "article/MyAnimation.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace paperlark {

using namespace platform;

namespace {

Font headerFont(const char* name, float size) {
    return Font::fontWithName(name, size);
}

// The callers pass a height of 0. The text has to be set before it can be measured, and the real
// frame comes from the layout afterwards.
std::shared_ptr<TextView> headerTextView(const std::string& text, const Font& f, const Rect& frame) {
    auto view = TextView::create(frame);
    view->setEditable(false);
    view->setScrollEnabled(false);
    view->setBackgroundColor(Color::clear());
    view->setFont(f);
    view->setText(text);
    return view;
}

// The huge height leaves the width as the one limit, so the result is the height of the whole
// wrapped text.
float fittedTextHeight(const std::shared_ptr<TextView>& view, float width) {
    return view->sizeThatFits({width, 100000}).height;
}

}  // namespace

std::shared_ptr<ArticleHeaderPart> ArticleHeaderPart::create(const ArticleItem& item, ArticlePageCalls calls,
                                                             Below below) {
    // The object must live in a shared_ptr from the start, since buildScrollView and
    // buildFloatingButtons call shared_from_this().
    return std::shared_ptr<ArticleHeaderPart>(new ArticleHeaderPart(item, std::move(calls), std::move(below)));
}

void ArticleHeaderPart::buildScrollView(const std::shared_ptr<View>& root) {
    root_ = root;
    const Size S = ViewDisplay::of(*calls_.context).screenSize();
    scrollView_ = MyScrollView::contentView({0, 0, S.width, S.height - 108});
    scrollView_->setAccessibilityLabel("文献内容");
    scrollView_->setUserInteractionEnabled(true);
    scrollView_->setDirectionalLockEnabled(true);
    scrollView_->setPagingEnabled(false);
    scrollView_->setPreventScrolling(true);
    scrollView_->setScrollEnabled(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(shared_from_this()));
    root->addSubview(scrollView_);
}

// Measures the texts first, lets ArticleLayout::header turn the heights into frames, then places
// the views. The layout is returned so that the caller can go on below it.
ArticleLayout::Header ArticleHeaderPart::buildHeader() {
    const float W = ViewDisplay::of(*calls_.context).screenSize().width;
    auto titleView = headerTextView(item_.itemName, headerFont("TimesNewRomanPS-BoldMT", 18), {10, 0, W - 20, 0});
    titleView->setAccessibilityLabel("题目");
    auto authorsView = headerTextView(item_.author, headerFont("TimesNewRomanPSMT", 14), {10, 0, W - 20, 0});
    // The journal's name takes at most a few lines: only what those lines can show is measured and drawn,
    // however long the name the reply gave.
    const float journalHeight = TextMetrics::sizeWithFont(item_.itemGroupName, headerFont("TimesNewRomanPSMT", 14),
                                                          {W - 30, 0}, LineBreakMode::TruncateTail, kJournalNameLines)
                                    .height;
    const auto header = ArticleLayout::header(W, fittedTextHeight(titleView, W - 20),
                                              fittedTextHeight(authorsView, W - 20), journalHeight);
    titleView->setFrame(header.title);
    authorsView->setFrame(header.authors);
    scrollView_->addSubview(titleView);
    scrollView_->addSubview(authorsView);
    auto journal = Label::create(header.journal);
    journal->setNumberOfLines(kJournalNameLines);
    journal->setLineBreakMode(LineBreakMode::TruncateTail);
    journal->setTextColor(Color::gray());
    journal->setFont(headerFont("TimesNewRomanPSMT", 13));
    journal->setText(item_.itemGroupName);
    scrollView_->addSubview(journal);
    auto date = Label::create(header.date);
    date->setTextColor(Color::gray());
    date->setFont(headerFont("TimesNewRomanPSMT", 13));
    date->setText(item_.showDate);
    scrollView_->addSubview(date);
    auto divider = ImageView::create(header.divider);
    divider->setImage(ViewEnvironment::imageNamed("dash.png"));
    scrollView_->addSubview(divider);
    return header;
}

// Fills the page from top downwards. With an abstract, selectLanguage does the text and the
// placing; without one, a notice takes its place and placeBelow is called here.
void ArticleHeaderPart::buildAbstract(int top) {
    const float W = ViewDisplay::of(*calls_.context).screenSize().width;
    yValue_ = top;
    // The rows come before the text because placeBelow returns early while indexLabel_ is empty,
    // and because it needs the fromHeight_ measured here.
    buildRows();
    if (item_.hasAbstract()) {
        EditMenu::sharedMenu().setMenuItems({{"翻译", "translation:"}});
        selectLanguage(item_.firstAbstractField());
        return;
    }
    if (item_.descriptionType != 0) EditMenu::sharedMenu().setMenuItems({{"翻译", "translation:"}});
    const auto n = ArticleLayout::noAbstract(W, scrollView_->bounds().size.width, static_cast<float>(yValue_),
                                             below_.bannerHeight(), below_.linksHeight());
    notice_ = Label::create(n.notice);
    notice_->setText(kNoAbstract);
    notice_->setAccessibilityLabel("无摘要");
    notice_->setNumberOfLines(2);
    notice_->setFont(headerFont("TimesNewRomanPSMT", 18));
    notice_->setTextColor(Color::black());
    scrollView_->addSubview(notice_);
    // From here yValue_ lies below the notice, so placeBelow takes the notice's own top from its
    // frame instead.
    yValue_ = static_cast<int>(n.yAfterNotice);
    placeBelow();
}

void ArticleHeaderPart::buildFloatingButtons(const std::shared_ptr<View>& root) {
    const Size S = ViewDisplay::of(*calls_.context).screenSize();
    std::weak_ptr<ArticleHeaderPart> weak = shared_from_this();
    topButton_ = Button::create({S.width - 60, S.height - 210, 44, 44});
    topButton_->setAccessibilityLabel("回到顶部");
    topButton_->setImage(ViewEnvironment::imageNamed("btn_content_up_n.png"), StateNormal);
    topButton_->setImage(ViewEnvironment::imageNamed("btn_content_up_p.png"), StateHighlighted);
    topButton_->addAction(weak, &ArticleHeaderPart::clickToTop);
    // Hidden at the start; scrollViewDidScroll shows it once the page has moved far enough.
    topButton_->setHidden(true);
    root->addSubview(topButton_);

    changeLanguage_ = Button::create({S.width - 60, S.height - 260, 44, 44});
    changeLanguage_->setAccessibilityLabel("切换语言");
    changeLanguage_->setTitle("change", StateNormal);
    changeLanguage_->setImage(ViewEnvironment::imageNamed("btn_content_en_n.png"), StateNormal);
    changeLanguage_->setImage(ViewEnvironment::imageNamed("btn_content_ch_n.png"), StateSelected);
    // The picture fills the button from its left edge: the title has no room beside it, so it is
    // never drawn and never pushes the picture off the button's tap area.
    changeLanguage_->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    changeLanguage_->addAction(weak, &ArticleHeaderPart::changeLanguageAction);
    // The switch shows just for items that report more than one language to choose from.
    changeLanguage_->setHidden(!item_.hasLanguageSwitch());
    root->addSubview(changeLanguage_);
    placeFloatingButtons();
}

// Creates the index and source rows without frames; placeBelow gives them their places and hides
// those the layout leaves no width.
void ArticleHeaderPart::buildRows() {
    const float W = ViewDisplay::of(*calls_.context).screenSize().width;
    const Font rowFont = headerFont("TimesNewRomanPSMT", 14);
    auto make = [&](const std::string& text) {
        auto label = Label::create();
        label->setFont(rowFont);
        label->setTextColor(Color::gray());
        label->setText(text);
        scrollView_->addSubview(label);
        return label;
    };
    if (indexValue_) indexValue_->removeFromSuperview();
    if (sourceValue_) sourceValue_->removeFromSuperview();
    indexLabel_ = make("索引:");
    indexValue_ = make(item_.literaturereference);
    indexValue_->setAccessibilityLabel("文献索引");
    indexValue_->setAdjustsFontSizeToFitWidth(true);  // narrower than the screen: shrink rather than cut
    sourceLabel_ = make("中文摘要来源:");
    sourceValue_ = make(item_.abschnSource);
    sourceValue_->setAccessibilityLabel("来源");
    sourceValue_->setNumberOfLines(0);
    sourceValue_->setLineBreakMode(LineBreakMode::WordWrap);
    // Measured once here, since the source text does not depend on the language shown. An empty
    // source counts as height 0.
    fromHeight_ =
        item_.abschnSource.empty()
            ? 0
            : TextMetrics::sizeWithFont(item_.abschnSource, rowFont, {ArticleLayout::sourceTextWidth(W), 0}).height;
}

// Replaces the abstract with the given field's text, starting at yValue_. The old text view is
// dropped and a new one made, so a selection in the old one is lost. type_ has to be set before
// placeBelow, which takes a filled type_ together with textView_ as the sign that an abstract is
// shown.
void ArticleHeaderPart::selectLanguage(const std::string& field) {
    const float W = ViewDisplay::of(*calls_.context).screenSize().width;
    scrollView_->setContentSize({scrollView_->bounds().size.width, 0});
    type_ = field;
    const std::string text = getStrFrom(item_.field(field), 0);
    if (textView_) textView_->removeFromSuperview();
    // The height of 500 is provisional; the measured height replaces it below, before the rows are
    // placed.
    textView_ = TextView::create({8, static_cast<float>(yValue_), W - 16, 500});
    textView_->setEditable(false);
    textView_->setAccessibilityLabel("摘要");
    textView_->setScrollEnabled(false);
    TextAttributes attributes;
    // Size 0 gives 18 points, any other value 20.
    attributes.font = headerFont("BanglaSangamMN", font_ == 0 ? 18.f : 20.f);
    attributes.lineSpacing = 5.5f;
    attributes.alignment = field == "descriptionchn" ? TextAlignment::Justified : TextAlignment::Left;
    // placeBelow reads this to decide whether the source row may show, as the source belongs to
    // the Chinese abstract.
    isChinese_ = field == "descriptionchn";
    textView_->setAttributedText(text, attributes);
    scrollView_->addSubview(textView_);
    const float height = textView_->sizeThatFits({W - 16, 100000}).height;
    Rect frame = textView_->frame();
    frame.size.height = height;
    textView_->setFrame(frame);
    placeBelow();
}

// Moves the abstract, or the notice if there is none, to a new top and lets the rest follow. The
// text is neither cleaned nor measured again, so a selection in it survives.
void ArticleHeaderPart::moveAbstractTo(int top) {
    yValue_ = top;
    if (textView_ && !type_.empty()) {
        Rect f = textView_->frame();
        f.origin.y = static_cast<float>(yValue_);
        textView_->setFrame(f);
    } else if (notice_) {
        // Without an abstract the rows stay under the notice, which moves with the pictures.
        Rect f = notice_->frame();
        f.origin.y = static_cast<float>(yValue_);
        notice_->setFrame(f);
    }
    placeBelow();
}

// The index and source rows, the links and the banner under the abstract (or the notice).
void ArticleHeaderPart::placeBelow() {
    // A picture already in the cache reports itself while the page is still being built.
    if (!indexLabel_) return;
    const float W = ViewDisplay::of(*calls_.context).screenSize().width;
    const float scrollWidth = scrollView_->bounds().size.width;
    ArticleLayout::Below b;
    if (textView_ && !type_.empty()) {
        ArticleLayout::BelowInput in;
        in.W = W;
        in.scrollWidth = scrollWidth;
        in.abstract = textView_->frame();
        // The source row needs both the Chinese text and a source to name; after a switch to
        // English it disappears.
        in.sourceShows = isChinese_ && !item_.abschnSource.empty();
        in.fromHeight = fromHeight_;
        in.outerHeight = below_.bannerHeight();
        in.theouterHeight = below_.linksHeight();
        b = ArticleLayout::belowAbstract(in);
    } else {
        const float noticeTop = notice_ ? notice_->frame().origin.y : static_cast<float>(yValue_) - 60;
        b = ArticleLayout::noAbstract(W, scrollWidth, noticeTop, below_.bannerHeight(), below_.linksHeight()).below;
    }
    indexLabel_->setFrame(b.indexLabel);
    indexValue_->setFrame(b.indexText);
    sourceLabel_->setFrame(b.sourceLabel);
    sourceValue_->setFrame(b.sourceText);
    // A width of 0 is the layout's way of saying that a row is not shown.
    sourceLabel_->setHidden(b.sourceLabel.size.width == 0);
    sourceValue_->setHidden(b.sourceText.size.width == 0);
    below_.place(b.linkBlock, b.banner);
    b.contentSize.height += ArticleLayout::kFloatingButtonsRoom;
    scrollView_->setContentSize(b.contentSize);
    // Called without a step, so buttons that already have a place stay there for now and glide to
    // the new one.
    placeFloatingButtons();
}

// Finds the top for the pair of buttons, preferably their usual place. On a screen 800 high that
// is 540, and the pair is 590 + 44 - 540 = 94 high. A badge from 600 to 630 would be covered, so
// the candidates are 600 - 94 - 6 = 500 and 630 + 6 = 636. The scrolling area ends at 692, which
// makes 594 the lowest top allowed, so 500 wins. If no candidate fits, the usual place is
// returned.
float ArticleHeaderPart::floatingButtonsTop() const {
    auto root = root_.lock();
    const Size S = ViewDisplay::of(*calls_.context).screenSize();
    const float languageTop = S.height - 260;
    if (!root) return languageTop;
    // What the buttons must leave in sight: the picture's count badge and each player's total time.
    const std::vector<Rect> keepClear = below_.keepClear(root);
    const float x = S.width - 60;
    const float column = (S.height - 210 + 44) - languageTop;  // the language button over the back-to-top one
    // Tests the pair as one rectangle, including the gap between the buttons, and does so even
    // while one of them is hidden.
    const auto clear = [&](float y) {
        const Rect buttons{x, y, 44, column};
        for (const auto& r : keepClear)
            if (buttons.intersects(r)) return false;
        return true;
    };
    float best = languageTop;
    if (!clear(languageTop)) {
        // The nearest place above or below what they would cover, inside the scrolling area.
        std::vector<float> candidates;
        for (const auto& r : keepClear) {
            candidates.push_back(r.minY() - column - 6);
            candidates.push_back(r.maxY() + 6);
        }
        const float lowest = scrollView_->frame().maxY() - column - 4;
        // best starts at languageTop, at distance 0 from itself, so without this flag no candidate
        // could ever be nearer.
        bool found = false;
        for (float y : candidates) {
            if (y < 4 || y > lowest || !clear(y)) continue;
            if (!found || std::fabs(y - languageTop) < std::fabs(best - languageTop)) best = y;
            found = true;
        }
    }
    return best;
}

// The offset of 50 leaves 6 points between the buttons, which are 44 high. floatingButtonsTop
// assumes the same offset through its 260 and 210, so the three numbers must change together.
void ArticleHeaderPart::setFloatingButtonsTop(float top) {
    const Size S = ViewDisplay::of(*calls_.context).screenSize();
    const float x = S.width - 60;
    changeLanguage_->setFrame({x, top, 44, 44});
    topButton_->setFrame({x, top + 50, 44, 44});
}

// Moves the buttons towards their target by at most step; the first placement goes straight there.
// With the buttons at 540, a target of 500 and a scroll of 12, they move to 528 and the timer
// covers the other 28. Without a step the limit is 0, and the whole way is left to the timer.
void ArticleHeaderPart::placeFloatingButtons(std::optional<float> step) {
    if (!changeLanguage_ || !topButton_ || !scrollView_ || !root_.lock()) return;
    const float target = floatingButtonsTop();
    float top = target;
    if (placed_) {
        // A scroll moved what they keep clear of: they follow no faster than the page moved. The page's
        // blocks changed (a picture arrived, another language or text size): they glide from where
        // they stand, never leaping.
        const float most = step.value_or(0.f);
        const float now = changeLanguage_->frame().origin.y;
        top = now + std::clamp(target - now, -most, most);
    }
    placed_ = true;
    setFloatingButtonsTop(top);
    // A glide that is already running is kept, because it asks for the target again on each tick;
    // a second timer would double the speed.
    if (top == target || (glide_ && glide_->isValid())) return;
    std::weak_ptr<ArticleHeaderPart> weak = shared_from_this();
    glide_ = Timer::scheduledTimer(1.0 / 60, true, [weak] {
        if (auto part = weak.lock()) part->glideFloatingButtons();
    });
}

// The rest of the way, once the page rests: a few points a frame, so the eye follows the buttons.
void ArticleHeaderPart::glideFloatingButtons() {
    if (!changeLanguage_ || !scrollView_) return;
    // The timer keeps running during a scroll and takes over again once the page rests.
    if (scrollView_->isDragging() || scrollView_->isDecelerating()) return;  // the scroll moves them
    const float target = floatingButtonsTop();
    const float now = changeLanguage_->frame().origin.y;
    // The last bit is set exactly, so the buttons cannot swing around the target. The invalidated
    // timer then lets placeFloatingButtons start a new one.
    if (std::fabs(target - now) <= kGlideStep) {
        setFloatingButtonsTop(target);
        if (glide_) glide_->invalidate();
        return;
    }
    setFloatingButtonsTop(now + std::clamp(target - now, -kGlideStep, kGlideStep));
}

ArticleHeaderPart::~ArticleHeaderPart() {
    // The timer repeats and holds just a weak reference, so this object can go in the middle of a
    // glide and the timer would not end by itself.
    if (glide_) glide_->invalidate();
}

void ArticleHeaderPart::changeLanguageAction() {
    calls_.recordEvent("中英文切换");
    AnalyticsClient::shared().event("CycleContent", "中英文切换");
    // Flipped first, so the test below reads the new state: selected means that the English text
    // is shown.
    changeLanguage_->setSelected(!changeLanguage_->isSelected());
    // The abstract starts again where the blocks above it end.
    if (textView_) yValue_ = static_cast<int>(textView_->frame().origin.y);
    if (!changeLanguage_->isSelected()) {
        selectLanguage("descriptionchn");
        AnalyticsClient::shared().event("NCycleContent", "英中转换Btn_EnToCh");
    } else {
        selectLanguage("description");
        AnalyticsClient::shared().event("NCycleContent", "中英转换Btn_ChToEn");
    }
    // Scrolled down into a longer abstract, the reader would face the empty space past a shorter
    // one: the new abstract's beginning comes into view instead.
    if (textView_) {
        // Stops 10 points above the abstract. With its top at 300, an offset of 900 goes back to
        // 290, while an offset of 100 is left alone.
        const float top = std::max(0.f, textView_->frame().origin.y - 10);
        if (scrollView_->contentOffset().y > top) scrollView_->setContentOffset({0, top});
    }
}

// Stores the size and, if an abstract is shown, builds it again in the same language from its
// present top. Without one the size is just kept for a later selectLanguage.
void ArticleHeaderPart::setTextSize(int size) {
    if (size == font_) return;
    font_ = size;
    if (type_.empty() || !textView_) return;
    yValue_ = static_cast<int>(textView_->frame().origin.y);
    selectLanguage(type_);
}

bool ArticleHeaderPart::hasSelection() const {
    return textView_ && textView_->selectedRange().length > 0;
}

std::string ArticleHeaderPart::selectedText() const {
    return textView_ ? textView_->selectedText() : "";
}

// Shrinks the selection to length 0 at its start, which leaves the text itself untouched.
void ArticleHeaderPart::clearSelection() {
    if (textView_ && textView_->selectedRange().length > 0)
        textView_->setSelectedRange({textView_->selectedRange().location, 0});
}

// Shows the back-to-top button beyond an offset of 400 and lets the buttons follow the page. The
// first test also covers scroll events that come before the button exists.
void ArticleHeaderPart::scrollViewDidScroll(ScrollView& s) {
    if (&s != scrollView_.get() || !topButton_) return;
    MyAnimation::animationImageView(topButton_);
    topButton_->setHidden(!(s.contentOffset().y > 400));
    const float offset = s.contentOffset().y;
    // The distance since the last event, whichever the direction, is the most the buttons may move
    // now. An event from 100 to 88 allows 12 points.
    const float moved = std::fabs(offset - placedAtOffset_);
    placedAtOffset_ = offset;
    placeFloatingButtons(moved);
}

void ArticleHeaderPart::clickToTop() {
    calls_.recordEvent("回到顶部");
    AnalyticsClient::shared().event("NCycleContent", "返回顶端Btn_BackToTop");
    AnalyticsClient::shared().event("CycleContent", "回到顶部");
    // The block on scrolling set in buildScrollView is lifted for this one call and put back right
    // after it.
    scrollView_->setPreventScrolling(false);
    scrollView_->setContentOffset({0, 0}, true);
    scrollView_->setPreventScrolling(true);
}

}  // namespace paperlark
