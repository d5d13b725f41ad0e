#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Json.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace paperlark {

class ListBinding;
class ScreenBase;

// How a ListBinding's rows are drawn: the view the list lives in (a table, or a grid of the screen's
// own) and what a change of the rows does to it. A binding is made with one of three forms:
// TableRows (plain rows), SectionRows (rows the screen counts) or GridRows (a grid of its own).
class ListRows {
public:
    virtual ~ListRows() = default;
    ListRows(const ListRows&) = delete;
    ListRows& operator=(const ListRows&) = delete;

    // The view that scrolls the list (the header and the failure words sit on it).
    virtual platform::ScrollView& view() const = 0;
    // The rows changed (the source's, or a source's beside it).
    virtual void reload() {}
    // A page ended while the list has a load-more footer (rows after the source's may change).
    virtual void pageEnded() {}
    // Whether the header goes back on the main loop's next turn rather than at once.
    virtual bool headerEndsLater() const { return false; }

protected:
    ListRows() = default;

private:
    friend class ListBinding;
    std::weak_ptr<ListBinding> binding_;

protected:
    std::shared_ptr<ListBinding> binding() const { return binding_.lock(); }
};

// The common part of the two table forms: the table's delegate, which tells the binding (its header and
// footer) of the scrolling, then the screen's scroll hooks.
class TableRowsBase : public ListRows, protected platform::TableViewDataSource, protected platform::TableViewDelegate {
public:
    // What a screen adds to the binding's own handling of the table's scrolling.
    struct ScrollHooks {
        std::function<void(platform::ScrollView&)> scrolled;
        std::function<void(platform::ScrollView&)> willBeginDragging;
        std::function<void(platform::ScrollView&, bool willDecelerate)> endedDragging;
    };

    platform::ScrollView& view() const override { return *table_; }
    const std::shared_ptr<platform::TableView>& table() const { return table_; }
    void reload() override {
        if (reloadsOnRows_) table_->reloadData();
    }

    // A tapped row is deselected with an animation (the default) or at once.
    void setDeselectAnimated(bool animated) { deselectAnimated_ = animated; }
    void setScrollHooks(ScrollHooks hooks) { hooks_ = std::move(hooks); }
    // The end of a scrolling animation counts as the end of a drag for the header and the footer.
    void setAnimationEndsDrag(bool ends) { animationEndsDrag_ = ends; }
    // Whether a change of the rows reloads the table (the default); without, the screen reloads it
    // itself once a load ended.
    void setReloadsOnRows(bool reloads) { reloadsOnRows_ = reloads; }

protected:
    // On screen's view: table (a plain table filling the view when none is given) is added to the view
    // when it has no superview yet.
    TableRowsBase(const std::shared_ptr<ScreenBase>& screen, std::shared_ptr<platform::TableView> table);
    // Becomes the table's data source and delegate.
    template <typename Rows>
    static std::shared_ptr<Rows> attach(std::shared_ptr<Rows> rows) {
        rows->table_->setDataSource(std::shared_ptr<platform::TableViewDataSource>(rows, rows.get()));
        rows->table_->setDelegate(std::shared_ptr<platform::TableViewDelegate>(rows, rows.get()));
        return rows;
    }
    bool deselectAnimated() const { return deselectAnimated_; }

    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(platform::ScrollView& scrollView) override;

private:
    std::shared_ptr<platform::TableView> table_;
    bool deselectAnimated_ = true;
    bool animationEndsDrag_ = false;
    bool reloadsOnRows_ = true;
    ScrollHooks hooks_;
};

}  // namespace paperlark
