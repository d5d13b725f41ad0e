#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "article/ArticleItem.h"
#include "article/ArticleLayout.h"
#include "article/ArticlePageCalls.h"
#include "article/MyScrollView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"

namespace paperlark {

// The article page's text: the scrolling page with the title, authors, journal and date at its top, the
// abstract in Chinese or English at one of two sizes (or the notice that there is none), the index and
// source rows under it, and the floating language and back-to-top buttons over the page. It lays out
// what lies under the abstract: the page tells it the heights of the other blocks placed there, where
// they go, and what the floating buttons must leave in sight.
class ArticleHeaderPart : public platform::ScrollViewDelegate, public std::enable_shared_from_this<ArticleHeaderPart> {
public:
    struct Below {
        // The banner's and the link block's heights (0 without them).
        std::function<float()> bannerHeight;
        std::function<float()> linksHeight;
        // Where the link block and the banner go.
        std::function<void(const platform::Rect& links, const platform::Rect& banner)> place;
        // What the floating buttons must not cover, in root's coordinates.
        std::function<std::vector<platform::Rect>(const std::shared_ptr<platform::View>& root)> keepClear;
    };
    static std::shared_ptr<ArticleHeaderPart> create(const ArticleItem& item, ArticlePageCalls calls, Below below);

    static constexpr const char* kNoAbstract = "本文无摘要，您可以通过PDF阅读全文";
    // The most lines the journal's name takes under the title.
    static constexpr int kJournalNameLines = 4;

    // The scrolling page, added to root (the page's view).
    void buildScrollView(const std::shared_ptr<platform::View>& root);
    const std::shared_ptr<MyScrollView>& scrollView() const { return scrollView_; }
    // The title, authors, journal, date and the dash under them; their layout.
    ArticleLayout::Header buildHeader();
    // The index and source rows and the abstract (or the notice) from top down, and what lies below.
    void buildAbstract(int top);
    // The language and back-to-top buttons, added to root over the page.
    void buildFloatingButtons(const std::shared_ptr<platform::View>& root);

    // The abstract (or the notice) starts at top now: the blocks above it changed their height.
    void moveAbstractTo(int top);
    // The rows, the blocks under the abstract and the page's scrolling height.
    void placeBelow();
    // The floating buttons, moved up or down where they would cover what must stay in sight: put there
    // at once when first placed; afterwards by at most `step` points when a scroll of that length moved
    // what they keep clear of, and, when the page's blocks changed, not at once; the rest of the way in
    // a glide once the page rests (a reader can follow them).
    void placeFloatingButtons(std::optional<float> step = std::nullopt);
    // How far a glide moves the buttons in one frame (a 60th of a second).
    static constexpr float kGlideStep = 8;

    ~ArticleHeaderPart() override;

    // The size picked in the reading settings: 0 normal, 1 large.
    void setTextSize(int size);
    // The words selected in the abstract.
    bool hasSelection() const;
    std::string selectedText() const;
    // The selection let go (its words were taken).
    void clearSelection();

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

private:
    ArticleHeaderPart(const ArticleItem& item, ArticlePageCalls calls, Below below)
        : item_(item), calls_(std::move(calls)), below_(std::move(below)) {}
    void buildRows();
    void selectLanguage(const std::string& field);
    void changeLanguageAction();
    void clickToTop();
    // Where the buttons' column would stand (the language button's top): its own place when that
    // covers nothing, else the nearest place that does.
    float floatingButtonsTop() const;
    void setFloatingButtonsTop(float top);
    void glideFloatingButtons();

    ArticleItem item_;
    ArticlePageCalls calls_;
    Below below_;
    std::weak_ptr<platform::View> root_;
    std::string type_;
    bool isChinese_ = false;
    int font_ = 0;
    int yValue_ = 0;
    float fromHeight_ = 0;
    std::shared_ptr<MyScrollView> scrollView_;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::Label> notice_, indexLabel_, indexValue_, sourceLabel_, sourceValue_;
    std::shared_ptr<platform::Button> changeLanguage_, topButton_;
    // The scroll offset the floating buttons were last placed at, and their glide while they are
    // short of their place.
    float placedAtOffset_ = 0;
    bool placed_ = false;
    std::shared_ptr<platform::Timer> glide_;
};

}  // namespace paperlark
