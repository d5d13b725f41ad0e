/*
 * Shows wallpapers as a grid of thumbnails, three to a row, loaded page by page. viewDidLoad ties
 * the table's rows to a list and the list to a source, which builds each request, picks the rows
 * out of the reply and keeps a stored copy. makeCell builds the three slots of a row once,
 * fillCell gives them their items on each use, and a tap passes the slot's number to
 * selectArchiveAction, which opens the pager at that picture.
 */
#include "library/TitlePicViewController.h"

#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/RequestForm.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "core/screens/SyncListFetch.h"
#include "core/views/Mybutton.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/MeRows.h"
#include "library/ScrollAllTitlePicViewController.h"
#include "platform/foundation/PropertyList.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

using platform::Json;

namespace {
// Anything but an array becomes an empty array, so callers can test empty() and pass the result on
// without checking its type.
Json storedWallpapers() {
    const Json stored = ReadPlist().getPlistList(Wallpapers::kListName);
    return stored.is_array() ? stored : Json::array();
}
}  // namespace

std::shared_ptr<TitlePicViewController> TitlePicViewController::init(AppContext& context) {
    auto grid = make<TitlePicViewController>(context);
    grid->setHidesBottomBarWhenPushed(true);
    return grid;
}

float TitlePicViewController::rowHeight() const {
    const float W = ViewDisplay::of(*context()).screenSize().width;
    // A third of the width, scaled by 153 to 107: a width of 320 gives slots about 106.7 wide and
    // rows about 152.5 high. makeCell sizes its slots with the same value, so row and slots stay
    // equal in height.
    return W / 3 * 153 / 107;
}

void TitlePicViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    addBackButton();
    // Three pictures a row, in one section.
    rows_ = SectionRows::create(
        self(), nullptr, [] { return 1L; }, [this](long) { return gridRows(); });
    rows_->table()->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    rows_->setAnimationEndsDrag(true);
    rows_->setRowHeight([this](const platform::IndexPath&) { return rowHeight(); });
    rows_->setCell([this](platform::TableView& table, const platform::IndexPath&) { return makeCell(table); });
    rows_->setCellShows(
        [this](platform::TableViewCell& cell, const platform::IndexPath& path) { fillCell(cell, path.row); });
    list_ = ListBinding::create(self(), rows_);
    // A page with no wallpapers at all says why where they would be, and keeps saying it; the pull its
    // words offer asks again.
    list_->pullDown(true);
    list_->overlay().failureNotice();
    const float tableHeight = rows_->table()->bounds().size.height;
    // A failed next page keeps the footer: pulling up again asks for that page again.
    list_->loadMore(rows_->table(), {0, tableHeight, view()->frame().size.width, tableHeight});
    auto source = ListSource::create([screen = weakSelf()](long page) -> Json {
        // Pages are asked for by the screen's own list, so it is there.
        auto host = screen.lock();
        if (!host) return {{"m", Wallpapers::kMethod}};
        // Twenty-one pictures make seven full rows, so a full page leaves no gap in the grid where
        // the next one joins it.
        return {{"m", Wallpapers::kMethod},
                {"pageSize", "21"},
                {"PaperType", MeRows::isTallScreen(ViewDisplay::of(*host->context())) ? "IPhone5" : "PicUrl"},
                {"pageIndex", std::to_string(page)}};
    });
    source->setRowsOfReply([](const Json& reply) -> Json {
        // A reply without a list has no rows to show or keep.
        if (!reply.is_object() || !reply.contains("obj") || !reply["obj"].is_array()) return nullptr;
        // An entry that is not an object is dropped, so fillCell can read fields from every row.
        // An empty list in the reply still gives an empty array, which differs from the null
        // above.
        Json items = Json::array();
        for (const auto& item : platform::jsonArray(reply, "obj"))
            if (item.is_object()) items.push_back(item);
        return items;
    });
    // The source will hold the fetch, so the fetch refers back to it weakly; a shared pointer
    // there would form a cycle and the source would never be freed.
    const std::weak_ptr<ListSource> weakSource = source;
    // The key is left to the send: a device without one has the list wait for its registration, the
    // list kept last time showing meanwhile.
    source->setFetch(SyncListFetch::keyed(
        context(), ServletAddress::literature(),
        [](const Json& reply) {
            return NTDataService::Outcome{
                reply, RequestForm::succeeded(reply) ? std::nullopt : std::optional<std::string>("")};
        },
        // A failure says nothing over a kept list; a page with none at all says the failure's words.
        [](const platform::NetError& error) {
            if (!storedWallpapers().empty()) return std::string();
            return std::string(NTDataService::failureMessage(error.code));
        },
        // While the first page is on its way the list kept last time shows.
        [weakSource](const Json&) {
            auto list = weakSource.lock();
            // The kept list is wrapped under obj like a server reply. For a later page null is
            // returned, so stored rows are not offered again.
            return list && list->requestedPage() == 0 ? Json{{"obj", storedWallpapers()}} : Json();
        }));
    source->setKeptList(
        [] {
            return ListSource::KeptList{storedWallpapers(), std::nullopt};
        },
        [](const ListSource::KeptList& kept) {
            platform::PropertyList::writeLater(ReadPlist().getListPath(Wallpapers::kListName), kept.rows);
        });
    list_->setSource(std::move(source));
    list_->refresh();
}

void TitlePicViewController::viewWillAppear(bool animated) {
    setPageNames({title()});
    ScreenBase::viewWillAppear(animated);
    platform::AnalyticsClient::shared().event("wallpic");
    // Shown again at each appearance, since a screen opened from here may have hidden the bar.
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, true);
}

long TitlePicViewController::gridRows() const {
    const long count = static_cast<long>(picData().size());
    // Rounds up: 7 pictures give 2 full rows and 1 more for the last, 3 in all; 6 give 2, and none
    // give 0.
    return count / 3 + (count % 3 ? 1 : 0);
}

std::shared_ptr<platform::TableViewCell> TitlePicViewController::makeCell(platform::TableView& table) {
    if (auto reused = table.dequeueReusableCell("CellIdentify")) return reused;
    auto cell = platform::TableViewCell::initWithStyle(platform::TableViewCellStyle::Default, "CellIdentify");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const float W = ViewDisplay::of(*context()).screenSize().width;
    const float slotWidth = W / 3, height = rowHeight();
    auto weak = weakSelf<TitlePicViewController>();
    for (int k = 0; k < 3; ++k) {
        auto slot = Mybutton::buttonWithType(platform::ButtonType::Custom);
        slot->setFrame({slotWidth * static_cast<float>(k), 0, slotWidth, height});
        slot->setTag(kSlotTags[k]);
        auto name = platform::Label::create({0, height - 20, slotWidth, 20});
        name->setTag(kNameTags[k]);
        // Stays hidden: the label only carries the picture's name to the tap handler, which finds
        // it by tag.
        name->setHidden(true);
        slot->addSubview(name);
        auto picture = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed(Wallpapers::kPlaceholder));
        picture->setDevice(context()->stores().device);
        picture->setFrame({0, 0, slotWidth, height});
        picture->setTag(kPictureTags[k]);
        // The picture covers the whole slot, so it must let touches through to the button under
        // it.
        picture->setUserInteractionEnabled(false);
        slot->addSubview(picture);
        // The handler lives in the slot, so it holds the slot weakly. It reads the number at the
        // tap, as a reused cell gives the slot a new one.
        std::weak_ptr<Mybutton> weakSlot = slot;
        slot->addHandler(
            weak,
            [weak, weakSlot, k](platform::Control&) {
                auto self = weak.lock();
                auto tapped = weakSlot.lock();
                if (!self || !tapped) return;
                auto label = std::dynamic_pointer_cast<platform::Label>(tapped->viewWithTag(kNameTags[k]));
                self->selectArchiveAction(tapped->number(), label ? label->text() : std::string());
            },
            platform::TouchUpInside);
        cell->contentView()->addSubview(slot);
    }
    return cell;
}

void TitlePicViewController::fillCell(platform::TableViewCell& cell, long row) {
    const long count = static_cast<long>(picData().size());
    const bool last = row == gridRows() - 1;
    for (int k = 0; k < 3; ++k) {
        auto slot = std::dynamic_pointer_cast<Mybutton>(cell.contentView()->viewWithTag(kSlotTags[k]));
        if (!slot) continue;
        auto picture = std::dynamic_pointer_cast<RemoteImageView>(slot->viewWithTag(kPictureTags[k]));
        auto name = std::dynamic_pointer_cast<platform::Label>(slot->viewWithTag(kNameTags[k]));
        // Row 2 holds items 6, 7 and 8. With 7 pictures only item 6 exists, and slots 7 and 8 take
        // the empty branch, which clears what a reused cell showed before.
        const long item = 3 * row + k;
        slot->setNumber(item);
        slot->setHidden(false);
        slot->setUserInteractionEnabled(true);
        if (item < count) {
            const Json& entry = picData()[static_cast<std::size_t>(item)];
            picture->setPlaceholderImage(ViewEnvironment::imageNamed(Wallpapers::kPlaceholder));
            picture->setImageURL(Wallpapers::thumbnailURL(Wallpapers::pictureAddress(entry)));
            name->setText("壁纸" + platform::jsonText(entry, "itemName").value_or(""));
        } else if (last) {
            // The empty slots of the last row show nothing.
            picture->setPlaceholderImage(nullptr);
            picture->setImageURL("");
            name->setText("");
        }
    }
}

void TitlePicViewController::selectArchiveAction(long number, const std::string& label) {
    // An empty slot still carries a number and can be tapped: with 7 pictures the last valid
    // number is 6, so a tap on 7 ends here.
    if (number > static_cast<long>(picData().size()) - 1) return;
    platform::AnalyticsClient::shared().event("wallpic", label);
    auto pager = ScrollAllTitlePicViewController::init(*context());
    pager->setIndex(static_cast<int>(number));
    // The pager gets its own copy, so the index keeps pointing at the tapped picture even if this
    // list is reloaded.
    pager->setImagePath(std::make_shared<Json>(picData()));
    navigator()->push(self<platform::ViewController>(), pager, true);
}

void TitlePicViewController::backAction() {
    ScreenBase::backAction();
    list_->source()->stop();
}

}  // namespace paperlark
