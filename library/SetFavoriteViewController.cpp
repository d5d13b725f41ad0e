/*
 * Lists the user's favourites in a table kept in editing mode and sends deletions to the service.
 * list_ fetches and holds the rows, and rows_ draws them; when the rows change, loadTableView
 * resizes and reloads the table. A deletion goes through the favourites service, and its answer
 * comes back to deleted or deleteFailed. No row is removed locally: an accepted deletion asks for
 * the list again, so the table follows what the service returns.
 */
#include "library/SetFavoriteViewController.h"

#include <algorithm>

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/screens/LoginFlows.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "library/UserList.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kSetFavoriteCellIdentify = "CellIdentify";
constexpr long kSetFavoriteTitleTag = 10001;

// The verdict sits inside "resultObj", not at the top of the reply; a reply that isn't an object
// counts as refused.
bool accepted(const Json& reply) {
    return reply.is_object() && jsonBool(jsonObject(reply, "resultObj"), "result");
}

// The list is the reply's "obj", whatever its "result" says.
bool carriesList(const Json& reply) {
    return reply.is_object() && reply.contains("obj") && reply["obj"].is_array();
}

// A row as wide as the screen, W points.
std::shared_ptr<TableViewCell> setFavoriteCell(TableView& table, const Json& row, float W) {
    auto cell = table.dequeueReusableCell(kSetFavoriteCellIdentify);
    if (!cell) {
        cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kSetFavoriteCellIdentify);
        auto title = Label::create({10, 6, W - 92, 30});
        title->setTag(kSetFavoriteTitleTag);
        title->setFont(Font::boldSystemFontOfSize(16));
        title->setTextColor(Color::rgba(0.2f, 0.2f, 0.2f));
        title->setBackgroundColor(Color::clear());
        cell->contentView()->addSubview(title);
    }
    // Runs for new and reused cells alike, and a row without "itemName" sets an empty title, so a
    // reused cell can't keep its former row's text.
    if (auto title = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(kSetFavoriteTitleTag)))
        title->setText(jsonText(row, "itemName").value_or(""));
    return cell;
}

}  // namespace

SetFavoriteViewController::~SetFavoriteViewController() = default;

// Five favourites give 5 * 40 = 200 points; eleven would need 440 and are held at 416. An empty
// list gives a height of 0.
float SetFavoriteViewController::tableHeightFor(std::size_t favourites) {
    return std::min(float(favourites) * kRowHeight, kMaxTableHeight);
}

void SetFavoriteViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    addBackButton();
    rows_ = TableRows::create(
        self(), TableView::initWithFrame({0, 0, ViewDisplay::of(*context()).screenSize().width, kRowHeight}));
    list_ = ListBinding::create(self(), rows_);
    // The two lambdas judge differently: a fresh reply counts by its list alone, while a stored
    // copy is used only if its "result" is true, and otherwise becomes null.
    list_->setSource(UserList::makeSource(
        UserList::favourites(weakSelf()),
        // A reply's list replaces the favourites shown; a reply without one changes nothing.
        [](const Json& reply) {
            return NTDataService::Outcome{carriesList(reply) ? Json{{"obj", reply["obj"]}} : Json::object(),
                                          std::nullopt};
        },
        [](const Json& stored) { return accepted(stored) ? stored : Json(); }));
    rows_->setCell([this](TableView& table, const Json& row, long) {
        return setFavoriteCell(table, row, ViewDisplay::of(*context()).screenSize().width);
    });
    rows_->setRowHeight([](const Json&, long) { return kRowHeight; });
    rows_->setDeletion([this](long row) { deleteFavoriteAt(row); }, "删除");
    list_->setChanged([this](ListSource::Change change) {
        if (change == ListSource::Change::Rows) loadTableView();
    });
}

void SetFavoriteViewController::viewWillAppear(bool animated) {
    setPageNames({title()});
    ScreenBase::viewWillAppear(animated);
    loadData();
    // Sizes the table for the rows already held, without waiting for the answer; logged out,
    // loadData asks for nothing and this is the only refresh.
    loadTableView();
}

void SetFavoriteViewController::loadTableView() {
    auto table = rows_->table();
    Rect frame = table->frame();
    frame.size.height = tableHeightFor(favourites().size());
    table->setFrame(frame);
    table->reloadData();
    table->setEditing(true, true);
}

void SetFavoriteViewController::loadData() {
    if (context()->session().isLoggedIn()) list_->load();
}

void SetFavoriteViewController::deleteFavoriteAt(long row) {
    const Json* favourite = list_->row(row);
    if (!favourite) return;
    if (!context()->session().isLoggedIn()) {
        AnalyticsClient::shared().event("collect", "用户登录");
        LoginFlows::pushLogin(self<ViewController>());
        return;
    }
    // Copied out of the row before the request starts, because favourite points into the list's
    // rows, which a later load may replace.
    const std::string uid = jsonText(*favourite, "itemUID").value_or("");
    // The favourites take the answer even when this screen has gone by then; the screen only while it
    // is here.
    AppServices::of(*context())
        .favorites()
        .submitFavorite(uid, false, self(),
                        {.succeeded = [this](const Json& reply) { deleted(reply); },
                         .failed = [this](const NetError&) { deleteFailed(); }});
}

void SetFavoriteViewController::deleted(const Json& reply) {
    // Holds the screen until the method returns, even if the steps below release its other owners.
    auto keep = self();
    if (!accepted(reply)) {
        showAlert("删除失败", jsonText(jsonObject(reply, "resultObj"), "reason").value_or(""));
        return;
    }
    // The deleted row stays visible until the new list arrives.
    loadData();
    showAlert("删除成功", "");
}

// Reached when the request itself fails, so unlike a refusal there is no reason from the service
// to show. The list is left as it was.
void SetFavoriteViewController::deleteFailed() {
    auto keep = self();
    showAlert("删除失败", "");
}

}  // namespace paperlark
