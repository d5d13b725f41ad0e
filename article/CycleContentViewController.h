#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/NUserDataServiceOutDelegate.h"
#include "article/ArticleDelegates.h"
#include "article/ArticleItem.h"
#include "article/FullTextController.h"
#include "article/MyScrollView.h"
#include "article/NTNavMoreView.h"
#include "article/PdfViewController.h"
#include "article/ToolBarView.h"
#include "article/soundView.h"
#include "core/data/ReadPlist.h"
#include "core/net/SetService.h"
#include "core/net/SyncConnection.h"
#include "core/screens/ScreenBase.h"
#include "core/views/RemoteImageView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

namespace paperlark {

// The article page: one article from its item (handed over, or read from its item file): title,
// authors, journal, date, the first picture with a count badge, audio players and video buttons,
// the abstract in Chinese or English at one of two sizes, the index and source rows, link buttons,
// a banner and the full-text button, with the toolbar (favourite, full-text link, comments, more)
// along the bottom.
class CycleContentViewController : public ScreenBase,
                                   public ToolBarViewDelegate,
                                   public RemoteImageViewDelegate,
                                   public platform::ScrollViewDelegate,
                                   public NUserDataServiceOutDelegate,
                                   public FullTextHost,
                                   public PdfViewControllerDelegate {
public:
    static std::shared_ptr<CycleContentViewController> initWithItem(const std::string& itemId,
                                                                    const std::optional<platform::Json>& total,
                                                                    long row = 0);
    ~CycleContentViewController() override;
    PAPERLARK_SCREEN(CycleContentViewController)

    void setTableCell(const std::shared_ptr<platform::View>& cell) { tableCell_ = cell; }
    void setKeyword(const std::string& keyword) { keyword_ = keyword; }

    // Reading what is on show (tests and the tour).
    const ArticleItem& item() const { return item_; }
    const std::string& uid() const { return uid_; }
    bool isFav() const { return isFav_; }
    bool isChinese() const { return isChinese_; }
    int fontSize() const { return font_; }
    const std::string& type() const { return type_; }
    const std::shared_ptr<MyScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<platform::View>& AllImageView() const { return AllImageView_; }
    const std::shared_ptr<platform::View>& soundViedoView() const { return soundViedoView_; }
    const std::shared_ptr<platform::View>& TheouterView() const { return TheouterView_; }
    const std::shared_ptr<platform::View>& outerView() const { return outerView_; }
    const std::shared_ptr<platform::Button>& topButton() const { return topButton_; }
    const std::shared_ptr<FullTextController>& fullText() const { return fullText_; }
    std::shared_ptr<RemoteImageView> pictureView() const;
    std::vector<std::shared_ptr<soundView>> soundViews() const;
    std::vector<std::shared_ptr<platform::Button>> linkButtons() const { return linkButtons_; }
    bool hasImageArrayEmpty() const { return hasImageArray_.empty(); }

    // The page's own operations (toolbar, panels, taps).
    void favoriteAction() override;
    void linkAction() override;
    void commentListAction() override;
    std::string getCommentNum() override;
    void shareAction() override;
    void feedbackActionAction() override;
    void ControllerFontSizeWithSize(int size) override;
    void backAction() override;
    void rightBarSetAction();
    void changeLanguageAction();
    void selectLanguage(const std::string& field);
    void imageAction();
    void videoAction(long tag);
    void OpenOuterURL(long tag);
    void handleSingleTap();
    void clickToTop();
    std::string selectedText() const;
    void translation();
    // A finished log-in from the prompt this page opened (the page is the prompt's host).
    void UserInfoSucceedwithData(const platform::Json& data, int type) override;
    // Writing actions (favourite, full text) need a complete account: otherwise the log-in prompt,
    // the identity choice or the activation screen shows, and the answer is false.
    bool passesWritingGate() override;

    // FullTextHost
    void showText(const std::string& text) override { showEndText(text); }
    void recordPageEvent(const std::string& name) override { StatisticsEventWithType(name); }
    void recordArticleEvent(const std::string& name) override { StatisticsEventName(name); }
    void presentPdfViewer(const std::shared_ptr<platform::PdfDocument>& document) override;
    std::shared_ptr<platform::View> firstWindow() override;
    // PdfViewControllerDelegate
    void dismissPdfViewController(PdfViewController& viewer) override;

    // RemoteImageViewDelegate
    void imageViewLoadedImage(RemoteImageView& view) override;
    // ScrollViewDelegate
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;

    bool respondsToAction(const std::string& action) const override;
    bool canPerformAction(const std::string& action, const std::shared_ptr<platform::Responder>& sender) const override;
    void performAction(const std::string& action, const std::shared_ptr<platform::Responder>& sender) override;

    // Recording.
    void StatisticsEventWithType(const std::string& event);
    void StatisticsPageWithView(const std::string& next);
    void StatisticsPageWithTime(const std::string& seconds);
    void StatisticsEventName(const std::string& name);

    static constexpr const char* kPageName = "详情页";
    static constexpr const char* kAnalyticsPage = "20-文献详情";
    static constexpr const char* kNoAbstract = "本文无摘要，您可以通过PDF阅读全文";
    // The tallest picture, as a multiple of the page's width, that the page decodes at the full width.
    static constexpr float kTallestPictureRatio = 100;
    // The most lines the journal's name takes under the title.
    static constexpr int kJournalNameLines = 4;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    CycleContentViewController() = default;

private:
    std::shared_ptr<CycleContentViewController> me() { return self<CycleContentViewController>(); }
    void setToolBarData();
    void resetScrollView();
    void buildPictureStrip(float top);
    void buildMediaBlock();
    void buildBanner();
    void buildLinks();
    void buildRows();
    void placeBelow();
    void relayoutPictures();
    // The first advertisement of the ads list, or null.
    const platform::Json& firstAd() const;
    // The floating language and back-to-top buttons, moved up or down where they would cover the
    // picture's count badge or a player's total time.
    void placeFloatingButtons();
    void favouriteFinished(bool success, const platform::Json& reply);
    std::string pictureName(const std::string& name) const;
    // Opens another screen through the navigator, pushed on this page's navigation controller.
    void pushScreen(const std::string& kind, const platform::Json& arguments);
    void openInBrowser(const std::string& url);

    std::shared_ptr<ReadPlist> readPlist_;
    std::string uid_;
    platform::Json totalData_ = platform::Json::object();
    ArticleItem item_;
    std::string index_;
    bool isFav_ = false;
    std::string fulllink_, shareTitle_, shareGroupTitle_, shareImageURL_;
    std::shared_ptr<const platform::Image> shareImage_;
    std::string type_;
    bool isChinese_ = false;
    int font_ = 0;
    float infoYValue_ = 0;
    int yValue_ = 0;
    int outerHeight_ = 0;
    int theouterHeight_ = 0;
    float fromHeight_ = 0;
    std::vector<std::string> hasImageArray_;
    std::weak_ptr<platform::View> tableCell_;
    std::string keyword_;
    double begTime_ = 0;
    bool isGoBack_ = false;
    bool favouriteRunning_ = false;
    platform::Json outerAttachData_ = platform::Json::array();

    struct SliderTouchGuard : platform::GestureRecognizerDelegate {
        bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) override;
    };
    std::shared_ptr<SliderTouchGuard> swipeGuard_;
    std::shared_ptr<ToolBarView> toolBar_;
    std::shared_ptr<MyScrollView> scrollView_;
    std::shared_ptr<platform::TextView> textView_;
    std::shared_ptr<platform::View> AllImageView_, soundViedoView_, TheouterView_, outerView_;
    std::shared_ptr<platform::Label> notice_, indexLabel_, indexValue_, sourceLabel_, sourceValue_;
    std::shared_ptr<platform::Button> changeLanguage_, topButton_, PDFButton_;
    std::vector<std::shared_ptr<platform::Button>> videoButtons_, linkButtons_;
    std::shared_ptr<platform::ActivityIndicator> activity_;
    std::shared_ptr<NTNavMoreView> navmore_;
    std::shared_ptr<FullTextController> fullText_;
    std::shared_ptr<SetService> setSer_;
    std::shared_ptr<SyncConnection> sync_;
};

}  // namespace paperlark
