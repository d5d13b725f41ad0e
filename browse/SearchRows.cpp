/*
 * Builds and fills the table cells of the three search scopes and holds the layout rules they
 * follow. Literature cells come in two steps: literatureCell makes or reuses a cell with its
 * tagged views, then showSiteRow or showPubmedRow finds those views by tag and fills them;
 * journalCell does both at once. Since cells are reused, a filler must also reset what an earlier
 * row left behind, mostly by giving unused views an empty frame. Row heights, separators and
 * frames are fixed numbers that have to change together.
 */
#include "browse/SearchRows.h"

#include <vector>

#include "browse/JournalAllViewController.h"
#include "browse/JournalSubscriptionCell.h"
#include "core/data/AppContext.h"
#include "core/data/ReplyStore.h"
#include "core/net/AppServices.h"
#include "core/net/FavoriteStore.h"
#include "core/screens/WebAddress.h"
#include "core/views/ColorUtils.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

// Literature and journal cells share this identifier, so one table should hold one of the two
// kinds: literatureCell returns whatever it dequeues, and the fillers leave a cell without the
// literature views untouched.
constexpr const char* kSearchCellIdentify = "CellIdentify";
// The tags are the only link between the views literatureCell makes and the code that fills them,
// so each has to stay unique within a cell's content view.
constexpr long kFavouriteTag = 10001;
constexpr long kThumbnailTag = 10002;
constexpr long kTitleTag = 10003;
constexpr long kSeparatorTag = 10005;
constexpr long kFullTextTag = 10006;
constexpr long kDateTag = 10007;
constexpr long kSourceTag = 10008;
constexpr long kAbstractTag = 10009;
// The journal row's bottom line, made once per cell.
constexpr long kJournalLineTag = 10010;

Color grey(float level) {
    return Color::rgba(level, level, level, 1);
}

// An item without an id is neither read nor a favourite.
bool hasRead(AppContext& context, const std::string& uid) {
    return !uid.empty() && context.replies().hasRead(uid);
}

bool hasFavorite(AppContext& context, const std::string& uid) {
    return !uid.empty() && AppServices::of(context).favorites().hasFavoriteID(uid);
}

// Null both when no view has the tag and when the view found is of another class, so callers test
// the result.
template <typename T>
std::shared_ptr<T> tagged(TableViewCell& cell, long tag) {
    return std::dynamic_pointer_cast<T>(cell.contentView()->viewWithTag(tag));
}

// Up to two lines: the rows only ask whether a title takes more than one.
float titleHeight(const std::string& title, float width) {
    return TextMetrics::sizeWithFont(title, Font::systemFontOfSize(16), {width, 0}, LineBreakMode::WordWrap, 2).height;
}

std::shared_ptr<Label> label(long tag, const Font& font, float level, int lines = 1) {
    auto made = Label::create();
    made->setTag(tag);
    made->setFont(font);
    made->setTextColor(grey(level));
    made->setNumberOfLines(lines);
    made->setBackgroundColor(Color::clear());
    return made;
}

// The literature cell's views, all of them there or none.
struct LiteratureViews {
    std::shared_ptr<Label> title, date, source, abstract;
    std::shared_ptr<ImageView> favourite;
    std::shared_ptr<RemoteImageView> thumbnail;
    std::shared_ptr<ImageView> fullText;
    std::shared_ptr<View> separator;

    explicit LiteratureViews(TableViewCell& cell)
        : title(tagged<Label>(cell, kTitleTag)),
          date(tagged<Label>(cell, kDateTag)),
          source(tagged<Label>(cell, kSourceTag)),
          abstract(tagged<Label>(cell, kAbstractTag)),
          favourite(tagged<ImageView>(cell, kFavouriteTag)),
          thumbnail(tagged<RemoteImageView>(cell, kThumbnailTag)),
          fullText(tagged<ImageView>(cell, kFullTextTag)),
          separator(cell.contentView()->viewWithTag(kSeparatorTag)) {}
    // One missing view makes the fillers return before they change anything, which spares them a
    // null test at each use.
    bool complete() const {
        return title && date && source && abstract && favourite && thumbnail && fullText && separator;
    }
};

}  // namespace

// ---- rules of the rows

bool SearchRows::hasAttachment(const Json& row, const char* type) {
    // An attachment without an attachtype gives an empty optional, which compares unequal to every
    // type.
    for (const auto& attach : jsonArray(row, "attachList"))
        if (jsonText(attach, "attachtype") == type) return true;
    return false;
}

// The address of the smaller picture is the full path, then ".m." and the path's extension again:
// "a/b.jpg" becomes "a/b.jpg.m.jpg". Empty when the row has no image attachment.
std::string SearchRows::thumbnailAddress(const Json& row) {
    for (const auto& attach : jsonArray(row, "attachList")) {
        if (jsonText(attach, "attachtype") != "image") continue;
        const std::string path = jsonText(attach, "attachpath").value_or("");
        // The first image decides: when its path is empty, later images are not tried.
        if (path.empty()) return {};
        const auto dot = path.find_last_of('.');
        const auto slash = path.find_last_of('/');
        // A dot before the last slash belongs to a directory and not to an extension: in
        // "v1.2/pic" the dot is at 2 and the slash at 4, so nothing follows ".m.".
        const bool none = dot == std::string::npos || (slash != std::string::npos && dot < slash);
        return path + ".m." + (none ? std::string() : path.substr(dot + 1));
    }
    return {};
}

SearchRows::TitleFrame SearchRows::siteTitleFrame(const std::string& title, bool hasPicture, float W) {
    // The title starts at 20. With a picture on a 320 wide screen it is 210 wide and ends at 230,
    // 10 short of the thumbnail that showSiteRow puts at W - 80 = 240.
    const float width = hasPicture ? W - 110 : W - 40;
    // One line of 16 point text measures below 25 and two lines above it, so 25 tells them apart.
    // From a top of 8 the title ends at 28 or 48, clear of the source line at 52.
    const bool oneLine = titleHeight(title, hasPicture ? 210 : 290) < 25;
    return {{20, 8, width, oneLine ? 20.f : 40.f}, oneLine ? 1 : 2};
}

SearchRows::TitleFrame SearchRows::pubmedTitleFrame(const std::string& title, float W) {
    // Measured at the width the title is laid out in. Two lines from a top of 5 end at 45, exactly
    // where showPubmedRow starts the source line.
    const bool oneLine = titleHeight(title, W - 40) < 25;
    return {{20, 5, W - 40, oneLine ? 20.f : 40.f}, oneLine ? 1 : 2};
}

// Nothing comes back for a row without a url; for the others WebAddress::openable decides, so
// callers must be ready for a row that opens no page.
std::optional<std::string> SearchRows::pubmedAddress(const Json& row) {
    const auto url = jsonText(row, "url");
    if (!url) return std::nullopt;
    return WebAddress::openable(*url);
}

// ---- rows

float SearchRows::heightOf(long scope) {
    // The separators sit on the last point of these heights: at 89 for the site, 99 for PubMed and
    // 79 for journals. A height changed here needs its separator moved too.
    switch (scope) {
        case 0:
            return 90;
        case 1:
            return 100;
        default:
            return 80;
    }
}

// Returns a cell whose texts and frames are not set for the row: a new one has none yet, a reused
// one still has those of its last row. One of the show methods has to follow before it is seen.
std::shared_ptr<TableViewCell> SearchRows::literatureCell(TableView& table, float W) {
    if (auto cell = table.dequeueReusableCell(kSearchCellIdentify)) return cell;
    auto cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kSearchCellIdentify);
    auto content = cell->contentView();
    content->setBackgroundColor(Color::white(1, 1));
    auto favourite = ImageView::create();
    favourite->setTag(kFavouriteTag);
    favourite->setBackgroundColor(Color::clear());
    auto fullText = ImageView::create();
    fullText->setTag(kFullTextTag);
    fullText->setBackgroundColor(Color::clear());
    // The badge's picture is set once here; the fillers show or hide it by its frame alone.
    fullText->setImage(ViewEnvironment::imageNamed("icon_content_sign_n_3.png"));
    auto thumbnail = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed("picplaceholder.png"));
    thumbnail->setTag(kThumbnailTag);
    thumbnail->setBackgroundColor(Color::clear());
    auto separator = View::create();
    separator->setTag(kSeparatorTag);
    separator->setBackgroundColor(colorWithHexString("#CCCCCC"));
    // The order is the stacking order: views added later lie above earlier ones where they
    // overlap.
    for (const std::shared_ptr<View>& v : std::vector<std::shared_ptr<View>>{
             favourite, label(kTitleTag, Font::boldSystemFontOfSize(16), 0.2f, 2), fullText,
             label(kDateTag, Font::boldSystemFontOfSize(11), 0.4f), label(kSourceTag, Font::systemFontOfSize(11), 0.4f),
             label(kAbstractTag, Font::systemFontOfSize(12), 0.6f, 2), thumbnail, separator})
        content->addSubview(v);
    auto selected = View::create({0, 0, W, 90});
    selected->setBackgroundColor(grey(0.9f));
    cell->setSelectedBackgroundView(selected);
    return cell;
}

// Fills a cell for the site scope, 90 high: title from 8, source at 52, date and full-text badge
// at 69, separator at 89. The title's grey tells read items (0.6) from unread ones (0.2).
void SearchRows::showSiteRow(TableViewCell& cell, const Json& item, AppContext& context) {
    const LiteratureViews v(cell);
    if (!v.complete()) return;
    const float W = ViewDisplay::of(context).screenSize().width;
    const std::string uid = jsonText(item, "itemUID").value_or("");

    v.title->setText(jsonText(item, "itemName").value_or(""));
    v.title->setTextColor(grey(hasRead(context, uid) ? 0.6f : 0.2f));
    v.separator->setFrame({0, 89, cell.contentView()->frame().width(), 1});
    v.date->setText(jsonText(item, "showDate").value_or(""));
    v.source->setText(jsonText(item, "itemGroupName").value_or(""));
    // Site rows show no abstract; the empty frame takes away one that a PubMed row may have left
    // in the cell.
    v.abstract->setFrame({});
    if (hasFavorite(context, uid)) {
        v.favourite->setFrame({5, 13, 10, 10});
        v.favourite->setImage(ViewEnvironment::imageNamed("icon_content_sign_p.png"));
        // Needed besides the frame, as showPubmedRow hides this view and a reused cell would keep
        // the star hidden.
        v.favourite->setHidden(false);
    } else {
        v.favourite->setFrame({});
    }
    const std::string address = thumbnailAddress(item);
    if (!address.empty()) {
        v.thumbnail->setFrame({W - 80, 10, 65, 50});
        v.thumbnail->setHidden(false);
        v.thumbnail->setDevice(context.stores().device);
        v.thumbnail->setImageURL(address);
    } else {
        v.thumbnail->setFrame({});
        v.thumbnail->setHidden(true);
        // Clears the address too, so that a reused cell no longer asks for the previous row's
        // picture.
        v.thumbnail->setImageURL("");
    }
    // Measures the text read back from the label, so the title has to be set before this, and the
    // picture's address has to be known.
    const auto frame = siteTitleFrame(v.title->text(), !address.empty(), W);
    v.title->setFrame(frame.frame);
    v.title->setNumberOfLines(frame.lines);
    // The badge starts 10 after the date, which ends at 90; a row without a pdf gets an empty
    // frame.
    v.fullText->setFrame(hasAttachment(item, "pdf") ? Rect(100, 69, 30, 15) : Rect());
    v.date->setFrame({20, 69, 70, 15});
    v.source->setFrame({20, 52, 205, 15});
}

// Fills a cell for the PubMed scope, 100 high: title from 5, source from 45 to 60, abstract from
// 60 to 90, separator at 99. Star, picture, badge and date have no place here and are all
// collapsed.
void SearchRows::showPubmedRow(TableViewCell& cell, const Json& item, AppContext& context) {
    const LiteratureViews v(cell);
    if (!v.complete()) return;
    const float W = ViewDisplay::of(context).screenSize().width;

    v.title->setText(jsonText(item, "itemName").value_or(""));
    v.title->setTextColor(grey(hasRead(context, jsonText(item, "itemUID").value_or("")) ? 0.6f : 0.2f));
    v.favourite->setFrame({});
    v.favourite->setHidden(true);
    v.thumbnail->setFrame({});
    v.thumbnail->setHidden(true);
    v.thumbnail->setImageURL("");
    v.fullText->setFrame({});
    v.date->setFrame({});
    v.separator->setFrame({0, 99, cell.contentView()->frame().width(), 1});
    v.source->setText(jsonText(item, "literaturereference").value_or(""));
    v.source->setFrame({20, 45, W - 40, 15});
    v.abstract->setText(jsonText(item, "description").value_or(""));
    v.abstract->setFrame({20, 60, W - 40, 30});
    const auto frame = pubmedTitleFrame(v.title->text(), W);
    v.title->setFrame(frame.frame);
    v.title->setNumberOfLines(frame.lines);
}

// Recolours the title of a cell already on screen without filling it again. The colour lasts until
// the next fill, which takes it from hasRead, so the item must be recorded as read for it to stay
// grey.
void SearchRows::markTapped(TableViewCell& cell, float level) {
    if (auto title = tagged<Label>(cell, kTitleTag)) title->setTextColor(grey(level));
}

std::shared_ptr<TableViewCell> SearchRows::journalCell(TableView& table, AppContext& context, const Json& item,
                                                       long row, float W, const std::weak_ptr<void>& owner,
                                                       std::function<void(long row)> subscribe) {
    // The cast gives null both for an empty reuse queue and for a reused cell of another class;
    // either way a new journal cell is made.
    auto cell = std::dynamic_pointer_cast<JournalSubscriptionCell>(table.dequeueReusableCell(kSearchCellIdentify));
    if (!cell)
        cell = JournalSubscriptionCell::initTableCellWithStyle(TableViewCellStyle::Default, kSearchCellIdentify, W);
    cell->titleLabel()->setText(jsonText(item, "itemName").value_or(""));
    cell->journalPicture()->setDevice(context.stores().device);
    cell->journalPicture()->setImageURL(jsonText(item, "picUrl").value_or(""));
    cell->subscriptionLabel()->setText(JournalAllViewController::subscribersText(item));
    cell->influenceNumber()->setText(JournalAllViewController::impactText(item).value_or(""));
    // The null image matters for reused cells: it removes the mark of a new journal when isNew is
    // not 1.
    cell->backgroundImage()->setImage(jsonInt(item, "isNew") == 1 ? ViewEnvironment::imageNamed("journalall_new.png")
                                                                  : nullptr);

    cell->setSelectionStyle(TableViewCellSelectionStyle::Gray);
    // The tag shows whether this cell was already dressed; without the test each reuse would lay
    // one more line on top of the last.
    if (!cell->contentView()->viewWithTag(kJournalLineTag)) {
        auto line = View::create({0, 79, W, 1});
        line->setTag(kJournalLineTag);
        line->setBackgroundColor(colorWithHexString("#CCCCCC"));
        cell->contentView()->addSubview(line);
        auto selected = View::create({0, 0, W, 90});
        selected->setBackgroundColor(grey(0.85f));
        cell->setSelectedBackgroundView(selected);
    }

    cell->subscriptionButton()->setHidden(false);
    // The handler reports the pressed button's tag and not a captured row, so the tag must hold
    // the row the cell currently shows. subscribe is a by-value parameter and can be moved into
    // the handler.
    cell->showSubscription(row, jsonInt(item, "isSubscibe") != 0, "#EEEEEE", owner,
                           [subscribe = std::move(subscribe)](Control& sender) { subscribe(sender.tag()); });
    return cell;
}

}  // namespace paperlark
