// The Journals tab's older category layout. Nothing creates its table or sets the tab strip it would
// live in, so no reader reaches it; a table that shows it takes categoryTableSource().

#include <algorithm>

#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/JournalSubscriptionCell.h"
#include "browse/NTJournalViewController.h"
#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

namespace {

// Serves both as the height reported to the table and as the frame height of the header view built
// below, so the two stay equal.
constexpr float kHeaderHeight = 38;

// Ids are compared by their leading integer, not as raw JSON, so the texts "7" and "007" name the
// same journal. Two ids without a leading number both read as 0 and therefore match.
bool sameId(const Json& a, const Json& b) {
    return NTJournalViewController::intValue(a) == NTJournalViewController::intValue(b);
}

// Anything but an array counts as an empty list, so a list that was not stored yet simply holds
// nothing.
bool holds(const Json& list, const Json& id) {
    return list.is_array() && std::any_of(list.begin(), list.end(), [&](const Json& e) { return sameId(e, id); });
}

// Returns a reference into item, or a shared null when there is no id, so callers can use the
// result without a check. The reference lasts no longer than item itself.
const Json& idOf(const Json& item) {
    static const Json none;
    return item.is_object() && item.contains("itemID") ? item.at("itemID") : none;
}

// The table's side: hands every question to the page, while the page lives.
class CategoryTableSource : public TableViewDataSource, public TableViewDelegate {
public:
    // The page keeps this object in categorySource_, so a strong pointer back would form a cycle
    // and neither would be freed. Each call that needs the page locks the weak pointer first and
    // gives an empty answer once the page is gone.
    explicit CategoryTableSource(std::weak_ptr<NTJournalViewController> page) : page_(std::move(page)) {}
    long numberOfSectionsInTableView(TableView& table) override {
        auto page = page_.lock();
        return page ? page->numberOfSectionsInTableView(table) : 0;
    }
    long tableViewNumberOfRowsInSection(TableView& table, long section) override {
        auto page = page_.lock();
        return page ? page->tableViewNumberOfRowsInSection(table, section) : 0;
    }
    // With the page gone the table still gets a plain cell rather than null, since it asked for a
    // cell to show.
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        auto page = page_.lock();
        return page ? page->tableViewCellForRowAtIndexPath(table, path)
                    : TableViewCell::initWithStyle(TableViewCellStyle::Default, "");
    }
    float tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override {
        return JournalSubscriptionCell::kRowHeight;
    }
    float tableViewHeightForHeaderInSection(TableView& table, long section) override {
        auto page = page_.lock();
        return page ? page->tableViewHeightForHeaderInSection(table, section) : 0;
    }
    std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& table, long section) override {
        auto page = page_.lock();
        return page ? page->tableViewViewForHeaderInSection(table, section) : nullptr;
    }
    void tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) override {
        if (auto page = page_.lock()) page->tableViewDidSelectRowAtIndexPath(table, path);
    }

private:
    std::weak_ptr<NTJournalViewController> page_;
};

}  // namespace

// Made on the first call and kept by the page, so later calls return the same object. It also
// implements TableViewDelegate: a table that needs the headers, heights and taps must be given it
// as its delegate too, by a cast from this pointer.
std::shared_ptr<TableViewDataSource> NTJournalViewController::categoryTableSource() {
    if (!categorySource_) categorySource_ = std::make_shared<CategoryTableSource>(weakSelf<NTJournalViewController>());
    return categorySource_;
}

namespace {

// Bounds-checked access to one section. A bad index or data that is not an array gives a shared
// empty object, so the readers below find no "child" and no "cname" instead of failing. Otherwise
// the result points into data and is valid only until data changes.
const Json& category(const Json& data, long section) {
    static const Json none = Json::object();
    if (!data.is_array() || section < 0 || static_cast<std::size_t>(section) >= data.size()) return none;
    return data[static_cast<std::size_t>(section)];
}

// Finds a journal in two steps, section and then row in its "child" array. With sections of 3 and
// 2 journals, section 1 row 1 is the fifth journal, while section 1 row 2 gives the empty object.
// As with category, the reference must not outlive a change to data.
const Json& journalAt(const Json& data, const IndexPath& path) {
    static const Json none = Json::object();
    const Json& children = jsonArray(category(data, path.section), "child");
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= children.size()) return none;
    return children[static_cast<std::size_t>(path.row)];
}

}  // namespace

long NTJournalViewController::numberOfSectionsInTableView(TableView&) {
    return TableData_.is_array() ? static_cast<long>(TableData_.size()) : 0;
}

long NTJournalViewController::tableViewNumberOfRowsInSection(TableView&, long section) {
    return static_cast<long>(jsonArray(category(TableData_, section), "child").size());
}

// All sections get the same height, and without any data the headers take no room.
float NTJournalViewController::tableViewHeightForHeaderInSection(TableView&, long) {
    return TableData_.is_array() && !TableData_.empty() ? kHeaderHeight : 0;
}

// Builds a new header on each request: the category's name on the left, a button that opens the
// catalogue on the right, and a half-point line along the bottom edge, at 37.5 of the 38 points.
std::shared_ptr<View> NTJournalViewController::tableViewViewForHeaderInSection(TableView& table, long section) {
    const float width = view()->bounds().width();
    auto header = View::create({0, 0, width, kHeaderHeight});
    header->setBackgroundColor(colorWithHexString("#F3F3F3"));
    auto line = View::create({0, kHeaderHeight - 0.5f, width, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));
    header->addSubview(line);
    auto name = Label::create({10, 0, 150, kHeaderHeight});
    name->setFont(Font::boldSystemFontOfSize(14));
    name->setTextColor(colorWithHexString("#AAAAAA"));
    name->setBackgroundColor(Color::clear());
    name->setText(jsonText(category(TableData_, section), "cname").value_or(""));
    header->addSubview(name);
    auto more = Button::buttonWithType(ButtonType::Custom);
    more->setFrame({250, 0, 60, kHeaderHeight});
    more->setTitle("更多..", StateNormal);
    more->setTitleColor(colorWithHexString("#AE2C27"), StateNormal);
    more->setTitleFont(Font::boldSystemFontOfSize(14));
    // The tag carries the section number to allTheJournalView, which has nothing but the button to
    // tell which category was tapped.
    more->setTag(section);
    // The handler holds the page weakly: the page's view tree may own this button, and a strong
    // capture would then keep the page alive through its own view.
    auto weak = weakSelf<NTJournalViewController>();
    more->addHandler(
        weak,
        [weak](Control& sender) {
            if (auto self = weak.lock()) self->allTheJournalView(static_cast<Button&>(sender));
        },
        TouchUpInside);
    header->addSubview(more);
    (void)table;
    return header;
}

// Fills a reused or new cell. A reused one still shows its previous journal, so each part is set
// in both cases: the impact label is emptied and hidden when there is no value, and the background
// image is cleared when the journal is not fresh.
std::shared_ptr<TableViewCell> NTJournalViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                       const IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<JournalSubscriptionCell>(table.dequeueReusableCell(kCellIdentify));
    if (!cell) cell = JournalSubscriptionCell::initTableCellWithStyle(TableViewCellStyle::Default, kCellIdentify);
    // The section goes into the cell's tag and the row is handed to showSubscription.
    // subscriptionAction puts the two together again to find the journal, so they must be changed
    // together.
    cell->setTag(path.section);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    const Json& item = journalAt(TableData_, path);
    const Json& id = idOf(item);
    cell->titleLabel()->setText(jsonText(item, "itemName").value_or(""));
    cell->titleLabel()->setTextColor(colorWithHexString(holds(isReadArray_, id) ? "#AAAAAA" : "#333333"));
    cell->journalPicture()->setImageURL(jsonText(item, "picUrl").value_or(""));
    cell->subscriptionLabel()->setText(JournalAllViewController::subscribersText(item));
    if (auto impact = JournalAllViewController::impactText(item)) {
        cell->influenceNumber()->setText(*impact);
        cell->influenceNumber()->setHidden(false);
    } else {
        cell->influenceNumber()->setText("");
        cell->influenceNumber()->setHidden(true);
    }
    // The mark needs both the server's flag and the absence of the id from the opened list.
    // Opening the journal adds the id there, so the mark is gone when the cell is next filled,
    // even while the server still sends isNew as 1.
    const bool fresh = jsonInt(item, "isNew") == 1 && !holds(ReadPlist().getPlistList(kNewReadListName), id);
    cell->backgroundImage()->setImage(fresh ? ViewEnvironment::imageNamed("journalall_new.png") : nullptr);

    auto weak = weakSelf<NTJournalViewController>();
    cell->showSubscription(path.row, jsonInt(item, "isSubscibe") != 0, "#F3F3F3", weak, [weak](Control& sender) {
        if (auto self = weak.lock()) self->subscriptionAction(static_cast<Button&>(sender));
    });
    return cell;
}

// Opens the journal's issue list and records the opening in two stored lists: the read history,
// which greys the title, and the list that hides the new mark.
void NTJournalViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    auto keep = self();
    // Copies rather than references into TableData_, so they remain valid if the data is replaced
    // during the calls below.
    const Json item = journalAt(TableData_, path);
    const Json id = idOf(item);
    auto list = JournalListViewController::init();
    list->setIsSubscibe(static_cast<long>(jsonInt(item, "isSubscibe")));
    list->setTitle(jsonText(item, "itemName").value_or(""));
    list->setIndex(jsonTextValue(id).value_or(""));
    // Greys the visible title at once, without a reload. The cast gives null when the table
    // returns no such cell; the history written next then colours the row when it is filled again.
    if (auto cell = std::dynamic_pointer_cast<JournalSubscriptionCell>(table.cellForRowAtIndexPath(path)))
        cell->titleLabel()->setTextColor(colorWithHexString("#AAAAAA"));
    writeReadHistoryWithID(id, kAllReadListName);

    ReadPlist store;
    Json opened = store.getPlistList(kNewReadListName);
    if (!opened.is_array()) opened = Json::array();
    auto match = std::find_if(opened.begin(), opened.end(), [&](const Json& e) { return sameId(e, id); });
    // A new journal is added once; one that is no longer new is taken out, so that its mark can
    // show again when the server next flags it. With 5 and 9 stored, opening a new 7 leaves 5, 9,
    // 7, and opening 9 after its flag has gone leaves 5, 7.
    if (jsonBool(item, "isNew")) {
        if (match == opened.end()) opened.push_back(id);
    } else if (match != opened.end()) {
        opened.erase(match);
    }
    PropertyList::write(store.getListPath(kNewReadListName), opened);
    navigator()->push(self<ViewController>(), list);
}

// Climbs from the parent of child, so child itself is not tested, and returns the nearest ancestor
// whose class name is exactly className. Null when child is null or the top is reached.
std::shared_ptr<View> NTJournalViewController::superviewWithClass(const std::string& className,
                                                                  const std::shared_ptr<View>& child) {
    for (auto v = child ? child->superview() : nullptr; v; v = v->superview())
        if (v->className() == className) return v;
    return nullptr;
}

// Starts a subscription from a row's button. The answer is handled in categorySubscribeFinished,
// which relies on the service, path and table stored here.
void NTJournalViewController::subscriptionAction(Button& sender) {
    auto keep = self();
    const long row = sender.tag();
    auto cell = std::dynamic_pointer_cast<TableViewCell>(
        superviewWithClass("JournalSubscriptionCell", std::static_pointer_cast<View>(sender.shared_from_this())));
    const long section = cell ? cell->tag() : 0;
    const IndexPath path = IndexPath::indexPathForRow(row, section);
    const Json& item = journalAt(TableData_, path);
    if (!session().isLoggedIn()) {
        navigator()->showLoginPrompt(self<ViewController>());
        return;
    }
    // Stops for a journal already subscribed, and for the empty object journalAt gives when the
    // position no longer exists, since that has no itemID.
    if (jsonInt(item, "isSubscibe") != 0 || !item.contains("itemID")) return;
    showWaitViewWith("订阅中...");
    // One request runs at a time. Replacing the service also makes a late answer from the earlier
    // one fail the pointer test in categorySubscribeFinished.
    if (subscribeConn_) subscribeConn_->requestCancel();
    subscribeConn_ = NTDataService::initTheService();
    subscribePath_ = path;
    // The table the button sits in, found from the cell; the row is reloaded there.
    subscribeTable_ = std::dynamic_pointer_cast<TableView>(superviewWithClass("TableView", cell));
    subscribeConn_->DataServiceWithParams({{"sessionKey", session().ensureSessionKey()},
                                           {"m", "subscibeJournal"},
                                           {"doWhat", "add"},
                                           {"idArr", jsonTextValue(idOf(item)).value_or("")}},
                                          ServletAddress::literature(), weakSelf<NTJournalViewController>());
    sender.setSelected(true);
}

// Returns false, with nothing touched, when the answer belongs to some other request, so the
// caller can handle it elsewhere. True means it was consumed here, whether the subscription
// succeeded or failed.
bool NTJournalViewController::categorySubscribeFinished(const Json& reply,
                                                        const std::shared_ptr<NTDataService>& service, bool ok) {
    if (!service || service != subscribeConn_) return false;
    subscribeConn_.reset();
    hideWaitView();
    if (!ok || jsonInt(jsonObject(reply, "resultObj"), "result") != 1) {
        showEndText("订阅失败");
        return true;
    }
    // The path was stored when the request was sent, so it is checked against the data as it is
    // now before anything is written.
    if (TableData_.is_array() && subscribePath_.section >= 0 &&
        static_cast<std::size_t>(subscribePath_.section) < TableData_.size()) {
        Json& children = TableData_[static_cast<std::size_t>(subscribePath_.section)]["child"];
        if (children.is_array() && subscribePath_.row >= 0 &&
            static_cast<std::size_t>(subscribePath_.row) < children.size()) {
            Json& item = children[static_cast<std::size_t>(subscribePath_.row)];
            // The local copy is updated instead of loading the list again: a count of 12 becomes
            // the text "13". This must come before the reload, which fills the row from this item.
            item["isSubscibe"] = "1";
            item["subscibe"] = std::to_string(jsonInt(item, "subscibe") + 1);
            if (auto table = subscribeTable_.lock())
                table->reloadRowsAtIndexPaths({subscribePath_}, TableViewRowAnimation::None);
        }
    }
    return true;
}

void NTJournalViewController::allTheJournalView(Button& sender) {
    const Json& entry = category(TableData_, sender.tag());
    auto catalogue = JournalAllViewController::init();
    catalogue->setTitle(jsonText(entry, "cname").value_or(""));
    navigator()->push(self<ViewController>(), catalogue);
}

// Adds the id once to the history in memory, then writes the whole of that history to the named
// list, replacing what was stored there.
void NTJournalViewController::writeReadHistoryWithID(const Json& itemID, const std::string& listName) {
    if (!holds(isReadArray_, itemID)) isReadArray_.push_back(itemID);
    PropertyList::write(ReadPlist().getListPath(listName), isReadArray_);
}

// Gives an empty array when nothing usable is stored, so the result can be searched or appended to
// directly.
Json NTJournalViewController::getReadHistoryWithListName(const std::string& listName) {
    Json list = ReadPlist().getPlistList(listName);
    return list.is_array() ? list : Json::array();
}

// Only type 1024 announces a log-in; other types are ignored, and the data is not read.
void NTJournalViewController::UserInfoSucceedwithData(const Json&, int type) {
    if (type == 1024) LoginFlows::announceLogin();
}

const Json& NTJournalViewController::menuViewNumberOfItems(allOfJournal&) {
    return gridList();
}

std::shared_ptr<NTBarBtnView> NTJournalViewController::searchButton() {
    return NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_search_n.png", "icon_header_search_p.png");
}

}  // namespace paperlark
