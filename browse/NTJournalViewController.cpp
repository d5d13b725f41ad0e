#include "browse/NTJournalViewController.h"

#include <climits>

#include "account/Statistics.h"
#include "browse/JournalAllViewController.h"
#include "core/data/Notifications.h"
#include "core/data/ReadPlist.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using platform::Json;

namespace {

// item[key], or null when item is not an object or has no such key.
const Json& field(const Json& item, const char* key) {
    static const Json none;
    return item.is_object() && item.contains(key) ? item.at(key) : none;
}

bool isMissing(const Json& item, const char* key) {
    return !item.is_object() || !item.contains(key) || item.at(key).is_null();
}

void event(const std::string& type) {
    Statistics::insertEventWithEventController(NTJournalViewController::kPageName, type);
}
void pageJump(const std::string& next) {
    Statistics::pageWithCurrentView(NTJournalViewController::kPageName, next);
}

}  // namespace

int NTJournalViewController::intValue(const Json& value) {
    const long long v = value.is_null() ? 0 : platform::jsonIntValue(value);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

std::optional<std::string> NTJournalViewController::badgeFor(const Json& item, const Json& readList,
                                                             const std::optional<std::string>& timeString) {
    // A count the server left out or sent as null shows no badge.
    if (isMissing(item, "updateNum")) return std::nullopt;
    const Json& count = item.at("updateNum");
    std::string serverText = platform::jsonTextValue(count).value_or("");
    if (!readList.is_array()) return serverText;
    const int id = intValue(field(item, "itemID"));
    for (const auto& entry : readList) {
        if (!entry.is_object() || intValue(field(entry, "itemID")) != id) continue;
        const int period = timeString ? intValue(Json(*timeString)) : 0;
        if (intValue(field(entry, "time")) != period) return serverText;
        const int seen = intValue(field(entry, "updateNum"));
        const int now = intValue(count);
        return now < seen ? std::string("0") : std::to_string(now - seen);
    }
    return serverText;
}

Json NTJournalViewController::recordOpening(Json readList, const Json& entry) {
    if (!readList.is_array()) return Json::array({entry});
    const int id = intValue(field(entry, "itemID"));
    for (auto it = readList.begin(); it != readList.end(); ++it) {
        if (!it->is_object() || intValue(field(*it, "itemID")) != id) continue;
        const bool samePeriod = intValue(field(*it, "time")) == intValue(field(entry, "time"));
        if (samePeriod && intValue(field(*it, "updateNum")) == intValue(field(entry, "updateNum"))) return readList;
        readList.erase(it);
        readList.push_back(entry);
        return readList;
    }
    readList.push_back(entry);
    return readList;
}

Json& NTJournalViewController::gridList() {
    Json& list = journalView_->TableData();
    if (!list.is_array()) list = Json::array();
    return list;
}

NTJournalViewController::NTJournalViewController(AppContext& context)
    : ScreenBase(context), journals_(ListSource::create([this](long) {
          // The subscribed journals, or the recommended ones while logged out.
          return this->context()->session().isLoggedIn()
                     ? Json{{"m", "getJournalByDefineSpecialty2"}, {"rtype", "3"}}
                     : Json{{"m", "getRemmendJournalByUserDeviceID"}, {"rtype", "1"}};
      })) {}

void NTJournalViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    isNeedReload_ = false;
    resetNav();
    resetView();
    resetTableHeader();
    setNetworkActivity(true);
    list_->headerPart()->showRefreshingSoon();
    loadMyJournalData();
    auto weak = weakSelf<NTJournalViewController>();
    auto center = platform::NotificationCenter::defaultCenter();
    Session::onLoginChanged(weak, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The editing of the reader's subscriptions is the former reader's no more: it ends at once, and
        // the button comes back with the reader's own journals.
        if (self->rightBtnVie_E_->BarBtn()->isSelected()) self->finishEdit();
        self->showEditButton(false);
        self->NeedReloadJournal();
    });
    center->addObserver(weak, notifications::kJournalSubscribed, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->NeedReloadJournal();
    });
}

void NTJournalViewController::resetNav() {
    setTitle("期刊");
    auto weak = weakSelf<NTJournalViewController>();
    meButton_ = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_me_n.png", "icon_header_me_p.png");
    meButton_->BarBtn()->addHandler(
        weak,
        [weak](platform::Control&) {
            if (auto self = weak.lock()) self->moreAction();
        },
        platform::TouchUpInside);
    navigationItem()->setLeftBarButtonItems(meButton_->items());
    rightBtnVie_E_ =
        NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_delete_n.png", "icon_header_ensure_n.png");
    rightBtnVie_E_->BarBtn()->setImage(ViewEnvironment::imageNamed("icon_header_ensure_n.png"),
                                       platform::StateSelected);
    rightBtnVie_E_->BarBtn()->addHandler(
        weak,
        [weak](platform::Control&) {
            if (auto self = weak.lock()) self->finishEdit();
        },
        platform::TouchUpInside);
    showEditButton(context()->session().isLoggedIn());
}

void NTJournalViewController::resetView() {
    const auto screen = ViewDisplay::of(*context()).screenSize();
    journalView_ = allOfJournal::initWithFrame({0, 0, screen.width, screen.height - 112});
    journalView_->setBackgroundColor(colorWithHexString("#DDDDDD"));
    gridOwner_ = std::make_shared<JournalGridHandlers>();
    // The handlers live with the page, which lives as long as the application.
    gridOwner_->badges = [this] { return badges(); };
    gridOwner_->tapped = [this](std::size_t index) {
        const Json& list = gridList();
        if (index < list.size()) selectArchiveAction(list[index]);
    };
    gridOwner_->deleteTapped = [this](std::size_t index) {
        const Json& list = gridList();
        if (index < list.size()) idelete(field(list[index], "itemID"));
    };
    gridOwner_->needsRebuild = [this] { return isNeedload_; };
    gridOwner_->enteredEditing = [this] { isEdit(); };
    gridOwner_->mayEdit = [this] { return context()->session().isLoggedIn(); };
    gridOwner_->moreTapped = [this] { lookMoreJournal(); };
    gridOwner_->scrolled = [this](platform::ScrollView& grid) {
        if (gridRows_) gridRows_->scrolled(grid);
    };
    gridOwner_->endedDragging = [this](platform::ScrollView& grid) {
        if (gridRows_) gridRows_->endedDragging(grid);
    };
    journalView_->setAllOfJournalDelegate(gridOwner_);
    journalView_->setDevice(context()->stores().device);
    journalView_->initwithXIB(screen.width);
    view()->addSubview(journalView_);
}

void NTJournalViewController::resetTableHeader() {
    gridRows_ = GridRows::create(self(), journalView_);
    list_ = ListBinding::create(self(), gridRows_);
    list_->setSource(journals_);
    auto& header = list_->pullDown();
    // A failed load without journals says so under the 订阅 tile, where the journals would be.
    list_->overlay().failureNotice(journalView_->itemSize().height + 10);
    header.setPulled([this] { pulled(); });
    header.setLastUpdated([] { return std::optional<double>(platform::RunLoop::main().clock().wallTime()); });
    list_->setChanged([this](ListSource::Change change) { journalsChanged(change); });
}

void NTJournalViewController::showEditButton(bool shown) {
    editShown_ = shown;
    navigationItem()->setRightBarButtonItems(shown ? rightBtnVie_E_->items()
                                                   : std::vector<std::shared_ptr<platform::BarButtonItem>>{});
}

void NTJournalViewController::setNetworkActivity(bool on) {
    platform::Application::shared().setNetworkActivityIndicatorVisible(on);
}

void NTJournalViewController::loadMyJournalData() {
    journals_->reload();
}

void NTJournalViewController::loadMyJournalDataAgain() {
    // The list starts empty, in the source as in the grid: a failed reload says why instead of showing an
    // empty grid, and the journals of before (another user's, perhaps) never come back with a later change.
    journals_->replaceRows(Json::array());
    gridList() = Json::array();
    loadMyJournalData();
    isNeedReload_ = false;
}

void NTJournalViewController::journalsChanged(ListSource::Change change) {
    auto keep = self();
    // The binding stopped the header and said why a load failed.
    switch (change) {
        case ListSource::Change::Rows:
            // The grid holds its own copy: an unsubscription takes a journal out of it.
            gridList() = journals_->rows();
            journalView_->setNeedsLayout();
            return;
        case ListSource::Change::Loaded: {
            setNetworkActivity(false);
            timeString_ = platform::jsonText(journals_->lastReply(), "datestr");
            isNeedload_ = true;
            showEditButton(!gridList().empty() && context()->session().isLoggedIn());
            journalView_->setNeedsLayout();
            return;
        }
        case ListSource::Change::Failed:
        case ListSource::Change::Offline:
            setNetworkActivity(false);
            journalView_->setNeedsLayout();
            // A refusal without a reason still flashes the message box.
            if (journals_->failure().empty()) showEndText("");
            return;
    }
}

void NTJournalViewController::unsubscribeAnswered(const NTDataService::Outcome& outcome) {
    auto keep = self();
    delectConn_.reset();
    hideWaitView();
    if (!outcome.succeeded()) {
        // A refusal of the reader's key is the session's to tell: the request kit keeps this one unsaid.
        showEndText("退订失败");
        return;
    }
    Json& list = gridList();
    // The journal is found again by its id: the list may have changed since the request went out.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (intValue(field(list[i], "itemID")) != intValue(deletingId_)) continue;
        journalView_->removeitemFromALLWith(static_cast<long>(i));
        list.erase(i);
        break;
    }
    if (list.empty()) {
        if (rightBtnVie_E_->BarBtn()->isSelected()) finishEdit();
        showEditButton(false);
    }
}

std::vector<std::optional<std::string>> NTJournalViewController::badges() {
    isNeedload_ = false;
    std::vector<std::optional<std::string>> out;
    const Json& list = gridList();
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) out.push_back(updatanum(i));
    return out;
}

std::optional<std::string> NTJournalViewController::updatanum(std::size_t index) {
    const Json& list = gridList();
    if (index >= list.size()) return std::nullopt;
    return badgeFor(list[index], ReadPlist().getPlistList(kReadListName), timeString_);
}

void NTJournalViewController::selectArchiveAction(const Json& item) {
    auto keep = self();
    event("某个期刊");
    pageJump("期刊列表");
    Json journal = item;
    journal["isSubscibe"] = 1;
    navigator()->openJournal(self<platform::ViewController>(), journal);

    Json entry = Json::object();
    if (item.contains("itemID")) entry["itemID"] = item.at("itemID");
    if (timeString_) entry["time"] = *timeString_;
    if (!isMissing(item, "updateNum")) entry["updateNum"] = item.at("updateNum");
    ReadPlist store;
    const Json updated = recordOpening(store.getPlistList(kReadListName), entry);
    platform::PropertyList::writeLater(store.getListPath(kReadListName), updated);
}

void NTJournalViewController::idelete(const Json& journalId) {
    event("取消订阅");
    if (delectConn_) delectConn_->requestCancel();
    deletingId_ = journalId;
    const Json params{
        {"m", "subscibeJournal"}, {"doWhat", "cancel"}, {"idArr", platform::jsonTextValue(journalId).value_or("")}};
    showWaitViewWith("退订中...");
    auto service = NTDataService::initTheService();
    delectConn_ = service;
    // Only the latest unsubscription answers: an earlier one was cancelled above.
    service->DataServiceWithParams(params, ServletAddress::literature(),
                                   [weak = weakSelf<NTJournalViewController>()](const NTDataService::Outcome& outcome) {
                                       if (auto me = weak.lock()) me->unsubscribeAnswered(outcome);
                                   });
}

void NTJournalViewController::finishEdit() {
    auto& button = rightBtnVie_E_->BarBtn();
    if (button->isSelected()) {
        event("完成");
        journalView_->press();
    } else {
        event("编辑");
        journalView_->needEdit();
    }
    button->setSelected(!button->isSelected());
}

void NTJournalViewController::isEdit() {
    if (!rightBtnVie_E_->BarBtn()->isSelected()) rightBtnVie_E_->BarBtn()->setSelected(true);
}

void NTJournalViewController::lookMoreJournal() {
    event("更多期刊");
    pageJump("期刊订阅页");
    navigator()->push(self<platform::ViewController>(), JournalAllViewController::init(*context()));
}

void NTJournalViewController::moreAction() {
    event("我");
    auto nav = navigationController();
    if (!nav) return;
    auto me = ScreenTable::of(*context()).make(kMeScreen);
    platform::Animation::transition(nav->view(), 0.5, platform::ViewTransition::FlipFromRight,
                                    [nav, me] { nav->pushViewController(me, false); });
    pageJump("我");
}

void NTJournalViewController::pulled() {
    if (rightBtnVie_E_->BarBtn()->isSelected()) finishEdit();
    event("下拉刷新");
    auto weak = weakSelf<NTJournalViewController>();
    platform::RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->loadMyJournalDataAgain();
    });
}

void NTJournalViewController::NeedReloadJournal() {
    isNeedReload_ = true;
    if (appearanceState() != platform::AppearanceState::Appeared) return;
    loadMyJournalDataAgain();
    setNetworkActivity(true);
    list_->headerPart()->showRefreshingSoon();
}

void NTJournalViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    if (isNeedReload_ || journals_->isInterrupted()) {
        loadMyJournalDataAgain();
        setNetworkActivity(true);
        list_->headerPart()->showRefreshingSoon();
    }
}

void NTJournalViewController::viewWillDisappear(bool animated) {
    if (rightBtnVie_E_ && rightBtnVie_E_->BarBtn()->isSelected()) finishEdit();
    // A load cut off by leaving runs again on return; the page keeps no spinner or flag meanwhile.
    if (list_ && list_->interrupt()) setNetworkActivity(false);
    // An unsubscription under way runs on: the server may already have done it, and its answer
    // keeps the grid in step with the server.
    Statistics::pageWithView(kPageName, std::to_string(secondsSinceAppeared()));
    ScreenBase::viewWillDisappear(animated);
}

}  // namespace paperlark
