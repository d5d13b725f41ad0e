#pragma once

#include <memory>
#include <string>
#include <vector>

#include "article/ArticleItem.h"
#include "article/ArticlePageCalls.h"
#include "article/FullTextController.h"
#include "article/PdfViewController.h"
#include "core/net/SyncConnection.h"
#include "platform/foundation/Json.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/ui/Button.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace paperlark {

// The article page's ways out: the full-text button beside the authors (its downloads and the PDF
// viewer behind it), the link buttons under the abstract (each opens its address in the browser) and
// the banner at the page's end (the item's own banner or else the first advertisement; a tap opens its
// link and reports the click to the service).
class ArticleLinksPart : public FullTextHost,
                         public PdfViewControllerDelegate,
                         public std::enable_shared_from_this<ArticleLinksPart> {
public:
    // ads: the advertisements the start-up kept (see firstAd).
    static std::shared_ptr<ArticleLinksPart> create(const ArticleItem& item, const platform::Json& ads,
                                                    ArticlePageCalls calls);
    ~ArticleLinksPart() override;

    // The banner, the link block and the full-text button (beside the authors, whose block ends at
    // authorsBottom) into scroll.
    void build(const std::shared_ptr<platform::ScrollView>& scroll, float authorsBottom);
    // The blocks' heights (0 when absent) and their places under the abstract.
    float bannerHeight() const { return static_cast<float>(outerHeight_); }
    float linksHeight() const { return static_cast<float>(theouterHeight_); }
    void place(const platform::Rect& links, const platform::Rect& banner);

    // The full text's downloads go on without the page's button and sheet (going back, the page gone).
    void detachFullText();
    // After a log-in on the page: the full-text button's look for the new user.
    void refreshAfterLogin();

    // FullTextHost
    void whenMayWrite(std::function<void()> go) override { calls_.whenMayWrite(std::move(go)); }
    void showText(const std::string& text) override { calls_.say(text); }
    void recordPageEvent(const std::string& name) override { calls_.recordEvent(name); }
    void recordArticleEvent(const std::string& name) override { calls_.recordArticle(name); }
    void presentPdfViewer(const std::shared_ptr<platform::PdfDocument>& document) override;
    std::shared_ptr<platform::View> firstWindow() override;
    // PdfViewControllerDelegate
    void dismissPdfViewController(PdfViewController& viewer) override;

private:
    ArticleLinksPart(const ArticleItem& item, const platform::Json& ads, ArticlePageCalls calls)
        : item_(item), outerAttachData_(ads), calls_(std::move(calls)) {}
    void buildBanner(float W);
    void buildLinks(float W);
    // The first advertisement of the ads list, or null.
    const platform::Json& firstAd() const;
    void handleSingleTap();
    void OpenOuterURL(long tag);
    void openInBrowser(const std::string& url);

    ArticleItem item_;
    platform::Json outerAttachData_;
    ArticlePageCalls calls_;
    int outerHeight_ = 0;
    int theouterHeight_ = 0;
    std::shared_ptr<platform::View> TheouterView_, outerView_;
    std::vector<std::shared_ptr<platform::Button>> linkButtons_;
    std::shared_ptr<platform::Button> PDFButton_;
    std::shared_ptr<FullTextController> fullText_;
    std::shared_ptr<SyncConnection> sync_;
};

}  // namespace paperlark
