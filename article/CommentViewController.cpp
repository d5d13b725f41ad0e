#include "article/CommentViewController.h"

#include "article/MyAnimation.h"
#include "core/data/Notifications.h"
#include "core/data/ReadPlist.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/SyncListFetch.h"
#include "core/views/ColorUtils.h"
#include "core/views/LoginImageView.h"
#include "core/views/Mybutton.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Text.h"
#include "platform/net/URLConnection.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kCellIdentifier = "SimpleTableIdentifier";
constexpr float kLoadMoreHeight = 40;
constexpr const char* kNoComments = "还没有评论，快来说两句吧";

Size screen() {
    return ViewEnvironment::screenSize();
}

// The integer value of a count sent as a number or as text.
long long countOf(const Json& record, const char* key) {
    return jsonInt(record, key);
}

std::string idText(const Json& record) {
    const Json* id = record.is_object() && record.contains("id") ? &record["id"] : nullptr;
    return formatObject(id);
}

float contentHeight(const Json& record) {
    const std::string text = jsonText(record, "content").value_or("");
    return TextMetrics::sizeWithFont(text, Font::systemFontOfSize(15), {screen().width - 60, 0},
                                     LineBreakMode::WordWrap)
        .height;
}

std::shared_ptr<Label> label(long tag, const Font& font, const Color& color) {
    auto l = Label::create();
    l->setTag(tag);
    l->setFont(font);
    l->setTextColor(color);
    l->setBackgroundColor(Color::clear());
    return l;
}

// The write requests go out as the servlet address and every value percent-encoded, in this order.
std::string writeURL(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string url = ServletAddress::url(ServletAddress::kReview) + "?";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i) url += "&";
        url += pairs[i].first + "=" + percentEscape(pairs[i].second);
    }
    return url;
}

}  // namespace

std::shared_ptr<CommentViewController> CommentViewController::init() {
    auto page = make<CommentViewController>();
    page->setHidesBottomBarWhenPushed(true);
    page->setPageNames({kPageName});
    page->makeSource();
    return page;
}

CommentViewController::~CommentViewController() {
    for (auto* c : {&commentConnection_, &supportConnection_, &opposeConnection_})
        if (*c) (*c)->cancel();
    if (refreshView_) refreshView_->setDelegate({});
}

std::string CommentViewController::cachePath(const std::string& uid) {
    return ReadPlist::listFolder() + "/comments/" + ReadPlist::fileNameFor(uid);
}

Json CommentViewController::cachedComments(const std::string& uid) {
    if (uid.empty()) return Json::array();
    auto list = PropertyList::read(cachePath(uid));
    return list && list->is_array() ? *list : Json::array();
}

void CommentViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    // The page's view is the screen below the navigation bar; the bottom bar takes its last 44 points.
    const float W = view()->bounds().width(), V = view()->bounds().height();
    view()->setBackgroundColor(colorWithHexString("#F3F3F3"));
    addBackButton();
    std::weak_ptr<CommentViewController> weak = self<CommentViewController>();
    auto swipe = SwipeGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto me = weak.lock()) me->backAction();
    });
    swipe->setDirection(SwipeRight);
    view()->addGestureRecognizer(swipe);

    // The table, its load-more row and the empty-state picture.
    commentTableView_ = TableView::initWithFrame({0, 0, W, V - 44});
    commentTableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    commentTableView_->setBackgroundColor(Color::white());
    commentTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    commentTableView_->setAllowsSelection(false);
    auto tap = TapGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto me = weak.lock()) me->dismissKeyBoard();
    });
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::static_pointer_cast<GestureRecognizerDelegate>(self<CommentViewController>()));
    commentTableView_->addGestureRecognizer(tap);
    view()->addSubview(commentTableView_);

    tableViewCell_ = TableViewCell::initWithStyle(TableViewCellStyle::Default, "loadMore");
    tableViewCell_->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto more = Button::buttonWithType(ButtonType::Custom);
    more->setFrame({0, 0, W, kLoadMoreHeight});
    more->setTitle("查看更多评论", StateNormal);
    more->setTitleColor(colorWithHexString("#666666"), StateNormal);
    more->setTitleFont(Font::systemFontOfSize(14));
    more->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->nextPage();
        },
        TouchUpInside);
    tableViewCell_->contentView()->addSubview(more);
    nextWating_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    nextWating_->setFrame({W / 2 - 70, 10, 20, 20});
    nextWating_->setHidden(true);
    tableViewCell_->contentView()->addSubview(nextWating_);

    bgImageView_ = View::create({0, 0, W, V - 44});
    bgImageView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    bgImageView_->setBackgroundColor(Color::clear());
    auto emptyPicture = ImageView::create({(W - 60) / 2, 90, 60, 50});
    emptyPicture->setImage(ViewEnvironment::imageNamed("pic_default.png"));
    bgImageView_->addSubview(emptyPicture);
    emptyText_ = label(0, Font::systemFontOfSize(14), colorWithHexString("#999999"));
    emptyText_->setFrame({0, 150, W, 20});
    emptyText_->setTextAlignment(TextAlignment::Center);
    emptyText_->setText(kNoComments);
    bgImageView_->addSubview(emptyText_);
    bgImageView_->setHidden(true);
    bgImageView_->setUserInteractionEnabled(false);
    view()->addSubview(bgImageView_);

    // The pull-down header only asks for a reload: it never holds the list open or moves it back, so
    // a page loaded by "查看更多评论" stays where the reader is.
    refreshView_ = RefreshView::create();
    refreshView_->setupWithOwner(commentTableView_,
                                 std::static_pointer_cast<RefreshViewDelegate>(self<CommentViewController>()));

    // The bottom bar with the "写评论..." button.
    bottomBar_ = View::create({0, V - 44, W, 44});
    bottomBar_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    bottomBar_->setBackgroundColor(colorWithHexString("FAFAFA"));
    view()->addSubview(bottomBar_);
    auto write = Button::buttonWithType(ButtonType::Custom);
    write->setFrame({15, 5, W - 30, 35});
    write->setBackgroundColor(Color::clear());
    write->setTitle("写评论...", StateNormal);
    write->setTitleColor(colorWithHexString("CCCCCC"), StateNormal);
    if (auto box = ViewEnvironment::imageNamed("bg_inputbox_n.png"))
        write->setBackgroundImage(box->stretchableImage(2, 2), StateNormal);
    write->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->clickWriteAction();
        },
        TouchUpInside);
    bottomBar_->addSubview(write);

    // The input bar, shown while a comment is written.
    textBgView_ = View::create({0, 0, W, 49});
    textBgView_->setBackgroundColor(colorWithHexString("FAFAFA"));
    auto line = View::create({0, -0.5f, W, 0.5f});
    line->setBackgroundColor(colorWithHexString("#CCCCCC"));
    textBgView_->addSubview(line);
    bgImg_ = ImageView::create({5, 5, W - 70, 39});
    if (auto box = ViewEnvironment::imageNamed("bg_inputbox_n.png")) bgImg_->setImage(box->stretchableImage(2, 2));
    textBgView_->addSubview(bgImg_);
    comTextView_ = TextView::create({5, 5, W - 90, 39});
    comTextView_->setBackgroundColor(Color::clear());
    comTextView_->setFont(Font::systemFontOfSize(19));
    comTextView_->setScrollEnabled(false);
    // The text keeps off the box's edges as a text box's does (its 5-point margin).
    comTextView_->setTextContainerInset({8, 5, 8, 5});
    comTextView_->setDelegate(std::static_pointer_cast<TextViewDelegate>(self<CommentViewController>()));
    textBgView_->addSubview(comTextView_);
    auto send = Button::buttonWithType(ButtonType::Custom);
    send->setFrame({W - 58, 10, 52, 31});
    if (auto normal = ViewEnvironment::imageNamed("btn_bg_p_2.png"))
        send->setBackgroundImage(normal->stretchableImage(2, 2), StateNormal);
    if (auto selected = ViewEnvironment::imageNamed("btn_bg_n_2.png"))
        send->setBackgroundImage(selected->stretchableImage(2, 2), StateSelected);
    send->setTitle("发表", StateNormal);
    send->setTitleColor(Color::white(), StateNormal);
    send->setTitleFont(Font::systemFontOfSize(13));
    send->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->goToComment();
        },
        TouchUpInside);
    textBgView_->addSubview(send);
    textBgView_->setHidden(true);
    view()->addSubview(textBgView_);

    commentView_ = LoginImageView::init()->addCommentImageView(self<Responder>(), {});
    commentView_->setHidden(true);
    view()->addSubview(commentView_);

    bindList();
    list_->refresh();
}

void CommentViewController::bindList() {
    list_ = ListBinding::create(self(), commentTableView_);
    // The table reloads once a load ended (listChanged), never halfway.
    list_->setReloadsOnRows(false);
    list_->setExtraRows([this] { return moreRows(); });
    // The row after the comments is the "more" row.
    auto more = [this](long row) { return row >= long(resultData().size()); };
    list_->setRowHeight(
        [more](const Json& record, long row) { return more(row) ? kLoadMoreHeight : 60 + contentHeight(record); });
    list_->setCell([this, more](TableView& table, const Json&, long row) -> std::shared_ptr<TableViewCell> {
        if (more(row)) return tableViewCell_;
        auto cell = table.dequeueReusableCell(kCellIdentifier);
        return cell ? cell : makeCommentCell();
    });
    list_->setCellShows([this, more](TableViewCell& cell, const Json& record, long row) {
        if (!more(row) && &cell != tableViewCell_.get()) fillComment(cell, record, row);
    });
    list_->setScrolled([this](ScrollView& scrollView) { refreshView_->scrollViewDidScroll(scrollView); });
    list_->setWillBeginDragging([this](ScrollView& scrollView) {
        hidePanel();
        refreshView_->scrollViewWillBeginDragging(scrollView);
    });
    list_->setEndedDragging([this](ScrollView& scrollView, bool willDecelerate) {
        refreshView_->scrollViewDidEndDragging(scrollView, willDecelerate);
    });
    list_->setChanged([this](ListSource::Change change) { listChanged(change); });
    list_->setSource(source_);
}

void CommentViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    leaving_ = false;
    // A list request cut off by leaving is sent again.
    source_->resume();
    reloadLoginName();
    AnalyticsClient::shared().event("application", title());
    if (auto nav = navigationController()) {
        nav->setToolbarHidden(true, false);
        nav->navigationBar()->setBackgroundImage(
            ViewEnvironment::imageNamed(Screen::main().systemVersion() >= 7 ? "HeaderBg_7.png" : "HeaderBg.png"),
            BarMetrics::Default);
    }
    commentTableView_->reloadData();
}

void CommentViewController::viewWillDisappear(bool animated) {
    ScreenBase::viewWillDisappear(animated);
    // A list request cancelled here reports nothing; the next visit asks again.
    source_->interrupt();
    nextWating_->stopAnimating();
    nextWating_->setHidden(true);
    comTextView_->resignFirstResponder();
}

void CommentViewController::backAction() {
    leaving_ = true;
    dismissKeyBoard();
    ScreenBase::backAction();
}

void CommentViewController::makeSource() {
    auto weak = weakSelf<CommentViewController>();
    source_ = ListSource::create([weak](long page) -> Json {
        auto me = weak.lock();
        return {{"sessionKey", percentEscape(session().ensureSessionKey())},
                {"appName", "literature"},
                {"m", "GetReviewList"},
                {"itemid", percentEscape(me ? me->UID_ : std::string())},
                {"source", "Literature"},
                {"pageIndex", std::to_string(page)},
                {"pageSize", std::to_string(kPageSize)}};
    });
    source_->setRowsOfReply([](const Json& reply) {
        Json records = Json::array();
        for (const auto& record : jsonArray(reply, "obj"))
            if (record.is_object()) records.push_back(record);
        return records;
    });
    source_->setFetch(SyncListFetch::make(
        ServletAddress::url(ServletAddress::kReview),
        // A body that is no reply at all (an error page), or a reply without its list, says nothing about
        // the comments: it is a failed request, and the stored copy shows.
        [](const Json& reply) {
            const bool list = isReplyEnvelope(reply) && reply.contains("obj") && reply["obj"].is_array();
            return NTDataService::Outcome{
                reply, list ? std::nullopt : std::optional<std::string>(NTDataService::kFailureMessage)};
        },
        [](const NetError& error) {
            return std::string(error.code == NetError::NotConnectedToInternet ? NTDataService::kOfflineMessage
                                                                              : NTDataService::kFailureMessage);
        }));
    source_->setKeptList([weak] { return cachedComments(weak.lock() ? weak.lock()->UID_ : std::string()); },
                         [weak](const Json& rows) {
                             auto me = weak.lock();
                             if (!me || me->UID_.empty()) return;
                             Sandbox::ensureDirectory(ReadPlist::listFolder() + "/comments");
                             PropertyList::write(cachePath(me->UID_), rows);
                         });
}

void CommentViewController::nextPage() {
    nextWating_->setHidden(false);
    nextWating_->startAnimating();
    if (source_->isLoading()) return;
    // The page after the last one shown (the first when none came yet).
    if (source_->canFetchMore())
        source_->fetchMore();
    else
        source_->refresh();
}

void CommentViewController::reloadFromStart() {
    source_->stop();
    source_->refresh();
}

void CommentViewController::listChanged(ListSource::Change change) {
    if (change == ListSource::Change::Rows) return;
    nextWating_->stopAnimating();
    nextWating_->setHidden(true);
    if (change == ListSource::Change::Loaded) {
        emptyText_->setText(kNoComments);
        setTitle("已有" + std::to_string(rowNumber()) + "条评论");
        commentTableView_->reloadData();
        if (showFromTop_) scrollListToTop();
        return;
    }
    // With nothing to show, the empty page tells why instead of claiming there are no comments (the
    // binding shows the failure's short message).
    emptyText_->setText(source_->failure());
    commentTableView_->reloadData();
}

void CommentViewController::refreshViewDidCallBackWithScrollView(ScrollView&) {
    if (source_->isLoading()) return;
    reloadFromStart();
}

// Table.

long CommentViewController::moreRows() {
    // The empty page is for an answer without comments (or, with its words, a failure that left nothing
    // to show); while the first page is still to come the list is not empty, only not loaded.
    const bool empty = resultData().empty() && (source_->answeredEmpty() || !source_->failure().empty());
    if (noNext()) {
        bgImageView_->setHidden(!empty);
        commentTableView_->setBackgroundColor(empty ? Color::clear() : Color::white());
        return 0;
    }
    bgImageView_->setHidden(true);
    commentTableView_->setBackgroundColor(Color::white());
    return 1;
}

std::shared_ptr<TableViewCell> CommentViewController::makeCommentCell() {
    auto cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    content->setBackgroundColor(Color::white());
    const bool big = services::device()->deviceBounds();
    auto floor = ImageView::create();
    floor->setTag(3000);
    floor->setImage(ViewEnvironment::imageNamed(big ? "floorBg@2x.png" : "floorBg.png"));
    if (!floor->image()) floor->setImage(ViewEnvironment::imageNamed("floorBg.png"));
    floor->setBackgroundColor(Color::clear());
    content->addSubview(floor);
    auto floorLabel = label(3001, Font::systemFontOfSize(12), Color::black());
    floorLabel->setTextAlignment(TextAlignment::Center);
    content->addSubview(floorLabel);
    content->addSubview(label(3002, Font::boldSystemFontOfSize(14), colorWithHexString("#AE2C27")));
    auto sign = ImageView::create();
    sign->setTag(3008);
    sign->setImage(ViewEnvironment::imageNamed(big ? "commentsSign1@2x.png" : "commentsSign1.png"));
    if (!sign->image()) sign->setImage(ViewEnvironment::imageNamed("commentsSign1.png"));
    content->addSubview(sign);
    content->addSubview(label(3003, Font::systemFontOfSize(11), Color::white(0.6f, 1)));
    content->addSubview(label(3004, Font::systemFontOfSize(12), Color::white(0.4f, 1)));
    auto text = label(3005, Font::systemFontOfSize(15), Color::black());
    text->setNumberOfLines(0);
    content->addSubview(text);
    auto badge = View::create();
    badge->setTag(1024);
    badge->setBackgroundColor(colorWithHexString("#DDDDDD"));
    content->addSubview(badge);
    auto thumb = ImageView::create();
    thumb->setTag(1025);
    thumb->setImage(ViewEnvironment::imageNamed("icon_content_sign_n_4.png"));
    content->addSubview(thumb);
    content->addSubview(label(1026, Font::systemFontOfSize(12), Color::white()));
    auto voteButton = Mybutton::buttonWithType(ButtonType::Custom);
    voteButton->setTag(3006);
    voteButton->setTitleColor(Color::black(), StateNormal);
    voteButton->setTitleFont(Font::systemFontOfSize(12));
    std::weak_ptr<CommentViewController> weak = self<CommentViewController>();
    std::weak_ptr<Mybutton> weakButton = voteButton;
    voteButton->addHandler(
        weak,
        [weak, weakButton](Control&) {
            auto me = weak.lock();
            auto button = weakButton.lock();
            if (me && button) me->clickButton(button->number());
        },
        TouchUpInside);
    content->addSubview(voteButton);
    auto separator = View::create();
    separator->setTag(3007);
    separator->setBackgroundColor(colorWithHexString("#DDDDDD"));
    content->addSubview(separator);
    return cell;
}

void CommentViewController::fillComment(TableViewCell& cell, const Json& record, long row) {
    const float W = screen().width, H = contentHeight(record);
    auto content = cell.contentView();
    auto place = [&](long tag, Rect frame) -> std::shared_ptr<View> {
        auto v = content->viewWithTag(tag);
        if (v) v->setFrame(frame);
        return v;
    };
    auto text = [&](long tag, Rect frame, const std::string& value) {
        if (auto l = std::dynamic_pointer_cast<Label>(place(tag, frame))) l->setText(value);
    };
    place(3000, {9, 10, 40, 40});
    text(3001, {9, 22.5f, 40, 15}, std::to_string(rowNumber() - row) + "楼");
    text(3002, {60, 7, 150, 20}, jsonText(record, "userName").value_or("未知用户"));
    // The date keeps its right edge 4 points from the screen's and grows to the left as far as its
    // text needs, with the sign picture 6 points before it: a full date and time never shows cut.
    const std::string date = jsonText(record, "dateStr").value_or("");
    const float dateWidth =
        std::max(60.f, std::ceil(TextMetrics::sizeWithFont(date, Font::systemFontOfSize(11)).width));
    place(3008, {W - 4 - dateWidth - 16, 12, 10, 10});
    text(3003, {W - 4 - dateWidth, 10, dateWidth, 15}, date);
    text(3004, {56, 30, W - 60, 15}, jsonText(record, "address").value_or(""));
    text(3005, {60, 50, W - 60, H}, jsonText(record, "content").value_or(""));
    place(1024, {9, 52, 40, 20});
    place(1025, {11, 54, 18, 18});
    text(1026, {35, 52.5f, 13, 20}, std::to_string(countOf(record, "support") - countOf(record, "oppose")));
    if (auto button = std::dynamic_pointer_cast<Mybutton>(place(3006, {5, 55, 48, 25}))) {
        button->setNumber(row);
        const std::string id = idText(record);
        button->setEnabled(!(plistDic_.contains(id) && plistDic_[id] == "yes"));
    }
    place(3007, {0, H + 59.5f, W, 0.5f});
}

bool CommentViewController::shouldReceiveTouch(GestureRecognizer&, const Touch& touch) {
    // Taps on the rows' vote buttons stay with the buttons.
    for (auto v = touch.view.lock(); v; v = v->superview())
        if (std::dynamic_pointer_cast<Button>(v)) return false;
    return true;
}

// Writing.

bool CommentViewController::passesGate() {
    if (!session().isLoggedIn()) {
        navigator()->showLoginPrompt(self<ViewController>());
        return false;
    }
    const long long status = session().getUserStatus();
    if (status == -1) {
        navigator()->push(self<ViewController>(),
                          ScreenRegistry::make(ScreenKind::kSelectIdentity, {{"isNeedBack", true}}));
        return false;
    }
    if (status == 0) {
        navigator()->push(self<ViewController>(), ScreenRegistry::make(ScreenKind::kActivate, Json::object()));
        return false;
    }
    return true;
}

void CommentViewController::clickWriteAction() {
    if (!passesGate()) return;
    AnalyticsClient::shared().event("BeginComment", "评论列表");
    textBgView_->setHidden(false);
    bottomBar_->setHidden(true);
    layoutInputBar();
    comTextView_->becomeFirstResponder();
}

void CommentViewController::goToComment() {
    const std::string text = comTextView_->text();
    if (text.empty()) {
        showDialog("请输入评论内容");
        return;
    }
    AnalyticsClient::shared().event("FinishComment", "评论列表");
    if (UID_.empty()) {
        showDialog("评论失败");
        return;
    }
    startWrite(Write::Comment,
               writeURL({{"m", "CreateReview"},
                         {"sessionKey", session().ensureSessionKey()},
                         {"appName", "literature"},
                         {"title", ""},
                         {"content", text},
                         {"itemid", UID_},
                         {"source", "Literature"}}),
               {});
    closeEditor();
}

void CommentViewController::clickButton(long row) {
    commNumber_ = row;
    MyAnimation::animationImageView(commentView_);
    commentView_->setHidden(false);
    view()->bringSubviewToFront(commentView_);
}

void CommentViewController::supportAction() {
    vote(true);
}
void CommentViewController::opposeAction() {
    vote(false);
}

void CommentViewController::vote(bool up) {
    hidePanel();
    if (!passesGate()) {
        if (!session().isLoggedIn()) {
            reloadLoginName();
            commentTableView_->reloadData();
        }
        return;
    }
    if (commNumber_ < 0 || commNumber_ >= static_cast<long>(resultData().size())) return;
    // The vote belongs to the comment, not to the row: the list may be reloaded meanwhile.
    const std::string id = idText(resultData()[static_cast<std::size_t>(commNumber_)]);
    startWrite(up ? Write::Support : Write::Oppose,
               writeURL({{"m", "CommentAttitude"},
                         {"sessionKey", session().ensureSessionKey()},
                         {"commentItemId", id},
                         {"attitude", up ? "true" : "false"}}),
               id);
}

void CommentViewController::startWrite(Write kind, const std::string& url, const std::string& commentId) {
    auto& slot = kind == Write::Comment   ? commentConnection_
                 : kind == Write::Support ? supportConnection_
                                          : opposeConnection_;
    if (slot) slot->cancel();
    auto request = RequestForm::request(url, "POST");
    request.cachePolicy = URLRequest::CachePolicy::ReloadIgnoringLocalCacheData;
    std::weak_ptr<CommentViewController> weak = self<CommentViewController>();
    slot = URLConnection::sendAsynchronous(request,
                                           [weak, kind, commentId](const URLResponse& response, const std::string& body,
                                                                   const std::optional<NetError>& error) {
                                               auto me = weak.lock();
                                               if (!me) return;
                                               if (error) return me->writeFailed(*error);
                                               if (response.statusCode >= 400)
                                                   return me->writeFailed(NetError::make(NetError::BadServerResponse));
                                               me->writeFinished(kind, commentId, body);
                                           });
}

void CommentViewController::writeFinished(Write kind, const std::string& commentId, const std::string& body) {
    const Json reply = RequestForm::parseReply(body);
    // Only the server's yes is a success; otherwise its reason is shown and nothing changes.
    if (!RequestForm::succeeded(reply)) {
        const char* fallback = kind == Write::Comment ? "评论失败" : kind == Write::Support ? "支持失败" : "反对失败";
        showDialog(RequestForm::reason(reply).value_or(fallback));
        return;
    }
    if (kind == Write::Comment) {
        comTextView_->setText("");
        layoutInputBar();
        NotificationCenter::defaultCenter()->post(notifications::kCommentCountChanged);
        // The new first page replaces whatever was scrolled to: it shows from its top, where the new
        // comment is.
        showFromTop_ = true;
        scrollListToTop();
        reloadFromStart();
        showDialog("评论成功");
        return;
    }
    const char* field = kind == Write::Support ? "support" : "oppose";
    for (std::size_t i = 0; i < resultData().size(); ++i) {
        Json record = resultData()[i];
        if (idText(record) != commentId) continue;
        record[field] = std::to_string(countOf(record, field) + 1);
        source_->setRow(i, std::move(record));
    }
    plistDic_[commentId] = "yes";
    ReadPlist reader;
    PropertyList::write(reader.getPath("support"), plistDic_);
    commentTableView_->reloadData();
    showDialog(kind == Write::Support ? "支持成功" : "反对成功");
}

void CommentViewController::writeFailed(const NetError& error) {
    showEndText(error.code == NetError::NotConnectedToInternet ? "亲，好像未连接网络哦" : "亲，网络连接不畅");
}

void CommentViewController::scrollListToTop() {
    commentTableView_->setContentOffset({0, -commentTableView_->contentInset().top});
    if (!source_->isLoading()) showFromTop_ = false;
}

void CommentViewController::showDialog(const std::string& title) {
    platform::AlertView::create(title, "", {}, "确定")->show();
}

void CommentViewController::closeEditor() {
    comTextView_->resignFirstResponder();
    textBgView_->setHidden(true);
    bottomBar_->setHidden(false);
}

void CommentViewController::dismissKeyBoard() {
    closeEditor();
    hidePanel();
}

void CommentViewController::hidePanel() {
    if (!commentView_ || commentView_->isHidden()) return;
    MyAnimation::animationImageView(commentView_);
    commentView_->setHidden(true);
}

void CommentViewController::reloadLoginName() {
    const Json list = ReadPlist().getPlistContent("support");
    plistDic_ = list.is_object() ? list : Json::object();
}

void CommentViewController::textViewDidChange(TextView&) {
    layoutInputBar();
}

void CommentViewController::layoutInputBar() {
    const float W = screen().width;
    const std::string text = comTextView_->text();
    const float h = text.empty() ? 39 : TextMetrics::sizeWithFont(text, comTextView_->font(), {W - 90, 0}).height + 16;
    float barHeight = 49;
    if (text.empty()) {
        comTextView_->setFrame({5, 5, W - 70, 39});
        comTextView_->setScrollEnabled(false);
        bgImg_->setFrame({5, 5, W - 70, 39});
    } else if (h <= 100) {
        comTextView_->setFrame({5, 5, W - 70, h});
        comTextView_->setScrollEnabled(false);
        bgImg_->setFrame({5, 5, W - 70, h});
        barHeight = h + 10;
    } else {
        comTextView_->setFrame({5, 10, W - 70, 90});
        comTextView_->setScrollEnabled(true);
        bgImg_->setFrame({5, 5, W - 70, 100});
        barHeight = 110;
    }
    // No keyboard is drawn here: the bar sits at the bottom of the page.
    const float bottom = bottomBar_->frame().maxY();
    textBgView_->setFrame({0, bottom - barHeight, W, barHeight});
}

void CommentViewController::UserInfoSucceedwithData(const Json&, int type) {
    if (type == 1024) LoginFlows::announceLogin();
}

bool CommentViewController::respondsToAction(const std::string& action) const {
    return action == "supportAction:" || action == "opposeAction:" || ScreenBase::respondsToAction(action);
}

void CommentViewController::performAction(const std::string& action, const std::shared_ptr<Responder>& sender) {
    if (action == "supportAction:") return supportAction();
    if (action == "opposeAction:") return opposeAction();
    ScreenBase::performAction(action, sender);
}

}  // namespace paperlark
