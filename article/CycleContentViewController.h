#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/NUserDataServiceOutDelegate.h"
#include "article/ArticleHeaderPart.h"
#include "article/ArticleItem.h"
#include "article/ArticleLinksPart.h"
#include "article/ArticleMediaPart.h"
#include "article/ArticlePageCalls.h"
#include "article/ArticleToolbarController.h"
#include "core/data/ReadPlist.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace paperlark {

// The article page: one article from its item (handed over, or read from its item file), composed of
// its parts: the title and the abstract (ArticleHeaderPart), the picture and the players
// (ArticleMediaPart), the full-text button, the links and the banner (ArticleLinksPart), and the bars'
// controller (ArticleToolbarController). The page joins them, records the usage and hosts the log-in
// prompt its writing actions open.
class CycleContentViewController : public ScreenBase, public NUserDataServiceOutDelegate {
public:
    static std::shared_ptr<CycleContentViewController> initWithItem(AppContext& context, const std::string& itemId,
                                                                    const std::optional<platform::Json>& total,
                                                                    long row = 0);
    PAPERLARK_SCREEN(CycleContentViewController)

    // Named for the lists that open the page. The page never writes into the list's cell: the list
    // redraws the cell's favourite mark on the favourites change the page posts.
    void setTableCell(const std::shared_ptr<platform::View>& cell) { tableCell_ = cell; }
    void setKeyword(const std::string& keyword) { keyword_ = keyword; }

    void backAction() override;
    // The host role of the prompt this page opens: nothing of its own (the full-text button follows the
    // session's announcement of every change of who is reading).
    void UserInfoSucceedwithData(const platform::Json& data, int type) override;

    // The edit menu's "翻译" on the abstract's selection.
    bool respondsToAction(const std::string& action) const override;
    bool canPerformAction(const std::string& action, const std::shared_ptr<platform::Responder>& sender) const override;
    void performAction(const std::string& action, const std::shared_ptr<platform::Responder>& sender) override;

    static constexpr const char* kPageName = "详情页";
    static constexpr const char* kAnalyticsPage = "20-文献详情";

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    explicit CycleContentViewController(AppContext& context) : ScreenBase(context) {}

private:
    std::shared_ptr<CycleContentViewController> me() { return self<CycleContentViewController>(); }
    // What the parts ask of the page.
    ArticlePageCalls calls();
    void translation();

    // Recording.
    void StatisticsEventWithType(const std::string& event);
    void StatisticsPageWithView(const std::string& next);
    void StatisticsPageWithTime(const std::string& seconds);
    void StatisticsEventName(const std::string& name);

    std::shared_ptr<ReadPlist> readPlist_;
    std::string uid_;
    platform::Json totalData_ = platform::Json::object();
    ArticleItem item_;
    std::weak_ptr<platform::View> tableCell_;
    std::string keyword_;
    double begTime_ = 0;
    bool isGoBack_ = false;

    struct SliderTouchGuard : platform::GestureRecognizerDelegate {
        bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) override;
        std::weak_ptr<CycleContentViewController> page;
    };
    std::shared_ptr<SliderTouchGuard> swipeGuard_;
    std::shared_ptr<platform::ActivityIndicator> activity_;
    std::shared_ptr<ArticleToolbarController> toolbar_;
    std::shared_ptr<ArticleHeaderPart> header_;
    std::shared_ptr<ArticleMediaPart> media_;
    std::shared_ptr<ArticleLinksPart> links_;
};

}  // namespace paperlark
