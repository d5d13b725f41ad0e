#include "library/SetFavoriteViewController.h"

#include <algorithm>

#include "core/data/Notifications.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/LoginFlows.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kSetFavoriteCellIdentify = "CellIdentify";
constexpr long kSetFavoriteTitleTag = 10001;

bool accepted(const Json& reply) {
    return reply.is_object() && jsonBool(jsonObject(reply, "resultObj"), "result");
}

}  // namespace

SetFavoriteViewController::~SetFavoriteViewController() {
    if (setSer_) setSer_->cancel();
    if (sync_) sync_->requestCancel();
}

float SetFavoriteViewController::tableHeightFor(std::size_t favourites) {
    return std::min(float(favourites) * kRowHeight, kMaxTableHeight);
}

void SetFavoriteViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    addBackButton();
    auto me = self<SetFavoriteViewController>();
    tableView_ = TableView::initWithFrame({0, 0, ViewEnvironment::screenSize().width, kRowHeight});
    tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(me));
    tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(me));
    view()->addSubview(tableView_);
}

void SetFavoriteViewController::viewWillAppear(bool animated) {
    setPageNames({title()});
    ScreenBase::viewWillAppear(animated);
    loadData();
    loadTableView();
}

void SetFavoriteViewController::loadTableView() {
    Rect frame = tableView_->frame();
    frame.size.height = tableHeightFor(resultData_.size());
    tableView_->setFrame(frame);
    tableView_->reloadData();
    tableView_->setEditing(true, true);
}

void SetFavoriteViewController::loadData() {
    if (!session().isLoggedIn()) return;
    if (sync_) sync_->requestCancel();
    SyncAnswers answers;
    // The stored reply stands in only until a list is shown: it may be older than what the screen holds.
    answers.cached = [this](const Json& cached) {
        if (resultData_.empty()) showList(cached);
    };
    answers.succeeded = [this](const Json& reply) { listArrived(reply); };
    answers.failed = [this](const NetError& error) { listFailed(error); };
    sync_ = SyncConnection::initWithParams(
        {{"sessionKey", session().ensureSessionKey()}, {"m", "GetLiteratureListByUserFav"}},
        ServletAddress::literature(), self<SetFavoriteViewController>(), std::move(answers));
}

void SetFavoriteViewController::showList(const Json& reply) {
    // Only an accepted list replaces the favourites shown.
    if (!accepted(reply) || !jsonArray(reply, "obj").is_array()) return;
    resultData_ = jsonArray(reply, "obj");
    loadTableView();
}

void SetFavoriteViewController::listArrived(const Json& reply) {
    auto keep = self();
    sync_.reset();
    showList(reply);
}

void SetFavoriteViewController::listFailed(const NetError& error) {
    auto keep = self();
    sync_.reset();
    showEndText(NTDataService::failureMessage(error.code));
}

void SetFavoriteViewController::deleteFavoriteAt(long row) {
    if (row < 0 || std::size_t(row) >= resultData_.size()) return;
    if (!session().isLoggedIn()) {
        AnalyticsClient::shared().event("collect", "用户登录");
        LoginFlows::pushLogin(self<ViewController>());
        return;
    }
    if (setSer_) setSer_->cancel();
    const std::string uid = jsonText(resultData_[std::size_t(row)], "itemUID").value_or("");
    setSer_ = SetService::initWithParams({{"sessionKey", session().ensureSessionKey()},
                                          {"m", "SubmitUserFavData"},
                                          {"groupName", "literature"},
                                          {"uid", uid},
                                          {"type", "cancel"}},
                                         self<SetFavoriteViewController>(),
                                         {.succeeded = [this, uid](const Json& reply) { deleted(reply, uid); },
                                          .failed = [this](const NetError&) { deleteFailed(); }});
}

void SetFavoriteViewController::deleted(const Json& reply, const std::string& uid) {
    auto keep = self();
    setSer_.reset();
    if (!accepted(reply)) {
        showAlert("删除失败", jsonText(jsonObject(reply, "resultObj"), "reason").value_or(""));
        return;
    }
    if (auto share = services::favorites(); share) {
        const auto data = reply.find("obj");
        if (data != reply.end() && data->is_array()) {
            // The reply's list is the favourites as they now are.
            Json ids = Json::array();
            for (const auto& item : *data)
                if (item.is_object() && item.contains("itemUID")) ids.push_back(item["itemUID"]);
            share->favoriteArray(ids);
            share->favoriteListArray(*data);
        } else {
            // Without a list only the deleted one's mark goes; the others stay as they were.
            Json ids = Json::array();
            const Json marks = share->favoriteArray();
            if (marks.is_array())
                for (const auto& id : marks)
                    if (jsonTextValue(id).value_or("") != uid) ids.push_back(id);
            share->favoriteArray(ids);
            Json items = Json::array();
            const Json list = share->favoriteListArray();
            if (list.is_array())
                for (const auto& item : list)
                    if (jsonText(item, "itemUID").value_or("") != uid) items.push_back(item);
            share->favoriteListArray(items);
        }
    }
    loadData();
    showAlert("删除成功", "");
    NotificationCenter::defaultCenter()->post(notifications::kFavoritesChanged);
}

void SetFavoriteViewController::deleteFailed() {
    auto keep = self();
    setSer_.reset();
    showAlert("删除失败", "");
}

long SetFavoriteViewController::tableViewNumberOfRowsInSection(TableView&, long) {
    return long(resultData_.size());
}

std::shared_ptr<TableViewCell> SetFavoriteViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& path) {
    auto cell = table.dequeueReusableCell(kSetFavoriteCellIdentify);
    if (!cell) {
        cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kSetFavoriteCellIdentify);
        auto title = Label::create({10, 6, ViewEnvironment::screenSize().width - 92, 30});
        title->setTag(kSetFavoriteTitleTag);
        title->setFont(Font::boldSystemFontOfSize(16));
        title->setTextColor(Color::rgba(0.2f, 0.2f, 0.2f));
        title->setBackgroundColor(Color::clear());
        cell->contentView()->addSubview(title);
    }
    if (auto title = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(kSetFavoriteTitleTag))) {
        const bool inRange = path.row >= 0 && std::size_t(path.row) < resultData_.size();
        title->setText(inRange ? jsonText(resultData_[std::size_t(path.row)], "itemName").value_or("") : "");
    }
    return cell;
}

bool SetFavoriteViewController::tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& path) {
    return path.row >= 0 && std::size_t(path.row) < resultData_.size();
}

TableViewCellEditingStyle SetFavoriteViewController::tableViewEditingStyleForRowAtIndexPath(TableView& table,
                                                                                            const IndexPath&) {
    return table.isEditing() ? TableViewCellEditingStyle::Delete : TableViewCellEditingStyle::None;
}

void SetFavoriteViewController::tableViewCommitEditingStyle(TableView&, TableViewCellEditingStyle style,
                                                            const IndexPath& path) {
    if (style == TableViewCellEditingStyle::Delete) deleteFavoriteAt(path.row);
}

}  // namespace paperlark
