#pragma once

#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

// Why a list has no rows after its load failed, and that a pull tries again, written where its rows would
// be: in the list's scroll view (a table, a grid), below what stands above the rows (a table's header view,
// or the top the page gives). One notice per list, made at its first showing; rows or an answer hide it.
class ListFailureNotice : public platform::Label {
public:
    static constexpr const char* kPullToRetry = "下拉可以刷新";

    std::string className() const override { return "ListFailureNotice"; }

    // Shows the message over the list's empty area; top is where its rows would start (by default under a
    // table's header view, else at the list's top).
    static void show(platform::ScrollView& list, const std::string& message, float top = -1);
    static void hide(platform::ScrollView& list);
    // Places a shown notice again under what now stands above the rows (a page that changed its table's
    // header view calls it).
    static void place(platform::ScrollView& list);
    // The list's notice; null until one was shown.
    static std::shared_ptr<ListFailureNotice> of(const platform::ScrollView& list);

protected:
    explicit ListFailureNotice(const platform::Rect& frame) : platform::Label(frame) {}

private:
    float top_ = -1;  // as given to show
};

}  // namespace paperlark
