#include "article/CommentViewController.h"

#include "article/CommentRows.h"
#include "core/data/Notifications.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<CommentViewController> CommentViewController::init(AppContext& context) {
    auto page = make<CommentViewController>(context);
    page->setHidesBottomBarWhenPushed(true);
    page->setPageNames({kPageName});
    page->makeParts();
    return page;
}

CommentViewController::~CommentViewController() = default;

void CommentViewController::makeParts() {
    auto weak = weakSelf<CommentViewController>();
    list_ = CommentList::create({
        .context = context(),
        .uid = [weak] { return weak.lock() ? weak.lock()->UID_ : std::string(); },
        .voteTapped =
            [weak](long row) {
                if (auto me = weak.lock()) me->clickButton(row);
            },
        // A comment voted on, or with a vote on its way, takes no other.
        .voted =
            [weak](const std::string& id) {
                auto me = weak.lock();
                return me && (me->votes_.hasVoted(id) || CommentWrites::isVoting(*me->context(), id));
            },
        .tapped =
            [weak] {
                if (auto me = weak.lock()) me->dismissKeyBoard();
            },
        .dragStarted =
            [weak] {
                if (auto me = weak.lock()) me->votes_.hide();
            },
        .loaded =
            [weak](std::optional<long long> total) {
                auto me = weak.lock();
                if (!me) return;
                // Without a total the title names no number.
                me->setTitle(total ? "已有" + std::to_string(*total) + "条评论" : std::string(kLoadingTitle));
            },
    });
    bar_ = CommentInputBar::create(
        [weak] {
            if (auto me = weak.lock()) me->clickWriteAction();
        },
        [weak] {
            if (auto me = weak.lock()) me->goToComment();
        },
        context());
    writes_ = CommentWrites::create({
        .context = context(),
        .done =
            [weak](CommentWrites::Kind kind, const std::string& commentId) {
                if (auto me = weak.lock()) me->writeFinished(kind, commentId);
            },
        .refused =
            [weak](const std::string& reason) {
                if (auto me = weak.lock()) me->showDialog(reason);
            },
        .failed =
            [weak](const std::string& text) {
                if (auto me = weak.lock()) me->showEndText(text);
            },
    });
}

void CommentViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    view()->setBackgroundColor(colorWithHexString("#F3F3F3"));
    addBackButton();
    std::weak_ptr<CommentViewController> weak = self<CommentViewController>();
    auto swipe = SwipeGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto me = weak.lock()) me->backAction();
    });
    swipe->setDirection(SwipeRight);
    view()->addGestureRecognizer(swipe);
    // The page's view is the screen below the navigation bar: the list over it, the bottom bar along its
    // last 44 points with the input bar over that, and the vote panel.
    list_->build(self(), std::static_pointer_cast<RefreshViewDelegate>(self<CommentViewController>()));
    // The opener's count stays until a reply of the list gives one (or none), also while the first page
    // waits for its key and on every later opening.
    openerTitle_ = title();
    bar_->build(view());
    // A comment on this article the service did not take after its page was left is offered again.
    if (auto draft = CommentWrites::takeDraft(*context(), UID_)) bar_->setText(*draft);
    votes_.build(view(), self<Responder>(), ViewDisplay::of(*context()).screenSize().width);
    list_->start(self());
    NotificationCenter::defaultCenter()->addObserver(weak, notifications::kCommentVoted,
                                                     [weak](const Notification& voted) {
                                                         if (auto me = weak.lock()) me->voteCounted(voted.userInfo);
                                                     });
    // A vote's end, from this page or another: its button follows the device's vote list again.
    NotificationCenter::defaultCenter()->addObserver(weak, notifications::kCommentVoteEnded,
                                                     [weak](const Notification&) {
                                                         auto me = weak.lock();
                                                         if (!me) return;
                                                         me->votes_.read();
                                                         me->list_->reloadData();
                                                     });
    // A comment the service took on this article, from this page or another: the first page again, where
    // it is, with the count its reply gives.
    NotificationCenter::defaultCenter()->addObserver(weak, notifications::kCommentCountChanged,
                                                     [weak](const Notification& commented) {
                                                         auto me = weak.lock();
                                                         if (me && jsonText(commented.userInfo, "uid") == me->UID_)
                                                             me->list_->reloadFromTop();
                                                     });
}

void CommentViewController::voteCounted(const Json& vote) {
    const auto commentId = jsonText(vote, "commentId");
    if (!commentId) return;
    list_->countVote(*commentId, jsonBool(vote, "up"));
    // The device's vote list has it already (CommentWrites): the page reads it again.
    votes_.read();
    list_->reloadData();
}

void CommentViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    leaving_ = false;
    // A list request cut off by leaving is sent again.
    list_->resume();
    reloadLoginName();
    AnalyticsClient::shared().event("application", openerTitle_);
    if (auto nav = navigationController()) {
        nav->setToolbarHidden(true, false);
        nav->navigationBar()->setBackgroundImage(
            ViewEnvironment::imageNamed(Screen::main().systemVersion() >= 7 ? "HeaderBg_7.png" : "HeaderBg.png"),
            BarMetrics::Default);
    }
    list_->reloadData();
}

void CommentViewController::viewWillDisappear(bool animated) {
    ScreenBase::viewWillDisappear(animated);
    // A list request cancelled here reports nothing; the next visit asks again.
    list_->interrupt();
    bar_->resign();
}

void CommentViewController::backAction() {
    leaving_ = true;
    dismissKeyBoard();
    ScreenBase::backAction();
}

// The list.

void CommentViewController::nextPage() {
    list_->nextPage();
}

void CommentViewController::reloadFromStart() {
    list_->reloadFromStart();
}

void CommentViewController::refreshViewDidCallBackWithScrollView(ScrollView&) {
    if (isRequest()) return;
    reloadFromStart();
}

// Writing.

bool CommentViewController::whenMayWrite(std::function<void()> go) {
    return LoginFlows::whenMayWrite(self(), std::move(go));
}

void CommentViewController::clickWriteAction() {
    auto weak = weakSelf<CommentViewController>();
    whenMayWrite([weak] {
        auto me = weak.lock();
        if (!me) return;
        AnalyticsClient::shared().event("BeginComment", "评论列表");
        me->bar_->open();
    });
}

void CommentViewController::goToComment() {
    const std::string text = bar_->text();
    if (text.empty()) {
        showDialog("请输入评论内容");
        return;
    }
    AnalyticsClient::shared().event("FinishComment", "评论列表");
    if (UID_.empty()) {
        showDialog("评论失败");
        return;
    }
    writes_->comment(UID_, text, itemID_);
    bar_->close();
}

void CommentViewController::clickButton(long row) {
    votes_.open(row);
}

void CommentViewController::supportAction() {
    vote(true);
}
void CommentViewController::opposeAction() {
    vote(false);
}

void CommentViewController::vote(bool up) {
    votes_.hide();
    // The vote belongs to the comment, not to the row: the list may be reloaded meanwhile.
    const long row = votes_.row();
    std::optional<std::string> commentId;
    if (row >= 0 && row < static_cast<long>(resultData().size()))
        commentId = CommentRows::idText(resultData()[static_cast<std::size_t>(row)]);
    auto weak = weakSelf<CommentViewController>();
    const bool loggedIn = whenMayWrite([weak, commentId, up] {
        auto me = weak.lock();
        if (!me || !commentId) return;
        me->writes_->vote(*commentId, up);
        me->list_->reloadData();
    });
    if (!loggedIn) {
        reloadLoginName();
        list_->reloadData();
    }
}

void CommentViewController::writeFinished(CommentWrites::Kind kind, const std::string& commentId) {
    if (kind == CommentWrites::Kind::Comment) {
        // The new first page, where the new comment is, was asked for on its announcement.
        bar_->clear();
        showDialog("评论成功");
        return;
    }
    // A vote the service counted is announced (kCommentVoted), and every page on show, this one
    // included, follows it there.
    (void)commentId;
    showDialog(kind == CommentWrites::Kind::Support ? "支持成功" : "反对成功");
}

void CommentViewController::showDialog(const std::string& title) {
    platform::AlertView::create(title, "", {}, "确定")->show();
}

void CommentViewController::dismissKeyBoard() {
    bar_->close();
    votes_.hide();
}

void CommentViewController::reloadLoginName() {
    votes_.read();
}

// The session announces and records the log-in; the page shows nothing of its own about it.
void CommentViewController::UserInfoSucceedwithData(const Json&, int) {}

bool CommentViewController::respondsToAction(const std::string& action) const {
    return action == "supportAction:" || action == "opposeAction:" || ScreenBase::respondsToAction(action);
}

void CommentViewController::performAction(const std::string& action, const std::shared_ptr<Responder>& sender) {
    if (action == "supportAction:") return supportAction();
    if (action == "opposeAction:") return opposeAction();
    ScreenBase::performAction(action, sender);
}

}  // namespace paperlark
