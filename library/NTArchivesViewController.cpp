/*
 * Pairs two paged request sources with two tables and loads them as they are needed: the right
 * list when it is selected without rows, the left one also when a log-in change has set
 * isNeedReloadLeft_. That flag stays set while the left list is out of sight, until viewWillAppear
 * or changeSelectView acts on it. Each filled cell's button carries the name, id and position of
 * its row. A tap records the row as opened before the table redraws, because drawing reads the
 * stored ids again to decide on the new mark.
 */
#include "library/NTArchivesViewController.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "account/Statistics.h"
#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/screens/Navigator.h"
#include "core/views/Mybutton.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/ArchiveTableViewCell.h"
#include "platform/foundation/PropertyList.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kArchivesCellIdentify = "CellIdentify";

// Ids compare by their whole-number value: the service sends them as numbers or as text.
std::optional<long long> idValue(const Json& id) {
    if (id.is_number_integer()) return id.get<long long>();
    // A fraction is cut off, so 12.0 and 12.9 both compare as 12.
    if (id.is_number()) return static_cast<long long>(id.get<double>());
    if (auto text = jsonTextValue(id)) {
        // The whole text has to be a number within range.
        const char* start = text->c_str();
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // reject a good id.
        errno = 0;
        const long long value = std::strtoll(start, &end, 10);
        // "12a" stops at the letter and is refused, and empty text leaves end at start; neither
        // may pass as a number.
        if (end != start && errno != ERANGE && end == start + text->size()) return value;
    }
    return std::nullopt;
}

// Two ids that cannot be read do not count as equal, so a row without a usable id matches nothing
// in the opened list.
bool sameId(const Json& a, const Json& b) {
    auto x = idValue(a), y = idValue(b);
    return x && y && *x == *y;
}

}  // namespace

// ---- set-up and life cycle

void NTArchivesViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    auto me = self<NTArchivesViewController>();
    std::weak_ptr<NTArchivesViewController> weak = me;
    setUpBar(kTitle);
    setUpTables(kLeftTitle, kRightTitle,
                ArchiveTableViewCell::rowHeightFor(ViewDisplay::of(*context()).screenModePixels()), true);
    setSource(true, makeSource(true));
    setSource(false, makeSource(false));
    scrollTable()->selectTheOne(0);

    Session::onLoginChanged(me, [weak] {
        auto screen = weak.lock();
        if (!screen) return;
        // What the service recommends depends on who reads: the former reader's collections go at once
        // (a request for them goes too), and the new reader's come with the reload.
        screen->setSource(true, screen->makeSource(true));
        screen->NeedReloadLeft();
    });
}

void NTArchivesViewController::reload(bool left) {
    // Cleared before the request goes out, so showing the page again does not repeat it; a load
    // that brings no rows is still retried by changeSelectView, which checks for rows as well.
    if (left) isNeedReloadLeft_ = false;
    reloadPage(left);
}

void NTArchivesViewController::NeedReloadLeft() {
    // Set before the check, so that the change is remembered when the screen is not showing or the
    // right list is selected.
    isNeedReloadLeft_ = true;
    if (appearanceState() == platform::AppearanceState::Appeared && scrollTable() && scrollTable()->selectIndex() == 0)
        reload(true);
}

void NTArchivesViewController::viewWillAppear(bool animated) {
    TwoListsScreen::viewWillAppear(animated);
    if (isNeedReloadLeft_ && scrollTable() && scrollTable()->selectIndex() == 0) reload(true);
}

void NTArchivesViewController::changeSelectView(const std::optional<std::string>&) {
    auto left = leftTable();
    auto right = rightTable();
    if (!left || !right) return;
    // The selected index decides here, not the title passed in. The right list does not depend on
    // the reader, so having rows is enough to leave it alone.
    if (scrollTable()->selectIndex() != 0) {
        if (!hasRows(false)) reload(false);
        return;
    }
    if (!hasRows(true) || isNeedReloadLeft_) reload(true);
}

// ---- lists

std::shared_ptr<ListSource> NTArchivesViewController::makeSource(bool left) {
    auto source = ListSource::create([left](long pageIndex) -> Json {
        return {{"m", left ? "getLiteraturegroupByLoginStatus" : "getLiteraturegroupBySpecialty"},
                {"pageSize", kPageSize},
                {"rtype", "2"},
                {"pageIndex", pageIndex}};
    });
    // The stored reply of a page's query shows only while the page has no rows.
    source->setStoredReplyOnlyWhileEmpty(true);
    return source;
}

// ---- rows

bool NTArchivesViewController::showsNewBadge(const Json& row) const {
    if (!jsonBool(row, "isNew")) return false;
    const Json opened = ReadPlist().getPlistList(kOpenedNewList);
    // With no stored list nothing has been opened yet, so a row flagged new keeps its badge.
    if (!opened.is_array()) return true;
    const Json id = row.is_object() && row.contains("itemID") ? row["itemID"] : Json();
    return std::none_of(opened.begin(), opened.end(), [&](const Json& each) { return sameId(each, id); });
}

std::shared_ptr<TableViewCell> NTArchivesViewController::cellFor(bool, TableView& table, const Json& row, long index) {
    auto cell = std::dynamic_pointer_cast<ArchiveTableViewCell>(table.dequeueReusableCell(kArchivesCellIdentify));
    if (!cell) {
        cell = ArchiveTableViewCell::initWithStyle(TableViewCellStyle::Default, kArchivesCellIdentify,
                                                   ViewDisplay::of(*context()));
        cell->leftImage()->setDevice(context()->stores().device);
        std::weak_ptr<NTArchivesViewController> weak = weakSelf<NTArchivesViewController>();
        // Added once, when the cell is made: a reused cell already has it, and adding it on each
        // pass would open a collection several times for one tap. The handler reads the button's
        // name, id and path at the time of the tap, so it follows whichever row the cell shows
        // then.
        cell->cellButton()->addHandler(
            weak,
            [weak](Control& control) {
                auto screen = weak.lock();
                auto* pressed = dynamic_cast<Mybutton*>(&control);
                if (screen && pressed) screen->didSelectCell(*pressed);
            },
            TouchUpInside);
    }
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    if (row.is_null()) return cell;
    cell->leftImage()->setImageURL(jsonText(row, "picUrl").value_or(""));
    cell->titelLabel()->setText(jsonText(row, "itemName").value_or(""));
    cell->contentLabel()->setText(jsonText(row, "description").value_or(""));
    const Json readNum = row.is_object() && row.contains("readNum") ? row["readNum"] : Json();
    cell->PersonNum()->setText(formatPlaceholders("已有%@人阅读", {jsonTextValue(readNum).value_or("")}));
    cell->logoImage()->setHidden(!showsNewBadge(row));

    auto button = cell->cellButton();
    button->setItemName(jsonText(row, "itemName").value_or(""));
    button->setItemID(jsonText(row, "itemID").value_or(""));
    button->setNumber(index);
    // The section of this path holds the table's tag, not a section number; didSelectCell compares
    // it with kFirstTableTag to tell which list the row belongs to.
    button->setPath(IndexPath::indexPathForRow(index, table.tag()));
    return cell;
}

void NTArchivesViewController::writeTheMessage(const Json& row) {
    const Json id = row.is_object() && row.contains("itemID") ? row["itemID"] : Json();
    if (id.is_null()) return;
    Json list = ReadPlist().getPlistList(kOpenedNewList);
    // Without an array this iterator points nowhere; both branches below test is_array before they
    // use it.
    auto at = list.is_array()
                  ? std::find_if(list.begin(), list.end(), [&](const Json& each) { return sameId(each, id); })
                  : Json::iterator();
    // With 7 stored, opening new collection 7 returns without a write, while opening new
    // collection 9 stores 7 and 9.
    if (jsonBool(row, "isNew")) {
        if (!list.is_array())
            list = Json::array();
        else if (at != list.end())
            return;
        list.push_back(id);
    } else {
        // Once the service no longer flags the collection as new, its id is dropped, so the badge
        // can show again if the flag comes back.
        if (!list.is_array()) return;
        if (at != list.end()) list.erase(at);
    }
    PropertyList::writeLater(ReadPlist().getListPath(kOpenedNewList), list);
}

void NTArchivesViewController::openCollection(const std::string& name, const std::string& itemID) {
    event("目录内容");
    navigator()->openCollection(self<ViewController>(), {{"itemName", name}, {"itemID", itemID}});
    Statistics::pageWithCurrentView(kTitle, "文献集列表");
}

void NTArchivesViewController::tapped(bool left, const Json& row, long) {
    // Has to come before the redraw, since showsNewBadge looks the id up in the stored list.
    writeTheMessage(row);
    tableOf(left)->reloadData();  // the opened collection's new mark goes at once
    openCollection(jsonText(row, "itemName").value_or(""), jsonText(row, "itemID").value_or(""));
}

void NTArchivesViewController::didSelectCell(const Mybutton& button) {
    // The card's button covers the card, so this is the usual way in: it clears the new mark too.
    // Copies: the reload below may hand the button to another row.
    const std::string name = button.itemName();
    const std::string itemID = button.itemID();
    const auto path = button.path();
    // A button without a path, or whose row is gone, still opens its collection below; just the
    // marking is skipped.
    if (path) {
        const bool left = path->section == scrollTableView::kFirstTableTag;
        const auto& shown = list(left);
        if (const Json* found = shown ? shown->row(path->row) : nullptr) {
            const Json row = *found;
            // The list may have changed since the button was filled: if row 3 held id 7 then and
            // holds id 9 now, marking it would hide the badge of a collection nobody opened.
            if (jsonText(row, "itemID").value_or("") == itemID) {
                writeTheMessage(row);
                tableOf(left)->reloadData();
            }
        }
    }
    openCollection(name, itemID);
}

}  // namespace paperlark
