#pragma once

#include <memory>
#include <optional>
#include <string>

#include "account/NUserDataServiceOutDelegate.h"
#include "article/RefreshView.h"
#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

namespace platform {
class URLConnection;
}

namespace paperlark {

// The comment page of one article: the readers' comments page by page in the server's order (floor
// number, writer, place, date, text, score; a ListSource, kept per article for a failure to show), an
// input bar for writing one, and a small panel for voting a comment up or down, once per comment and
// device.
class CommentViewController : public ScreenBase,
                              public platform::TextViewDelegate,
                              public platform::GestureRecognizerDelegate,
                              public RefreshViewDelegate,
                              public NUserDataServiceOutDelegate {
public:
    PAPERLARK_SCREEN(CommentViewController)
    static constexpr const char* kPageName = "22-评论列表";
    static constexpr int kPageSize = 20;

    static std::shared_ptr<CommentViewController> init();

    const std::string& UID() const { return UID_; }
    void setUID(const std::string& uid) { UID_ = uid; }

    void nextPage();
    void reloadFromStart();
    void clickWriteAction();
    void goToComment();
    void clickButton(long row);
    void supportAction();
    void opposeAction();
    void dismissKeyBoard();
    void reloadLoginName();

    // State, for tests and the tour.
    const platform::Json& resultData() const { return source_->rows(); }
    int index() const { return int(source_->nextPage()); }
    long rowNumber() const { return long(source_->total()); }
    bool noNext() const { return !source_->canFetchMore(); }
    bool isRequest() const { return source_->isLoading(); }
    const platform::Json& plistDic() const { return plistDic_; }
    const std::shared_ptr<platform::TableView>& commentTableView() const { return commentTableView_; }
    const std::shared_ptr<platform::TextView>& comTextView() const { return comTextView_; }
    const std::shared_ptr<platform::View>& textBgView() const { return textBgView_; }
    const std::shared_ptr<platform::View>& commentView() const { return commentView_; }
    const std::shared_ptr<platform::View>& bgImageView() const { return bgImageView_; }
    // The comment list kept for an article (empty when none), in its own folder beside the item files.
    static platform::Json cachedComments(const std::string& uid);
    static std::string cachePath(const std::string& uid);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction() override;

    void textViewDidChange(platform::TextView& textView) override;
    bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) override;

    void refreshViewDidCallBackWithScrollView(platform::ScrollView& owner) override;
    void UserInfoSucceedwithData(const platform::Json& user, int type) override;

    bool respondsToAction(const std::string& action) const override;
    void performAction(const std::string& action, const std::shared_ptr<platform::Responder>& sender) override;

    ~CommentViewController() override;

protected:
    CommentViewController() = default;

private:
    enum class Write { Comment, Support, Oppose };
    void makeSource();
    void bindList();
    void listChanged(ListSource::Change change);
    // The rows after the comments: the "more" row while another page may come. The empty page shows
    // behind an empty list that has no more.
    long moreRows();
    void fillComment(platform::TableViewCell& cell, const platform::Json& record, long row);
    // The writing gate: true when the user may write now; otherwise the prompt or screen is shown.
    bool passesGate();
    void vote(bool up);
    void startWrite(Write kind, const std::string& url, const std::string& commentId);
    void writeFinished(Write kind, const std::string& commentId, const std::string& body);
    void writeFailed(const platform::NetError& error);
    void scrollListToTop();
    void showDialog(const std::string& title);
    void closeEditor();
    void layoutInputBar();
    void hidePanel();
    std::shared_ptr<platform::TableViewCell> makeCommentCell();

    std::string UID_;
    std::shared_ptr<ListSource> source_;
    std::shared_ptr<ListBinding> list_;
    platform::Json plistDic_ = platform::Json::object();
    long commNumber_ = -1;
    std::shared_ptr<platform::URLConnection> commentConnection_, supportConnection_, opposeConnection_;

    std::shared_ptr<platform::TableView> commentTableView_;
    std::shared_ptr<platform::TableViewCell> tableViewCell_;  // the load-more row
    std::shared_ptr<platform::ActivityIndicator> nextWating_;
    std::shared_ptr<platform::View> bgImageView_;
    std::shared_ptr<platform::Label> emptyText_;  // the empty page's line: no comments, or why none came
    std::shared_ptr<RefreshView> refreshView_;
    std::shared_ptr<platform::View> bottomBar_;
    std::shared_ptr<platform::View> textBgView_;
    std::shared_ptr<platform::ImageView> bgImg_;
    std::shared_ptr<platform::TextView> comTextView_;
    std::shared_ptr<platform::View> commentView_;
    bool leaving_ = false;
    // After the reader's own comment went out: the fresh first page shows from the top.
    bool showFromTop_ = false;
};

}  // namespace paperlark
