/*
 * Offers mail domains for a partly typed address and reports the completed one. Text enters
 * through offer, which splits it at the at sign, stores both parts and lets show filter the
 * domains. The table callbacks and rowTexts all read entries(), so rows, taps and texts agree. A
 * tapped row goes to the delegate, and the owner can pass the address to fill, which closes the
 * list.
 */
#include "usercenter/QDVDropDownEmailList.h"

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr const char* kCellIdentifier = "CellIdentify";
// The tag by which a reused cell's label is found again.
constexpr long kLabelTag = 1;
}  // namespace

std::shared_ptr<QDVDropDownEmailList> QDVDropDownEmailList::initWithDropFrame(const Rect& frame) {
    auto list = std::shared_ptr<QDVDropDownEmailList>(new QDVDropDownEmailList(frame));
    list->setBackgroundColor(Color::white());
    list->setClipsToBounds(true);
    list->layer()->setBorderWidth(1);
    list->layer()->setBorderColor(Color::gray());
    list->layer()->setCornerRadius(5);
    // Inset by 3 on each side to stay inside the border: a 200 by 120 frame gives a 194 by 114
    // table.
    list->tableView_ = TableView::initWithFrame({3, 3, frame.width() - 6, frame.height() - 6}, TableViewStyle::Plain);
    list->tableView_->setBackgroundColor(Color::clear());
    list->tableView_->setShowsVerticalScrollIndicator(false);
    list->tableView_->setShowsHorizontalScrollIndicator(false);
    list->tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    list->tableView_->setRowHeight(kRowHeight);
    list->tableView_->setDataSource(list);
    list->tableView_->setDelegate(list);
    list->addSubview(list->tableView_);
    // Dropped over what lies under the field; it goes away as when a completion was chosen, the
    // field keeping what was typed.
    std::weak_ptr<QDVDropDownEmailList> weak = list;
    list->setShownOver([weak] {
        if (auto me = weak.lock()) me->setHidden(true);
    });
    list->typeArray_ = {"@qq.com",  "@163.com",   "@126.com",     "@sina.com",    "@sohu.com",   "@gmail.com",
                        "@139.com", "@yahoo.com", "@hotmail.com", "@outlook.com", "@foxmail.com"};
    return list;
}

std::shared_ptr<QDVDropDownEmailList> QDVDropDownEmailList::dropIn(
    View& parent, const Rect& frame, std::weak_ptr<QDVDropDownEmailListDelegate> delegate) {
    auto list = initWithDropFrame(frame);
    list->setAccessibilityLabel("邮箱候选");
    list->setDelegate(std::move(delegate));
    list->setHidden(true);
    parent.addSubview(list);
    return list;
}

// matches_ is only refreshed by show, so a new finalString needs a show before these rows are
// right.
const std::vector<std::string>& QDVDropDownEmailList::entries() const {
    return finalString_.empty() ? typeArray_ : matches_;
}

// "ann@1" gives the name "ann" and the domain "@1", leaving @163.com, @126.com and @139.com. "ann"
// and "ann@" both give an empty domain and so offer the whole list.
void QDVDropDownEmailList::offer(const std::string& typed) {
    if (typed.empty()) {
        setHidden(true);
        return;
    }
    auto [name, domain] = split(typed);
    setTextstring(name);
    setFinalString(domain);
    // Must come before show, which hides the list again when no domain matches; the other way
    // round an empty box would stay visible.
    setHidden(false);
    show();
}

// The list hides even when there is no field to fill.
void QDVDropDownEmailList::fill(const std::shared_ptr<platform::TextField>& field, const std::string& email) {
    if (field) {
        field->setText(email);
        field->resignFirstResponder();
    }
    setHidden(true);
}

void QDVDropDownEmailList::show() {
    matches_.clear();
    if (!finalString_.empty()) {
        // The search matches anywhere in a domain, but text from split starts with the at sign,
        // which each domain has only at its start, so there it works as a prefix match.
        for (const auto& entry : typeArray_)
            if (entry.find(finalString_) != std::string::npos) matches_.push_back(entry);
    }
    tableView_->reloadData();
    // An empty matches_ is normal while finalString_ is empty, as the full list is shown then;
    // only a failed search hides the list.
    if (!finalString_.empty() && matches_.empty()) setHidden(true);
}

std::vector<std::string> QDVDropDownEmailList::rowTexts() const {
    std::vector<std::string> out;
    for (const auto& entry : entries()) out.push_back(textstring_ + entry);
    return out;
}

std::pair<std::string, std::string> QDVDropDownEmailList::split(const std::string& typed) {
    const auto at = typed.find('@');
    if (at == std::string::npos) return {typed, ""};
    // A lone at sign at the end counts as no domain yet. With several, the first one splits:
    // "a@b@c" gives "a" and "@b@c".
    return {typed.substr(0, at), at + 1 < typed.size() ? typed.substr(at) : std::string()};
}

long QDVDropDownEmailList::tableViewNumberOfRowsInSection(TableView&, long) {
    return static_cast<long>(entries().size());
}

std::shared_ptr<TableViewCell> QDVDropDownEmailList::tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                                    const IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell(kCellIdentifier);
    std::shared_ptr<Label> label;
    if (!cell) {
        cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(Color::clear());
        const float width = tableView.bounds().width();
        // The label and the line are created once per cell; a reused cell only gets new text. The
        // label takes three quarters of the row, 22.5 of 30 points.
        label = Label::create({2, 0, width - 4, kRowHeight * 3 / 4});
        label->setTag(kLabelTag);
        label->setFont(Font::systemFontOfSize(14));
        label->setTextColor(Color::black());
        label->setBackgroundColor(Color::clear());
        label->setTextAlignment(TextAlignment::Left);
        cell->contentView()->addSubview(label);
        auto line = View::create({0, kRowHeight - 0.1f, width, 0.1f});
        line->setBackgroundColor(Color::rgba(0.86f, 0.86f, 0.86f, 1));
        cell->contentView()->addSubview(line);
    } else {
        label = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(kLabelTag));
    }
    const auto& list = entries();
    // A negative row turns into a huge number here, so the one comparison below covers both ends;
    // a row out of range shows empty text.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (label) label->setText(row < list.size() ? textstring_ + list[row] : std::string());
    return cell;
}

void QDVDropDownEmailList::tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    const auto& list = entries();
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row >= list.size()) return;
    // A copy of its own, because the delegate may change the typed text or the matches while it
    // handles the address.
    const std::string chosen = textstring_ + list[row];
    tableView.reloadData();
    if (auto delegate = delegate_.lock()) delegate->selectEmailAction(chosen);
}

}  // namespace paperlark
