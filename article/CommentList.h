#pragma once

#include <optional>

#include <functional>
#include <memory>
#include <string>

#include "article/RefreshView.h"
#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

// The comment page's list: the readers' comments of one article page by page in the server's order (a
// ListSource, kept per article for a failure to show), with the "查看更多评论" row while another page may
// come, the empty page (no comments, or why none came) and the pull-down header. A tap on the list off
// its buttons and the start of a drag are the page's to handle.
class CommentList : public platform::GestureRecognizerDelegate, public std::enable_shared_from_this<CommentList> {
public:
    static constexpr int kPageSize = 20;
    static constexpr float kLoadMoreHeight = 40;

    // What the list asks of its page; each call is made only while the page lives.
    struct Calls {
        // The page's application context, whose session signs the requests.
        std::shared_ptr<AppContext> context;
        // The article whose comments these are.
        std::function<std::string()> uid;
        // A row's vote button, and whether the comment had this device's vote.
        std::function<void(long row)> voteTapped;
        std::function<bool(const std::string& commentId)> voted;
        // A tap on the list that no button took, and the start of a drag.
        std::function<void()> tapped;
        std::function<void()> dragStarted;
        // A page came: the comments' total count, when the reply gave one.
        std::function<void(std::optional<long long> total)> loaded;
    };

    static std::shared_ptr<CommentList> create(Calls calls);
    ~CommentList() override;
    CommentList(const CommentList&) = delete;
    CommentList& operator=(const CommentList&) = delete;

    // The table over page's view but its last 44 points, the empty page over it and the pull-down
    // header in it, whose release puller hears.
    void build(const std::shared_ptr<ScreenBase>& page, std::weak_ptr<RefreshViewDelegate> puller);
    // The table shows the comments, and the first page is asked for.
    void start(const std::shared_ptr<ScreenBase>& page);

    // The next page (the first when none came yet), the load-more row spinning meanwhile.
    void nextPage();
    // The list again from its first page; reloadFromTop also shows that page from its top once it came
    // (after the reader's own comment, which is there).
    void reloadFromStart();
    void reloadFromTop();
    // A visit begins: a request cut off by leaving is sent again; a visit ends: the request running is
    // cancelled without a report.
    void resume();
    void interrupt();
    // The comment commentId counts one more vote up or down.
    void countVote(const std::string& commentId, bool up);
    void reloadData();

    const std::shared_ptr<ListSource>& source() const { return source_; }
    const platform::Json& rows() const { return source_->rows(); }
    const std::shared_ptr<platform::TableView>& table() const { return commentTableView_; }
    const std::shared_ptr<platform::View>& emptyPage() const { return bgImageView_; }

    // The comments kept for an article (empty when none), in their own folder beside the item files.
    static platform::Json cachedComments(const std::string& uid);
    static std::string cachePath(const std::string& uid);
    // Beside them, the total they were shown with ({"num": n}), so that a copy shown later numbers its
    // floors as they were.
    static std::string cacheTotalPath(const std::string& uid);

    bool shouldReceiveTouch(platform::GestureRecognizer& recognizer, const platform::Touch& touch) override;

private:
    explicit CommentList(Calls calls) : calls_(std::move(calls)) {}
    void makeSource();
    void buildTable(const std::shared_ptr<platform::View>& root, float W, float V);
    void buildLoadMoreRow(float W);
    void buildEmptyPage(const std::shared_ptr<platform::View>& root, float W, float V);
    void bindList(const std::shared_ptr<ScreenBase>& page);
    std::shared_ptr<platform::TableViewCell> makeCommentCell();
    void fillComment(platform::TableViewCell& cell, const platform::Json& record, long row);
    void listChanged(ListSource::Change change);
    // The rows after the comments: the "more" row while another page may come. The empty page shows
    // behind an empty list that has no more.
    long moreRows();
    void scrollListToTop();
    // The width of the page's screen, which the comment rows span.
    float screenWidth() const;

    Calls calls_;
    std::shared_ptr<ListSource> source_;
    std::shared_ptr<ListBinding> list_;
    std::shared_ptr<platform::TableView> commentTableView_;
    std::shared_ptr<platform::TableViewCell> tableViewCell_;  // the load-more row
    std::shared_ptr<platform::ActivityIndicator> nextWating_;
    std::shared_ptr<platform::View> bgImageView_;
    std::shared_ptr<platform::Label> emptyText_;  // the empty page's line: no comments, or why none came
    std::shared_ptr<RefreshView> refreshView_;
    // After the reader's own comment went out: the fresh first page shows from the top.
    bool showFromTop_ = false;
};

}  // namespace paperlark
