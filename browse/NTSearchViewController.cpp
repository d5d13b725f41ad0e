#include "browse/NTSearchViewController.h"

#include <algorithm>

#include "browse/JournalSubscriptionCell.h"
#include "browse/PubmedInput.h"
#include "core/data/Notifications.h"
#include "core/data/Session.h"
#include "core/net/SearchService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/net/NetError.h"
#include "platform/net/URLRequest.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kSiteMessage =
    "•您可以检查输入字词有无错误；\n•尝试减少查询字词的数量；\n•尝试用对应的英文或中文搜索；";
constexpr const char* kPubmedMessage = "•您可以检查输入字词有无错误；\n•尝试减少查询字词的数量；";
constexpr const char* kDefaultEndText = "网络连接不畅哦！";

// The analytics event of the page that opened the search; none for other openers.
const char* openerEvent(long isFrom) {
    if (isFrom == 1) return "search";
    if (isFrom == 2) return "JournalSearch";
    return nullptr;
}

}  // namespace

// ---- rules

bool NTSearchViewController::isPubmedText(const std::string& text) {
    return isPubmedInput(text);
}

std::string NTSearchViewController::placeholderFor(long scope) {
    switch (scope) {
        case Site:
            return "标题/摘要";
        case Pubmed:
            return "英文标题/摘要/作者/期刊名称";
        case Journals:
            return "期刊名称";
        default:
            return {};
    }
}

Json NTSearchViewController::searchParameters(long scope, const std::string& text, long pageIndex,
                                              const std::string& sessionKey) {
    // Free text is escaped here, once; the request form writes values as they come.
    const std::string encoded = percentEscape(text);
    const std::string page = std::to_string(pageIndex);
    switch (scope) {
        case Pubmed:
            return {{"sessionKey", sessionKey},
                    {"m", "searchFromPubmed"},
                    {"pageIndex", page},
                    {"searchKey", encoded},
                    {"pageSize", "20"}};
        case Journals:
            return {{"sessionKey", sessionKey},
                    {"m", "searchJournal"},
                    {"keyword", encoded},
                    {"pageIndex", page},
                    {"pageSize", "20"}};
        default:
            return {{"sessionKey", sessionKey},
                    {"m", "Search"},
                    {"keyword", encoded},
                    {"pageIndex", page},
                    {"pageSize", "20"}};
    }
}

bool NTSearchViewController::startsAfresh(bool isNeedDropData, const std::string& tableKeyword,
                                          const std::string& text) {
    return isNeedDropData || tableKeyword.empty() || tableKeyword != text;
}

bool NTSearchViewController::searchesOnScopeChange(const std::string& tableKeyword, const std::string& text) {
    return !text.empty() && tableKeyword != text;
}

std::vector<std::string> NTSearchViewController::suggestionWords(const std::string& word) {
    std::vector<std::string> out;
    for (auto& part : split(word, ";"))
        if (utf16Length(part) >= 2) out.push_back(part);
    return out;
}

NTSearchViewController::SuggestionLayout NTSearchViewController::layoutSuggestions(
    const std::vector<std::string>& words, float screenWidth) {
    SuggestionLayout layout;
    const Font font = Font::systemFontOfSize(14);
    float x = 150, y = 7;
    for (const auto& word : words) {
        const float width = TextMetrics::sizeWithFont(word, font, {0, 20}, LineBreakMode::WordWrap).width;
        if (x + width + 10 > screenWidth - 15) {
            y += 33;
            x = 150;
        }
        layout.buttons.push_back({x, y, width + 10, 26});
        x += width + 10;
    }
    layout.height = y + 30;
    return layout;
}

std::optional<std::string> NTSearchViewController::suggestionText(const Json& reply) {
    if (!reply.is_object()) return std::nullopt;
    const auto found = reply.find("word");
    if (found == reply.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

std::optional<std::string> NTSearchViewController::pubmedAddress(const Json& row) {
    const auto url = jsonText(row, "url");
    if (!url) return std::nullopt;
    const std::string address = replaceAll(*url, " ", "");
    if (!isFetchableURL(address)) return std::nullopt;
    return address;
}

std::optional<std::string> NTSearchViewController::feedbackAddress(const std::string& sessionKey,
                                                                   const std::string& infoText) {
    const std::string host = Settings::shared().staticPageHost();
    if (!isFetchableURL(host)) return std::nullopt;
    return formatPlaceholders("%@sessionKey=%@&vPage=&info=%@",
                              {host + "/feedback2.html?", percentEscape(sessionKey), percentEscape(infoText)});
}

// ---- the page

void NTSearchViewController::registerScreen() {
    ScreenRegistry::add(ScreenKind::kSearch, [](const Json& args) {
        auto screen = init();
        screen->setSelectIndex(std::clamp<long>(static_cast<long>(jsonInt(args, "selectIndex")), Site, Journals));
        screen->setIsFrom(static_cast<long>(jsonInt(args, "isFrom")));
        return screen;
    });
}

void NTSearchViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    view()->setBackgroundColor(colorWithHexString("#FFFFFF"));
    ResetSelectView();
    ResetNavView();
    makeSources();
    // The article page changes favourites; the site rows show their marks again.
    std::weak_ptr<NTSearchViewController> weak = weakSelf<NTSearchViewController>();
    NotificationCenter::defaultCenter()->addObserver(weak, notifications::kFavoritesChanged,
                                                     [weak](const Notification&) {
                                                         if (auto me = weak.lock())
                                                             if (auto table = me->tableOfScope(Site))
                                                                 table->reloadData();
                                                     });
}

void NTSearchViewController::ResetSelectView() {
    const Size screen = ViewEnvironment::screenSize();
    const float height = screen.height - 44 - (ViewEnvironment::isSystemVersion7OrLater() ? 20 : 0);
    selectview_ = selectView::initWithTheFrame({0, 0, screen.width, height}, {"站内文献", "Pubmed", "期刊"},
                                               selectIndex_, weakSelf<NTSearchViewController>());
    view()->addSubview(selectview_);
    selectview_->selectTheOne(selectIndex_);
}

void NTSearchViewController::ResetNavView() {
    const float W = ViewEnvironment::screenSize().width;
    auto item = navigationItem();
    item->setHidesBackButton(true);
    item->setLeftBarButtonItems({});
    item->setRightBarButtonItems({});
    auto holder = View::create({0, 0, W - 10, 44});
    holder->setBackgroundColor(Color::clear());

    searchBar_ = TextField::create({0, 0, W - 64, 44});
    searchBar_->setDelegate(weakSelf<NTSearchViewController>());
    searchBar_->setReturnKeyType(ReturnKeyType::Search);
    searchBar_->setClearButtonMode(ViewMode::WhileEditing);
    searchBar_->setFont(Font::systemFontOfSize(15));
    searchBar_->setBackgroundColor(Color::clear());
    searchBar_->setBorderStyle(TextBorderStyle::None);
    searchBar_->setText("");
    if (auto glass = ViewEnvironment::imageNamed("icon_search_field.png")) {
        // The magnifier keeps a gap before the placeholder and the typed text, as a search bar's does.
        auto holder = View::create({0, 0, 36, 30});
        holder->setBackgroundColor(Color::clear());
        holder->setUserInteractionEnabled(false);
        auto icon = ImageView::create({0, 0, 30, 30});
        icon->setImage(glass);
        holder->addSubview(icon);
        searchBar_->setLeftView(holder);
        searchBar_->setLeftViewMode(ViewMode::Always);
    }
    holder->addSubview(searchBar_);

    cancelButton_ = Button::buttonWithType(ButtonType::Custom);
    cancelButton_->setFrame({W - 60, 9, 46, 26});
    cancelButton_->setTitle("取消", StateNormal);
    cancelButton_->setTitleColor(colorWithHexString("#FFFFFF"), StateNormal);
    cancelButton_->setTitleFont(Font::systemFontOfSize(14));
    cancelButton_->layer()->setCornerRadius(4);
    cancelButton_->setBackgroundColor(colorWithHexString("#AE2C27"));
    auto weak = weakSelf<NTSearchViewController>();
    cancelButton_->addHandler(
        weak,
        [weak](Control&) {
            if (auto self = weak.lock()) self->backAction();
        },
        TouchUpInside);
    holder->addSubview(cancelButton_);
    item->setTitleView(holder);
    setSearchBarPlaceholder();
}

void NTSearchViewController::setSearchBarPlaceholder() {
    if (searchBar_ && selectview_) searchBar_->setPlaceholder(placeholderFor(selectview_->selectIndex()));
}

void NTSearchViewController::newType() {
    const float W = ViewEnvironment::screenSize().width;
    auto bar = View::create({0, 0, W, 40});
    bar->setBackgroundColor(Color::clear());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({W - 55, 0, 50, 40});
    button->setImage(ViewEnvironment::imageNamed("downKeyboardButton.png"), StateNormal);
    auto weak = weakSelf<NTSearchViewController>();
    button->addHandler(
        weak,
        [weak](Control&) {
            if (auto self = weak.lock()) self->hiddenAction();
        },
        TouchUpInside);
    bar->addSubview(button);
    if (searchBar_) searchBar_->setInputAccessoryView(bar);
}

void NTSearchViewController::hiddenAction() {
    if (searchBar_) searchBar_->resignFirstResponder();
}

void NTSearchViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    ChangeNavColoreTolight(true);
    // Back from an article: its read and favourite marks may have changed.
    if (auto table = tableOfScope(Site)) table->reloadData();
}

void NTSearchViewController::viewDidAppear(bool animated) {
    ScreenBase::viewDidAppear(animated);
    newType();
    if (searchBar_) searchBar_->becomeFirstResponder();
}

void NTSearchViewController::viewWillDisappear(bool animated) {
    if (isGoBack_) ChangeNavColoreTolight(false);
    ScreenBase::viewWillDisappear(animated);
}

void NTSearchViewController::ChangeNavColoreTolight(bool light) {
    auto nav = navigationController();
    if (!nav) return;
    nav->setToolbarHidden(true, true);
    const bool seven = ViewEnvironment::isSystemVersion7OrLater();
    const char* picture = light ? (seven ? "bg_header_content_2.png" : "bg_header_content_1.png")
                                : (seven ? "HeaderBg_7.png" : "HeaderBg.png");
    nav->navigationBar()->setBackgroundImage(ViewEnvironment::imageNamed(picture), BarMetrics::Default);
    if (!seven) return;
    auto& app = Application::shared();
    const StatusBarStyle style = light ? StatusBarStyle::Default : StatusBarStyle::LightContent;
    if (app.statusBarStyle() != style) app.setStatusBarStyle(style);
}

void NTSearchViewController::backAction() {
    auto keep = self();
    isGoBack_ = true;
    for (const auto& source : sources_)
        if (source) source->stop();
    // A subscription under way runs on: the service may already have subscribed, and its answer
    // reaches the Journals tab.
    hiddenAction();
    ScreenBase::backAction();
}

std::shared_ptr<UNewTableView> NTSearchViewController::tableOfScope(long scope) const {
    return selectview_ ? selectview_->table(scope) : nullptr;
}

long NTSearchViewController::currentScope() const {
    return selectview_ ? selectview_->selectIndex() : selectIndex_;
}

// ---- searching

void NTSearchViewController::showWaitViewWithText(const std::string& text) {
    showWaitViewWith(text.empty() ? kSearchingText : text);
    if (auto overlay = waitingView(); overlay && overlay->superview())
        overlay->superview()->bringSubviewToFront(overlay);
}

void NTSearchViewController::showEndTextOr(const std::string& text) {
    showEndText(text.empty() ? kDefaultEndText : text);
}

void NTSearchViewController::searchBarSearchButtonClicked() {
    search(true);
    hiddenAction();
}

bool NTSearchViewController::textFieldShouldReturn(TextField&) {
    searchBarSearchButtonClicked();
    return true;
}

void NTSearchViewController::GOTOSearch(const std::string& keyWord) {
    if (!searchBar_) return;
    searchBar_->setText(keyWord);
    search(true);
}

void NTSearchViewController::searchData() {
    search(false);
}

bool NTSearchViewController::isSearching() const {
    return std::any_of(sources_.begin(), sources_.end(),
                       [](const std::shared_ptr<ListSource>& source) { return source && source->isLoading(); });
}

void NTSearchViewController::makeSources() {
    auto weak = weakSelf<NTSearchViewController>();
    for (long scope = Site; scope <= Journals; ++scope) {
        // The table's keyword is the text its pages are searched for.
        auto source = ListSource::create([weak, scope](long pageIndex) {
            auto me = weak.lock();
            auto table = me ? me->tableOfScope(scope) : nullptr;
            return searchParameters(scope, table ? table->keyWord() : std::string(), pageIndex,
                                    session().ensureSessionKey());
        });
        source->setFetch(SearchService::listFetch(ServletAddress::literature()));
        source->setListener([weak, scope](ListSource::Change change) {
            if (auto me = weak.lock()) me->listChanged(scope, change);
        });
        sources_[std::size_t(scope)] = std::move(source);
    }
}

void NTSearchViewController::search(bool fromStart) {
    if (!searchBar_) return;
    auto keep = self();
    const long scope = currentScope();
    const std::string text = searchBar_->text();
    if (scope == Pubmed && !isPubmedText(text)) {
        auto alert = platform::AlertView::create(kPubmedOnlyEnglish, "", {}, "确定");
        lastAlert_ = alert;
        alert->show();
        return;
    }
    auto table = tableOfScope(scope);
    if (!table || scope < Site || scope > Journals) return;
    const auto& source = sources_[std::size_t(scope)];
    showWaitViewWithText("");
    // A fresh start still running stays one.
    const bool startRuns = source->isLoading() && source->requestedPage() == 0;
    const bool afresh = startsAfresh(fromStart || startRuns, table->keyWord(), text);
    if (afresh && table->numberOfRowsInSection(0) > 0)
        table->scrollToRowAtIndexPath(IndexPath::indexPathForRow(0, 0), TableViewScrollPosition::Top, true);
    // One search at a time: another scope's goes unanswered.
    for (const auto& other : sources_)
        if (other != source) other->stop();
    table->setKeyWord(text);
    if (afresh)
        source->reload();
    else
        source->fetchNext();
}

void NTSearchViewController::listChanged(long scope, ListSource::Change change) {
    auto table = tableOfScope(scope);
    if (!table) return;
    auto keep = self();
    switch (change) {
        case ListSource::Change::Rows:
            // The next page follows the rows shown; a page from the start replaces them.
            table->setTableData(sources_[std::size_t(scope)]->rows());
            break;
        case ListSource::Change::Loaded:
            searchLoaded(scope, *table);
            break;
        case ListSource::Change::Failed:
        case ListSource::Change::Offline:
            searchFailed(scope, *table);
            break;
    }
}

void NTSearchViewController::searchFailed(long scope, UNewTableView& table) {
    const auto& source = sources_[std::size_t(scope)];
    if (auto footer = table.loadMoreView()) {
        footer->pullRefreshScrollViewDataSourceDidFinishedLoading(table);
        footer->setHidden(true);
    }
    // A fresh start that failed leaves the rows of the earlier text: the next trigger starts afresh.
    if (source->requestedPage() == 0) table.setKeyWord("");
    showEndTextOr(source->failure());
}

void NTSearchViewController::searchLoaded(long scope, UNewTableView& table) {
    const auto& source = sources_[std::size_t(scope)];
    table.setRowNum(static_cast<long>(source->total()));
    const auto word = suggestionText(source->lastReply());
    table.setTableHeaderView(word ? ResetTableHeaderViewWith(*word) : nullptr);
    table.setIndex(source->nextPage());
    table.reloadData();
    hideWaitView();
    placeFooter(table);

    if (table.TableData().empty() && !word) {
        showNothingFound(scope);
        analytics("%@-未找到");
    }
}

void NTSearchViewController::placeFooter(UNewTableView& table) {
    auto footer = table.loadMoreView();
    if (!footer) return;
    if (static_cast<long>(table.TableData().size()) < table.RowNum()) {
        footer->pullRefreshScrollViewDataSourceDidFinishedLoading(table);
        footer->setFrame(
            {0, table.contentSize().height, ViewEnvironment::screenSize().width, view()->frame().height()});
        footer->setHidden(false);
    } else {
        footer->setHidden(true);
    }
}

void NTSearchViewController::analytics(const std::string& labelPattern) {
    if (const char* name = openerEvent(isFrom_))
        AnalyticsClient::shared().event(name, formatPlaceholders(labelPattern, {alertText_}));
}

void NTSearchViewController::showNothingFound(long scope) {
    alertText_ = searchBar_ ? searchBar_->text() : std::string();
    std::shared_ptr<platform::AlertView> alert;
    auto weak = std::weak_ptr<AlertViewDelegate>(weakSelf<NTSearchViewController>());
    if (scope == Pubmed) {
        alert = platform::AlertView::create(kNothingFound, kPubmedMessage, weak, "确定");
    } else {
        alert = platform::AlertView::create(kNothingFound, kSiteMessage, weak, "关闭", {kHelpButton});
        alert->setTag(scope == Journals ? kJournalDialogTag : kSiteDialogTag);
    }
    lastAlert_ = alert;
    alert->show();
}

void NTSearchViewController::clickedButtonAtIndex(platform::AlertView& alert, int index) {
    auto keep = self();
    if (index == 0) {
        analytics("%@-关闭");
        return;
    }
    if (index != 1) return;
    AnalyticsClient::shared().event("list", "feedback");
    const char* pattern = alert.tag() == kSiteDialogTag ? "希望Morvenleaf添加与%@关键字相关的文献"
                                                        : "希望Morvenleaf添加与%@关键字相关的期刊";
    if (auto address = feedbackAddress(session().ensureSessionKey(), formatPlaceholders(pattern, {alertText_}))) {
        isGoBack_ = true;
        // The static page with the call bridge, so that its close call comes back here.
        auto page = ScreenRegistry::make(kFeedbackScreen, {{"url", *address}, {"title", "产品反馈"}});
        page->setHidesBottomBarWhenPushed(true);
        navigator()->push(self<ViewController>(), page);
    }
    analytics("%@-求助Morvenleaf");
    AnalyticsClient::shared().event("NeedHelp", alertText_);
}

// ---- scope changes and paging

void NTSearchViewController::changeSecectView(const std::string&) {
    if (!searchBar_) return;
    setSearchBarPlaceholder();
    auto table = tableOfScope(currentScope());
    if (!table) return;
    if (searchesOnScopeChange(table->keyWord(), searchBar_->text())) search(true);
}

std::shared_ptr<UNewTableView> NTSearchViewController::asScopeTable(ScrollView& scrollView) const {
    for (long scope = Site; scope <= Journals; ++scope)
        if (auto table = tableOfScope(scope); table.get() == &scrollView) return table;
    return nullptr;
}

void NTSearchViewController::scrollViewDidScroll(ScrollView& scrollView) {
    auto table = asScopeTable(scrollView);
    if (!table) return;
    hiddenAction();
    if (static_cast<long>(table->TableData().size()) < table->RowNum())
        if (auto footer = table->loadMoreView()) footer->pullRefreshScrollViewDidScroll(scrollView);
}

void NTSearchViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    auto table = asScopeTable(scrollView);
    if (!table) return;
    if (static_cast<long>(table->TableData().size()) < table->RowNum())
        if (auto footer = table->loadMoreView()) footer->pullRefreshScrollViewDidEndDragging(scrollView);
}

void NTSearchViewController::scrollViewDidEndScrollingAnimation(ScrollView& scrollView) {
    scrollViewDidEndDragging(scrollView, false);
}

void NTSearchViewController::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    searchData();
}

// ---- subscribing

void NTSearchViewController::subscriptionAction(long row) {
    auto keep = self();
    auto table = tableOfScope(Journals);
    if (!table || row < 0 || !table->TableData().is_array() ||
        static_cast<std::size_t>(row) >= table->TableData().size())
        return;
    if (!session().isLoggedIn()) {
        navigator()->showLoginPrompt(self<ViewController>());
        return;
    }
    if (LoginFlows::completeAccount(self<ViewController>(), session().getUserStatus())) return;
    const Json& item = table->TableData()[static_cast<std::size_t>(row)];
    if (jsonInt(item, "isSubscibe") != 0) return;
    showWaitViewWithText(kSubscribingText);
    if (setSer_) setSer_->cancel();
    const Json id = item.is_object() && item.contains("itemID") ? item.at("itemID") : Json();
    currentIndex_ = row;
    subscribingId_ = id;
    setSer_ = JournalSubscription::start(id, weakSelf<NTSearchViewController>());
    if (auto cell = std::dynamic_pointer_cast<JournalSubscriptionCell>(
            table->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0))))
        cell->subscriptionButton()->setSelected(true);
}

void NTSearchViewController::urlConnectionDidFinishLoadingSetSuccessWithData(
    const std::shared_ptr<SyncConnection>& request, const Json& reply) {
    if (!setSer_ || setSer_->request() != request) return;
    auto keep = self();
    auto keepSet = std::move(setSer_);  // the request object outlives this callback
    auto table = tableOfScope(Journals);
    if (jsonInt(jsonObject(reply, "resultObj"), "result") != 1) {
        if (table) table->reloadData();
        showEndTextOr("订阅失败");
        return;
    }
    // The reply applies to the journal it was sent for, wherever its row is now (shown, and in the list
    // the next page follows).
    const auto id = jsonTextValue(subscribingId_);
    auto isSubscribed = [&id](const Json& item) {
        return id && item.is_object() && item.contains("itemID") && jsonTextValue(item["itemID"]) == id;
    };
    auto subscribed = [](Json item) {
        item["isSubscibe"] = "1";
        item["subscibe"] = std::to_string(jsonInt(item, "subscibe") + 1);
        return item;
    };
    const auto& source = sources_[Journals];
    const Json& held = source->rows();
    for (std::size_t i = 0; i < held.size(); ++i)
        if (isSubscribed(held[i])) {
            source->setRow(i, subscribed(held[i]));
            break;
        }
    if (table && table->TableData().is_array()) {
        for (auto& item : table->TableData()) {
            if (!isSubscribed(item)) continue;
            item = subscribed(item);
            break;
        }
        table->reloadData();
    }
    hideWaitView();
    NotificationCenter::defaultCenter()->post(notifications::kJournalSubscribed);
}

void NTSearchViewController::urlConnectionDidFinishLoadingSetFailWithErrro(
    const std::shared_ptr<SyncConnection>& request, const NetError&) {
    if (!setSer_ || setSer_->request() != request) return;
    auto keep = self();
    auto keepSet = std::move(setSer_);  // the request object outlives this callback
    if (auto table = tableOfScope(Journals)) table->reloadData();
    showEndTextOr("订阅失败");
}

void NTSearchViewController::UserInfoSucceedwithData(const Json&, int type) {
    if (type != 1024) return;
    LoginFlows::announceLogin();
    // The journals found were the logged-out rows: the same search again with the new key shows which
    // of them the reader subscribes.
    auto table = tableOfScope(Journals);
    if (!table || table->keyWord().empty() || !sources_[Journals]) return;
    showWaitViewWithText("");
    sources_[Journals]->reload();
}

}  // namespace paperlark
