/*
 * Writes a retry message into a list's empty area. The list's own subviews are the only record of
 * the notice: of() searches them, so show(), place() and hide() need no other state than the list
 * and the notice's top_. Hiding keeps the notice in the list for the next show().
 */
#include "core/views/ListFailureNotice.h"

#include "platform/foundation/Hush.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TableView.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr float kMargin = 20;
constexpr float kBelowTop = 40;
constexpr float kHeight = 60;

// The lower edge of a table's header view; 0 for a table without one and for other scroll views.
float rowsTop(const ScrollView& list) {
    if (const auto* table = dynamic_cast<const TableView*>(&list))
        if (const auto& header = table->tableHeaderView()) return header->frame().maxY();
    return 0;
}

}  // namespace

std::shared_ptr<ListFailureNotice> ListFailureNotice::of(const ScrollView& list) {
    for (const auto& view : list.subviews())
        if (auto notice = std::dynamic_pointer_cast<ListFailureNotice>(view)) return notice;
    return nullptr;
}

void ListFailureNotice::show(ScrollView& list, const std::string& message, float top) {
    auto notice = of(list);
    if (!notice) {
        notice = std::shared_ptr<ListFailureNotice>(new ListFailureNotice({}));
        notice->setAutoresizingMask(FlexibleWidth);
        notice->setFont(Font::systemFontOfSize(14));
        notice->setTextColor(Color::gray());
        notice->setTextAlignment(TextAlignment::Center);
        notice->setNumberOfLines(0);
        notice->setBackgroundColor(Color::clear());
        notice->setUserInteractionEnabled(false);  // a pull on it still reaches the list
        list.addSubview(notice);
    }
    // Stored before place(), which reads it, and kept so that a later place() can work from the
    // same top.
    notice->top_ = top;
    place(list);
    // A failure told already (a hush is open) is not drawn again: only the way to try again.
    const bool says = !message.empty() && !platform::Hush::active();
    notice->setText(says ? message + "\n" + kPullToRetry : std::string(kPullToRetry));
    notice->setHidden(false);
    list.bringSubviewToFront(notice);
}

void ListFailureNotice::place(ScrollView& list) {
    auto notice = of(list);
    if (!notice) return;
    // A negative top_ means the rows' start is worked out afresh each time. A header ending at 120
    // gives y = 160, while a given top of 0 gives 40. In a list 320 wide the notice is 280 wide.
    const float y = (notice->top_ >= 0 ? notice->top_ : rowsTop(list)) + kBelowTop;
    notice->setFrame({kMargin, y, list.bounds().width() - 2 * kMargin, kHeight});
}

void ListFailureNotice::hide(ScrollView& list) {
    if (auto notice = of(list)) notice->setHidden(true);
}

}  // namespace paperlark
