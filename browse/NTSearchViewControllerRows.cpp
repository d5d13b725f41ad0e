// The list side of the search page: row heights, the literature and journal rows, row taps and the
// suggestion panel above the rows.
#include "browse/JournalAllViewController.h"
#include "browse/JournalSubscriptionCell.h"
#include "browse/NTButton.h"
#include "browse/NTSearchViewController.h"
#include "core/data/Services.h"
#include "core/net/AppServices.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/RemoteImageView.h"
#include "core/views/ViewEnvironment.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace paperlark {

using namespace platform;

namespace {

// Literature and journal cells share this identifier, which is why the journal path checks the
// class of a reused cell before using it.
constexpr const char* kSearchCellIdentify = "CellIdentify";
// The tags are how a reused cell's parts are found again, so each must be unique within the
// content view and match the view type asked of tagged().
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

// The level runs from 0 for black to 1 for white; the rows use 0.2 for an unread title and 0.6 for
// a read one.
Color grey(float level) {
    return Color::rgba(level, level, level, 1);
}

// Null both when no view has the tag and when the view is of another type, so callers test the
// result before use.
template <typename T>
std::shared_ptr<T> tagged(TableViewCell& cell, long tag) {
    return std::dynamic_pointer_cast<T>(cell.contentView()->viewWithTag(tag));
}

// Up to two lines: the rows only ask whether a title takes more than one.
float titleHeight(const std::string& title, float width) {
    return TextMetrics::sizeWithFont(title, Font::systemFontOfSize(16), {width, 0}, LineBreakMode::WordWrap, 2).height;
}

// Makes a label without a frame or text; the show methods place and fill it for each row.
std::shared_ptr<Label> label(long tag, const Font& font, float level, int lines = 1) {
    auto made = Label::create();
    made->setTag(tag);
    made->setFont(font);
    made->setTextColor(grey(level));
    made->setNumberOfLines(lines);
    made->setBackgroundColor(Color::clear());
    return made;
}

// Returns null for a missing table, a negative row, data that is not an array, or a row past its
// end. The pointer borrows from the table's data, so it must not be kept across anything that may
// replace that data.
const Json* rowAt(const std::shared_ptr<UNewTableView>& table, long row) {
    if (!table || row < 0) return nullptr;
    const Json& data = table->TableData();
    if (!data.is_array() || static_cast<std::size_t>(row) >= data.size()) return nullptr;
    return &data[static_cast<std::size_t>(row)];
}

}  // namespace

// ---- rules of the rows

bool NTSearchViewController::hasAttachment(const Json& row, const char* type) {
    // The type must match exactly, including case; an attachment without a type matches nothing.
    for (const auto& attach : jsonArray(row, "attachList"))
        if (jsonText(attach, "attachtype") == type) return true;
    return false;
}

// The first attachment of type image decides: if its path is empty the answer is empty, and later
// images are not tried.
std::string NTSearchViewController::thumbnailAddress(const Json& row) {
    for (const auto& attach : jsonArray(row, "attachList")) {
        if (jsonText(attach, "attachtype") != "image") continue;
        const std::string path = jsonText(attach, "attachpath").value_or("");
        if (path.empty()) return {};
        const auto dot = path.find_last_of('.');
        const auto slash = path.find_last_of('/');
        // A dot counts as the start of an extension when it comes after the last slash. In "a.b/c"
        // the dot is at 1 and the slash at 3, so there is no extension.
        const bool none = dot == std::string::npos || (slash != std::string::npos && dot < slash);
        // The small picture's address repeats the extension after ".m.": "img/7.png" becomes
        // "img/7.png.m.png", and "a.b/c" becomes "a.b/c.m.".
        return path + ".m." + (none ? std::string() : path.substr(dot + 1));
    }
    return {};
}

// Leaves room for the picture: on a width of 320 the title is 210 wide and ends at 230, ten short
// of the thumbnail at W - 80 = 240. Two lines reach from 8 to 48, just above the source line at
// 52.
NTSearchViewController::TitleFrame NTSearchViewController::siteTitleFrame(const std::string& title, bool hasPicture,
                                                                          float W) {
    const float width = hasPicture ? W - 110 : W - 40;
    // A measured height under 25 counts as one line; anything taller gets the two-line frame.
    const bool oneLine = titleHeight(title, hasPicture ? 210 : 290) < 25;
    return {{20, 8, width, oneLine ? 20.f : 40.f}, oneLine ? 1 : 2};
}

// The title is measured at the width it is drawn with. Two lines from 5 end at 45, where
// showPubmedRow puts the source line, so the two numbers must change together.
NTSearchViewController::TitleFrame NTSearchViewController::pubmedTitleFrame(const std::string& title, float W) {
    const bool oneLine = titleHeight(title, W - 40) < 25;
    return {{20, 5, W - 40, oneLine ? 20.f : 40.f}, oneLine ? 1 : 2};
}

// ---- rows

long NTSearchViewController::tableViewNumberOfRowsInSection(TableView& table, long) {
    // A table of another class, or data that is not an array, counts as having no rows.
    auto* list = dynamic_cast<UNewTableView*>(&table);
    return list && list->TableData().is_array() ? static_cast<long>(list->TableData().size()) : 0;
}

float NTSearchViewController::tableViewHeightForRowAtIndexPath(TableView& table, const IndexPath&) {
    // These heights go with the separator lines, which lie one below them: at 89 for site rows, 99
    // for PubMed and 79 for journals. Changing one means changing the other.
    switch (table.tag()) {
        case kSiteTag:
            return 90;
        case kPubmedTag:
            return 100;
        default:
            return 80;
    }
}

// Gives a reused cell as it is, or builds one with the eight tagged parts that site and PubMed
// rows share. No row data is put in here; tableViewWillDisplayCell does that, so a reused cell
// still carries its last row until then.
std::shared_ptr<TableViewCell> NTSearchViewController::literatureCell(TableView& table) {
    if (auto cell = table.dequeueReusableCell(kSearchCellIdentify)) return cell;
    const float W = ViewEnvironment::screenSize().width;
    auto cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kSearchCellIdentify);
    auto content = cell->contentView();
    content->setBackgroundColor(Color::white(1, 1));
    auto favourite = ImageView::create();
    favourite->setTag(kFavouriteTag);
    favourite->setBackgroundColor(Color::clear());
    auto fullText = ImageView::create();
    fullText->setTag(kFullTextTag);
    fullText->setBackgroundColor(Color::clear());
    // The full-text mark has the same picture for any row, so it is set once; showSiteRow shows or
    // hides it through its frame.
    fullText->setImage(ViewEnvironment::imageNamed("icon_content_sign_n_3.png"));
    auto thumbnail = RemoteImageView::initWithPlaceholderImage(ViewEnvironment::imageNamed("picplaceholder.png"));
    thumbnail->setTag(kThumbnailTag);
    thumbnail->setBackgroundColor(Color::clear());
    auto separator = View::create();
    separator->setTag(kSeparatorTag);
    separator->setBackgroundColor(colorWithHexString("#CCCCCC"));
    // All eight parts are added whatever the scope, because both show methods give up when one is
    // missing.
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

// Journal cells are filled here, while literature cells are filled just before display.
std::shared_ptr<TableViewCell> NTSearchViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                      const IndexPath& path) {
    if (table.tag() != kJournalTag) return literatureCell(table);
    auto cell = std::dynamic_pointer_cast<JournalSubscriptionCell>(table.dequeueReusableCell(kSearchCellIdentify));
    // The cast gives null when nothing can be reused or the cell is of another class, and a new
    // journal cell is made in both cases.
    if (!cell) cell = JournalSubscriptionCell::initTableCellWithStyle(TableViewCellStyle::Default, kSearchCellIdentify);
    // When the row is no longer in the data, the cell is returned without being configured.
    if (const Json* item = rowAt(tableOfScope(Journals), path.row)) configureJournalCell(*cell, *item, path.row);
    return cell;
}

// Sets each text and picture on every call, with empty values for missing fields, so that nothing
// of the cell's previous row shows through.
void NTSearchViewController::configureJournalCell(TableViewCell& base, const Json& item, long row) {
    auto* cell = dynamic_cast<JournalSubscriptionCell*>(&base);
    if (!cell) return;
    const float W = ViewEnvironment::screenSize().width;
    cell->titleLabel()->setText(jsonText(item, "itemName").value_or(""));
    cell->journalPicture()->setImageURL(jsonText(item, "picUrl").value_or(""));
    cell->subscriptionLabel()->setText(JournalAllViewController::subscribersText(item));
    cell->influenceNumber()->setText(JournalAllViewController::impactText(item).value_or(""));
    // The null picture matters: it removes the "new" background a reused cell may have from
    // another journal.
    cell->backgroundImage()->setImage(jsonInt(item, "isNew") == 1 ? ViewEnvironment::imageNamed("journalall_new.png")
                                                                  : nullptr);

    cell->setSelectionStyle(TableViewCellSelectionStyle::Gray);
    // The tagged line marks a cell that was already dressed. Without this test each reuse would
    // add one more line and selection view.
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
    auto weak = weakSelf<NTSearchViewController>();
    // Any value but 0 counts as subscribed. The handler is kept by the cell, so it holds the page
    // weakly, and it passes on the tag of the pressed control.
    cell->showSubscription(row, jsonInt(item, "isSubscibe") != 0, "#EEEEEE", weak, [weak](Control& sender) {
        if (auto self = weak.lock()) self->subscriptionAction(sender.tag());
    });
}

// Fills literature cells with the row's present data. Journal tables match neither tag and pass
// through, as their cells were configured when made.
void NTSearchViewController::tableViewWillDisplayCell(TableView& table, const std::shared_ptr<TableViewCell>& cell,
                                                      const IndexPath& path) {
    if (!cell) return;
    if (table.tag() == kSiteTag) {
        if (const Json* item = rowAt(tableOfScope(Site), path.row)) showSiteRow(*cell, *item);
    } else if (table.tag() == kPubmedTag) {
        if (const Json* item = rowAt(tableOfScope(Pubmed), path.row)) showPubmedRow(*cell, *item);
    }
}

// Shows a site article in a 90 high row. Every part is set or emptied, because the cell may last
// have shown an article with other marks.
void NTSearchViewController::showSiteRow(TableViewCell& cell, const Json& item) {
    auto title = tagged<Label>(cell, kTitleTag);
    auto date = tagged<Label>(cell, kDateTag);
    auto source = tagged<Label>(cell, kSourceTag);
    auto abstract = tagged<Label>(cell, kAbstractTag);
    auto favourite = tagged<ImageView>(cell, kFavouriteTag);
    auto thumbnail = tagged<RemoteImageView>(cell, kThumbnailTag);
    auto fullText = tagged<ImageView>(cell, kFullTextTag);
    auto separator = cell.contentView()->viewWithTag(kSeparatorTag);
    // A cell lacking any of the parts is left untouched, which also keeps the lines below free of
    // null checks.
    if (!title || !date || !source || !abstract || !favourite || !thumbnail || !fullText || !separator) return;
    const float W = ViewEnvironment::screenSize().width;
    const std::string uid = jsonText(item, "itemUID").value_or("");

    title->setText(jsonText(item, "itemName").value_or(""));
    // The read state is looked up at each display, so reloading the table is enough to grey a
    // title after its article was read.
    title->setTextColor(grey(services::hasRead(uid) ? 0.6f : 0.2f));
    separator->setFrame({0, 89, cell.contentView()->frame().width(), 1});
    date->setText(jsonText(item, "showDate").value_or(""));
    source->setText(jsonText(item, "itemGroupName").value_or(""));
    // Site rows have no abstract; the empty frame takes the label out of sight.
    abstract->setFrame({});
    if (services::hasFavoriteID(uid)) {
        // The mark spans 5 to 15, in the margin left of the title, which starts at 20.
        favourite->setFrame({5, 13, 10, 10});
        favourite->setImage(ViewEnvironment::imageNamed("icon_content_sign_p.png"));
        favourite->setHidden(false);
    } else {
        favourite->setFrame({});
    }
    const std::string address = thumbnailAddress(item);
    if (!address.empty()) {
        thumbnail->setFrame({W - 80, 10, 65, 50});
        thumbnail->setHidden(false);
        thumbnail->setImageURL(address);
    } else {
        thumbnail->setFrame({});
        thumbnail->setHidden(true);
        // Emptying the address as well as hiding the view keeps the previous row's picture from
        // staying with a reused cell.
        thumbnail->setImageURL("");
    }
    // Needs the title's text and the picture's address, so it comes after both are known: a
    // picture makes the title narrower and may push it to two lines.
    const auto frame = siteTitleFrame(title->text(), !address.empty(), W);
    title->setFrame(frame.frame);
    title->setNumberOfLines(frame.lines);
    // The mark stands right of the date, which ends at 90, and an article without a pdf gives it
    // an empty frame.
    fullText->setFrame(hasAttachment(item, "pdf") ? Rect(100, 69, 30, 15) : Rect());
    date->setFrame({20, 69, 70, 15});
    source->setFrame({20, 52, 205, 15});
}

// Shows a PubMed article in a 100 high row, with a source line and an abstract in place of the
// favourite, picture, full-text mark and date.
void NTSearchViewController::showPubmedRow(TableViewCell& cell, const Json& item) {
    auto title = tagged<Label>(cell, kTitleTag);
    auto date = tagged<Label>(cell, kDateTag);
    auto source = tagged<Label>(cell, kSourceTag);
    auto abstract = tagged<Label>(cell, kAbstractTag);
    auto favourite = tagged<ImageView>(cell, kFavouriteTag);
    auto thumbnail = tagged<RemoteImageView>(cell, kThumbnailTag);
    auto fullText = tagged<ImageView>(cell, kFullTextTag);
    auto separator = cell.contentView()->viewWithTag(kSeparatorTag);
    if (!title || !date || !source || !abstract || !favourite || !thumbnail || !fullText || !separator) return;
    const float W = ViewEnvironment::screenSize().width;

    title->setText(jsonText(item, "itemName").value_or(""));
    title->setTextColor(grey(services::hasRead(jsonText(item, "itemUID").value_or("")) ? 0.6f : 0.2f));
    // The parts that belong to site rows are emptied, since the shared cell builder always adds
    // them.
    favourite->setFrame({});
    favourite->setHidden(true);
    thumbnail->setFrame({});
    thumbnail->setHidden(true);
    thumbnail->setImageURL("");
    fullText->setFrame({});
    date->setFrame({});
    separator->setFrame({0, 99, cell.contentView()->frame().width(), 1});
    source->setText(jsonText(item, "literaturereference").value_or(""));
    source->setFrame({20, 45, W - 40, 15});
    abstract->setText(jsonText(item, "description").value_or(""));
    // The abstract follows the source line, which runs from 45 to 60, and ends at 90, above the
    // separator at 99.
    abstract->setFrame({20, 60, W - 40, 30});
    const auto frame = pubmedTitleFrame(title->text(), W);
    title->setFrame(frame.frame);
    title->setNumberOfLines(frame.lines);
}

// Opens what was tapped in the shown scope. The row is looked up again in the current data, and a
// row that is no longer there opens nothing.
void NTSearchViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    // Navigation may release the page while this method is running; the reference keeps it alive
    // to the end.
    auto keep = self();
    hiddenAction();
    table.deselectRowAtIndexPath(path, false);
    auto cell = table.cellForRowAtIndexPath(path);
    const long scope = currentScope();
    const Json* found = rowAt(tableOfScope(scope), path.row);
    if (!found) return;
    // Copied because rowAt returns a pointer into the table's data, which may change while the
    // next page is being opened.
    const Json item = *found;
    switch (scope) {
        case Site:
            // The title is greyed at once, in the shade showSiteRow uses for read articles,
            // without waiting for a reload. The cell can be missing, and the article opens all the
            // same.
            if (cell)
                if (auto title = tagged<Label>(*cell, kTitleTag)) title->setTextColor(grey(0.6f));
            navigator()->openArticle(self<ViewController>(), jsonText(item, "itemID").value_or(""), item);
            break;
        case Pubmed:
            // This lighter shade lasts until the row is displayed again, when showPubmedRow sets
            // the colour from the read state.
            if (cell)
                if (auto title = tagged<Label>(*cell, kTitleTag)) title->setTextColor(grey(0.9f));
            // Only http and https addresses are opened.
            if (auto address = pubmedAddress(item)) navigator()->openWebPage(self<ViewController>(), *address);
            break;
        case Journals:
            // A missing itemID is read as a null value and ends up as an empty string, so the
            // lookup itself does not fail.
            navigator()->openJournal(self<ViewController>(),
                                     {{"isSubscibe", jsonInt(item, "isSubscibe")},
                                      {"itemName", jsonText(item, "itemName").value_or("")},
                                      {"itemID", jsonTextValue(item.value("itemID", Json())).value_or("")}});
            break;
        default:
            break;
    }
}

// ---- the suggestion panel

std::shared_ptr<View> NTSearchViewController::ResetTableHeaderViewWith(const std::string& word) {
    // Builds the panel from the word: first the suggestions, then their layout, which fixes the
    // panel's height, and then the views. With no suggestions it still holds the hint and the
    // bottom line.
    const float W = ViewEnvironment::screenSize().width;
    const auto words = suggestionWords(word);
    const auto layout = layoutSuggestions(words, W);
    auto panel = View::create({0, 0, W, layout.height});
    panel->setBackgroundColor(colorWithHexString("#F3F3F3"));
    auto hint = Label::create({15, 10, 130, 20});
    hint->setText(kSuggestionLabel);
    hint->setFont(Font::systemFontOfSize(15));
    hint->setBackgroundColor(Color::clear());
    panel->addSubview(hint);
    auto weak = weakSelf<NTSearchViewController>();
    for (std::size_t i = 0; i < words.size(); ++i) {
        auto button = NTButton::buttonWithType();
        // The button carries its own word, so the handler needs neither the index nor the list of
        // words, which ends with this method.
        button->setKeyWord(words[i]);
        // The layout must hold one frame per word in the same order, since both are read with the
        // same index.
        button->setFrame(layout.buttons[i]);
        button->layer()->setCornerRadius(4);
        button->layer()->setMasksToBounds(true);
        button->layer()->setBorderWidth(1);
        button->layer()->setBorderColor(colorWithHexString("#DDDDDD"));
        button->setBackgroundColor(colorWithHexString("#FFFFFF"));
        button->setTitle(words[i], StateNormal);
        button->setTitleColor(Color::black(), StateNormal);
        button->setTitleFont(Font::systemFontOfSize(14));
        // The button keeps its handler; a strong pointer to the button inside it would form a
        // cycle and neither would be freed.
        std::weak_ptr<NTButton> weakButton = button;
        button->addHandler(
            weak,
            [weak, weakButton](Control&) {
                auto self = weak.lock();
                auto pressed = weakButton.lock();
                // From here a suggestion behaves like typed text: GOTOSearch puts it in the field
                // and searches from the start.
                if (self && pressed) self->GOTOSearch(pressed->keyWord());
            },
            TouchUpInside);
        panel->addSubview(button);
    }
    // The line lies inside the panel's lower edge: with a height of 90 it starts at 89.5.
    auto line = View::create({0, layout.height - 0.5f, W, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));
    panel->addSubview(line);
    return panel;
}

}  // namespace paperlark
