/*
 * Runs the buttons of an article page's bottom bar and its reading settings: favourite, full-text
 * link, comments, share, feedback and text size. create makes the bar, and attach then connects
 * its presses, fills index_ and subscribes to favourite, login and comment-count changes, so
 * attach must follow create before presses can arrive. The page itself is reached through calls_
 * (messages, waiting, opening screens) and hooks_. A favourite press passes the writing gate, goes
 * to the favourites service and returns to favouriteFinished, with favouriteRunning_ marking the
 * time in between.
 */
#include "article/ArticleToolbarController.h"

#include "article/ArticleAddresses.h"
#include "core/data/Notifications.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/screens/Navigator.h"
#include "core/screens/WebAddress.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/ShareMenu.h"
#include "platform/ui/Screen.h"

namespace paperlark {

using namespace platform;
using platform::Json;

// The constructor is private, so create is the way in, and it returns a controller already owned
// by a shared_ptr, which attach needs for shared_from_this. The bar gets the screen's width and 44
// points of height, and its comment count is set here from totalData, before any delegate is
// connected.
std::shared_ptr<ArticleToolbarController> ArticleToolbarController::create(const ArticleItem& item,
                                                                           const std::string& uid,
                                                                           const Json& totalData,
                                                                           ArticlePageCalls calls, Hooks hooks) {
    auto controller = std::shared_ptr<ArticleToolbarController>(
        new ArticleToolbarController(item, uid, totalData, std::move(calls), std::move(hooks)));
    const Size screen = ViewDisplay::of(*controller->calls_.context).screenSize();
    controller->toolBar_ = ToolBarView::initWithFrame({0, 0, screen.width, 44}, screen);
    controller->toolBar_->setAccessibilityLabel("文章工具栏");
    controller->toolBar_->commentView()->setTitle(controller->getCommentNum(), StateNormal);
    return controller;
}

// The settings view was made on the window rather than in the page's view, so it has to be taken
// down here. It exists only if the "Aa" button was pressed, hence the null check.
ArticleToolbarController::~ArticleToolbarController() {
    if (toolBar_) {
        toolBar_->setTbDelegate({});
        toolBar_->removeFromSuperview();
    }
    if (navmore_) navmore_->removeFromSuperview();
}

void ArticleToolbarController::attach() {
    toolBar_->setTbDelegate(std::static_pointer_cast<ToolBarViewDelegate>(shared_from_this()));
    // index_ is empty until this line, and stays so for an item without an itemUID: then nothing
    // is marked as read, the star shows unselected and comment notifications are ignored.
    index_ = item_.itemUID;
    if (!index_.empty()) calls_.context->replies().readDic(index_);
    showFavourite();
    // The star is the favourites' word on the item for whoever reads now: it follows every change of them
    // (another reader, a list that no longer holds it, a change made on another screen).
    std::weak_ptr<ArticleToolbarController> weak = shared_from_this();
    // The observers hold the controller weakly, so a subscription does not keep it alive after the
    // page has let it go.
    NotificationCenter::defaultCenter()->addObserver(std::weak_ptr<const void>(weak), notifications::kFavoritesChanged,
                                                     [weak](const Notification&) {
                                                         if (auto self = weak.lock()) self->showFavourite();
                                                     });
    // A favourite sent for a reader who has gone is nobody's on this page any more: its answer comes to
    // nobody (the favourites' own check), so the page stops waiting for it and the star may be pressed.
    Session::onLoginChanged(weak, [weak] {
        auto self = weak.lock();
        if (!self || !self->favouriteRunning_) return;
        self->favouriteRunning_ = false;
        if (self->calls_.endWait) self->calls_.endWait();
        self->showFavourite();
    });
    // A comment the service took on the item, wherever it was written: one more on the comments button.
    NotificationCenter::defaultCenter()->addObserver(
        std::weak_ptr<const void>(weak), notifications::kCommentCountChanged, [weak](const Notification& commented) {
            auto self = weak.lock();
            if (!self || self->index_.empty() || jsonText(commented.userInfo, "uid") != self->index_) return;
            // The count may be stored as text or as a number, so it is read through its text form
            // and written back as a number: "12" becomes 13, and a missing count becomes 1. The
            // button title is then made again from the stored value, which the comments screen's
            // title uses too.
            const auto count =
                jsonTextValue(self->totalData_.contains("commentNum") ? self->totalData_["commentNum"] : Json());
            self->totalData_["commentNum"] = (count ? jsonIntValue(Json(*count)) : 0) + 1;
            self->toolBar_->commentView()->setTitle(self->getCommentNum(), StateNormal);
        });
}

void ArticleToolbarController::showFavourite() {
    isFav_ = !index_.empty() && AppServices::of(*calls_.context).favorites().hasFavoriteID(index_);
    toolBar_->favoritesView()->setSelected(isFav_);
}

// The first press builds the settings view and shows it; later presses flip the hidden flag of
// that same view, so it is not built twice.
void ArticleToolbarController::toggleReadingSettings() {
    if (navmore_) {
        navmore_->setHidden(!navmore_->isHidden());
        return;
    }
    navmore_ = NTNavMoreView::initOnTheWindowForTheNavWithDelegate(
        ViewDisplay::of(*calls_.context).firstWindow(), ViewDisplay::of(*calls_.context).screenSize(),
        std::static_pointer_cast<NTNavMoreViewDelegate>(shared_from_this()));
    navmore_->setAccessibilityLabel("更多选项");
    navmore_->showTheNavMoreView();
}

void ArticleToolbarController::ControllerFontSizeWithSize(int size) {
    hooks_.textSize(size);
}

void ArticleToolbarController::brightnessChosen() {
    calls_.context->settings().setBrightness("SysBrightness");
}

void ArticleToolbarController::favoriteAction() {
    AnalyticsClient::shared().event("CycleContent", "收藏");
    if (favouriteRunning_) return;  // one request at a time: a second press would send the same change
    std::weak_ptr<ArticleToolbarController> weak = shared_from_this();
    // The gate may let the press through later, when the page could be gone, so the callback takes
    // the controller weakly.
    calls_.whenMayWrite([weak] {
        if (auto self = weak.lock()) self->sendFavourite();
    });
}

void ArticleToolbarController::sendFavourite() {
    // Checked again because favouriteRunning_ is set only further down: two presses waiting at the
    // gate both got past the check in favoriteAction, and the second must stop here.
    if (favouriteRunning_) return;
    if (index_.empty()) {
        calls_.say(isFav_ ? "取消收藏失败" : "收藏失败");
        return;
    }
    if (!isFav_) {
        calls_.recordArticle("收藏");
        AnalyticsClient::shared().event("NCollec", "收藏");
        calls_.recordEvent("收藏");
        calls_.wait("收藏中...");
    } else {
        calls_.recordArticle("取消收藏");
        AnalyticsClient::shared().event("GiveUpCollect", "取消收藏");
        calls_.recordEvent("取消收藏");
        calls_.wait("取消收藏中...");
    }
    favouriteRunning_ = true;
    // The direction is fixed at sending. A favourites change can alter isFav_ while the request
    // runs, and the answer must still be worded for what was asked.
    const bool adding = !isFav_;
    // The favourites hear the answer whether or not the page is still open; the page only while it is.
    SyncAnswers answers;
    answers.succeeded = [this, adding](const Json& reply) {
        // An answer that arrives is not yet a success: unless result inside resultObj is 1,
        // favouriteFinished takes the failure words and leaves the star as it is.
        favouriteFinished(adding, jsonInt(jsonObject(reply, "resultObj"), "result") == 1);
    };
    answers.failed = [this, adding](const NetError&) {
        favouriteRunning_ = false;
        calls_.say(adding ? "收藏失败" : "取消收藏失败");
    };
    AppServices::of(*calls_.context).favorites().submitFavorite(index_, adding, shared_from_this(), std::move(answers));
}

// The flag is cleared before the outcome is looked at, so the star can be pressed again after a
// refusal as well as after a success.
void ArticleToolbarController::favouriteFinished(bool adding, bool success) {
    favouriteRunning_ = false;
    if (!success) {
        calls_.say(adding ? "收藏失败" : "取消收藏失败");
        return;
    }
    calls_.say(adding ? "收藏成功" : "取消收藏成功");
    // What was asked is done (the favourites may have told the star already, or tell it when their list
    // comes).
    isFav_ = adding;
    toolBar_->favoritesView()->setSelected(isFav_);
}

void ArticleToolbarController::linkAction() {
    calls_.recordEvent("全文链接");
    calls_.recordEvent("内部浏览器");
    AnalyticsClient::shared().event("NCycleContent", "原文URL_Article");
    AnalyticsClient::shared().event("Original", "请求全文");
    AnalyticsClient::shared().event("CycleContent", "原文");
    calls_.recordArticle("全文链接");
    // The press has been recorded by now, so the statistics count presses and not pages opened. A
    // link that gives no openable address ends with a message, and no web screen is opened.
    const auto address = WebAddress::openable(item_.fullLink);
    if (!address) {
        WebAddress::tellCannotOpen();
        return;
    }
    calls_.open(ScreenKind::kWebPage, {{"url", *address}, {"title", "文献原文"}});
}

void ArticleToolbarController::feedbackActionAction() {
    calls_.recordEvent("用户反馈");
    // Being offline is answered at once, before a key is asked for.
    if (!calls_.context->device().isConnect()) {
        calls_.say("亲，好像未连接网络哦");
        return;
    }
    // The address carries the login key: a device without one waits for its registration, the page
    // showing that it waits and staying usable.
    calls_.whenKeyReady([open = calls_.open](const std::string& key) {
        open(ScreenKind::kFeedback, {{"title", "产品反馈"}, {"url", ArticleAddresses::feedbackURL(key)}});
    });
}

void ArticleToolbarController::shareAction() {
    calls_.recordEvent("分享");
    AnalyticsClient::shared().event("NCycleContent", "分享Btn_Share");
    calls_.recordArticle("分享");
    auto& menu = ShareMenu::shared();
    menu.registerWeChatAppId(ArticleAddresses::weChatAppId());
    ShareContent content;
    // The shared address is built from uid_, the id the page was opened with, and not from index_.
    content.url = ArticleAddresses::shareURL(uid_);
    // With the group "Nature" and the name "Cells" this reads "Nature[Cells]".
    content.description = item_.itemGroupName + "[" + item_.itemName + "]";
    content.title = "MorvenleafPaperlark-" + item_.itemName;
    // The picture hooks are asked at each press, so the share carries the picture the page has at
    // that moment.
    content.pictureUrl = hooks_.sharePictureURL();
    content.hasPicture = hooks_.hasSharePicture();
    std::weak_ptr<ArticleToolbarController> weak = shared_from_this();
    ShareListeners listeners;
    listeners.cancel = [] { Log::line("OnCancel: share is cancelled"); };
    // The log line is written even when the page has closed; the message needs the controller to
    // be still there.
    listeners.failure = [weak](int code, const std::string& message) {
        if (auto p = weak.lock()) p->calls_.say("分享失败" + message);
        Log::line("OnFailure: " + std::to_string(code) + "  " + message);
    };
    listeners.result = [weak](const std::string&) {
        if (auto p = weak.lock()) p->calls_.say("分享成功");
    };
    menu.show(content, listeners);
}

void ArticleToolbarController::commentListAction() {
    calls_.recordArticle("评论列表");
    calls_.recordEvent("查看评论");
    calls_.recordEvent("评论列表");
    AnalyticsClient::shared().event("NCycleContent", "评论列表Btn_CommentList");
    AnalyticsClient::shared().event("CycleContent", "查看评论");
    const std::string count = formatObject(totalData_.contains("commentNum") ? &totalData_["commentNum"] : nullptr);
    // Two ids go along and must not be swapped: "uid" is the item's own itemUID, "itemID" the id
    // the page was opened with. With a stored count of 5 the title is "已有5条评论"; without a
    // commentNum it says 0.
    calls_.open(ScreenKind::kComments,
                {{"title", "已有" + (totalData_.contains("commentNum") ? count : std::string("0")) + "条评论"},
                 {"uid", item_.itemUID},
                 {"itemID", uid_}});
}

// A missing commentNum is passed on as a null Json, leaving commentNumText to decide what the
// button shows.
std::string ArticleToolbarController::getCommentNum() {
    return commentNumText(totalData_.contains("commentNum") ? totalData_["commentNum"] : Json());
}

}  // namespace paperlark
