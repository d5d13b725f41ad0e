#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "account/NUserDataServiceOutDelegate.h"
#include "article/CommentInputBar.h"
#include "article/CommentList.h"
#include "article/CommentVotes.h"
#include "article/CommentWrites.h"
#include "article/RefreshView.h"
#include "core/screens/ScreenBase.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

namespace paperlark {

// The comment page of one article: the readers' comments page by page in the server's order (floor
// number, writer, place, date, text, score; CommentList), an input bar for writing one
// (CommentInputBar), and a small panel for voting a comment up or down, once per comment and device
// (CommentVotes); the comment and the votes go out through CommentWrites. Writing and voting need a
// complete account.
class CommentViewController : public ScreenBase, public RefreshViewDelegate, public NUserDataServiceOutDelegate {
public:
    PAPERLARK_SCREEN(CommentViewController)
    static constexpr const char* kPageName = "22-评论列表";
    // The title of a list reply that gives no count.
    static constexpr const char* kLoadingTitle = "评论";

    static std::shared_ptr<CommentViewController> init(AppContext& context);

    const std::string& UID() const { return UID_; }
    void setUID(const std::string& uid) { UID_ = uid; }
    // The article's stored item, whose comment count follows a comment written here.
    void setItemID(const std::string& itemID) { itemID_ = itemID; }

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
    const platform::Json& resultData() const { return list_->rows(); }
    int index() const { return int(list_->source()->nextPage()); }
    long rowNumber() const { return long(list_->source()->total()); }
    bool noNext() const { return !list_->source()->canFetchMore(); }
    bool isRequest() const { return list_->source()->isLoading(); }
    const platform::Json& plistDic() const { return votes_.list(); }
    const std::shared_ptr<platform::TableView>& commentTableView() const { return list_->table(); }
    const std::shared_ptr<platform::TextView>& comTextView() const { return bar_->textView(); }
    const std::shared_ptr<platform::View>& textBgView() const { return bar_->inputBar(); }
    const std::shared_ptr<platform::View>& commentView() const { return votes_.panel(); }
    const std::shared_ptr<platform::View>& bgImageView() const { return list_->emptyPage(); }
    // The comment list kept for an article (empty when none), in its own folder beside the item files.
    static platform::Json cachedComments(const std::string& uid) { return CommentList::cachedComments(uid); }
    static std::string cachePath(const std::string& uid) { return CommentList::cachePath(uid); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction() override;

    void refreshViewDidCallBackWithScrollView(platform::ScrollView& owner) override;
    void UserInfoSucceedwithData(const platform::Json& user, int type) override;

    bool respondsToAction(const std::string& action) const override;
    void performAction(const std::string& action, const std::shared_ptr<platform::Responder>& sender) override;

    ~CommentViewController() override;

protected:
    explicit CommentViewController(AppContext& context) : ScreenBase(context) {}

private:
    void makeParts();
    // The writing gate: go runs once the user may write (see LoginFlows::whenAccountComplete); otherwise
    // the log-in prompt or the screen that completes the account is shown. False when logged out.
    bool whenMayWrite(std::function<void()> go);
    void vote(bool up);
    void writeFinished(CommentWrites::Kind kind, const std::string& commentId);
    // A vote the service counted (kCommentVoted), sent from this page or another.
    void voteCounted(const platform::Json& vote);
    void showDialog(const std::string& title);

    std::string UID_;
    std::string itemID_;
    std::string openerTitle_;  // the title the opener gave, the count it knew
    std::shared_ptr<CommentList> list_;
    std::shared_ptr<CommentInputBar> bar_;
    CommentVotes votes_;
    std::shared_ptr<CommentWrites> writes_;
    bool leaving_ = false;
};

}  // namespace paperlark
