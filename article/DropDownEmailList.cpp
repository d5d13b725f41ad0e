/*
 * Offers completed mail addresses in a small bordered table. The owner sets the typed name and the
 * text from the "@" on, then calls show(), which filters the fixed domains and reloads; the table
 * then asks back for its rows. Cells, shownAddresses() and taps all read through rows(), so they
 * agree on which array is in use. A tap hands the whole address to the delegate.
 */
#include "article/DropDownEmailList.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<DropDownEmailList> DropDownEmailList::initWithDropFrame(const Rect& frame) {
    auto list = std::shared_ptr<DropDownEmailList>(new DropDownEmailList(frame));
    // build() gives the list's own shared pointer to the table, so it runs once the list has an
    // owner and not inside the constructor.
    list->build();
    // Dropped over what lies under the field; it goes away as when a completion was chosen, the
    // field keeping what was typed.
    std::weak_ptr<DropDownEmailList> weak = list;
    // Captured weakly, so the callback does not keep the list alive.
    list->setShownOver([weak] {
        if (auto me = weak.lock()) me->setHidden(true);
    });
    return list;
}

DropDownEmailList::DropDownEmailList(const Rect& frame) : View(frame) {
    typeArray_ = {"@qq.com",      "@163.com",   "@126.com",  "@sina.com", "@sohu.com",   "@yahoo.com",
                  "@hotmail.com", "@gmail.com", "@yeah.net", "@139.com",  "@outlook.com"};
    setBackgroundColor(Color::white());
    setClipsToBounds(true);
    layer()->setBorderWidth(1);
    layer()->setBorderColor(Color::gray());
    layer()->setCornerRadius(5);
}

void DropDownEmailList::build() {
    tableView_ = TableView::initWithFrame(bounds().inset(3, 3), TableViewStyle::Plain);
    tableView_->setBackgroundColor(Color::clear());
    tableView_->setShowsVerticalScrollIndicator(false);
    tableView_->setShowsHorizontalScrollIndicator(false);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto self = std::static_pointer_cast<DropDownEmailList>(sharedView());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    addSubview(tableView_);
}

// Each domain has its "@" only at the start, so text beginning with "@" matches as a prefix: "@s"
// keeps two domains, "@1" three. With nothing typed, finishArray_ stays empty and rows() gives the
// full list. A call may hide the list but does not unhide it; that is left to the caller.
void DropDownEmailList::show() {
    finishArray_.clear();
    if (!finalString_.empty()) {
        for (const auto& domain : typeArray_)
            if (domain.find(finalString_) != std::string::npos) finishArray_.push_back(domain);
    }
    tableView_->reloadData();
    if (!finalString_.empty() && finishArray_.empty()) setHidden(true);
}

std::vector<std::string> DropDownEmailList::shownAddresses() const {
    std::vector<std::string> out;
    for (const auto& domain : rows()) out.push_back(Textstring_ + domain);
    return out;
}

long DropDownEmailList::tableViewNumberOfRowsInSection(TableView&, long) {
    return static_cast<long>(rows().size());
}

std::shared_ptr<TableViewCell> DropDownEmailList::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                 const IndexPath& indexPath) {
    auto cell = table.dequeueReusableCell("CellIdentify");
    std::shared_ptr<Label> label;
    if (!cell) {
        cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, "CellIdentify");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(Color::clear());
        label = Label::create({2, 0, table.bounds().width() - 4, 30 * 0.75f});
        // The tag is how a reused cell finds its label again below.
        label->setTag(1);
        label->setFont(Font::systemFontOfSize(14));
        label->setTextColor(Color::black());
        label->setBackgroundColor(Color::clear());
        cell->contentView()->addSubview(label);
        // Of the row's height of 30 the label takes 22.5, and this hairline lies directly under
        // it.
        auto line = View::create({0, 30 * 0.75f, table.bounds().width(), 0.1f});
        line->setBackgroundColor(Color::rgba(0.86f, 0.86f, 0.86f));
        cell->contentView()->addSubview(line);
    } else {
        label = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(1));
    }
    const auto& list = rows();
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The row's text is made afresh each time, so a reused cell never keeps another row's address.
    if (label) label->setText(row < list.size() ? Textstring_ + list[row] : std::string());
    return cell;
}

void DropDownEmailList::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    const auto& list = rows();
    const auto row = static_cast<std::size_t>(indexPath.row);
    // The row is checked against the current rows(), as setFinalString() can switch arrays without
    // a reload. A negative row turns into a huge unsigned number and is refused too.
    if (row >= list.size()) return;
    if (auto delegate = delegate_.lock()) delegate->selectEmailAction(Textstring_ + list[row]);
}

}  // namespace paperlark
