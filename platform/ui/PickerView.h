#pragma once

#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView& picker) = 0;
    virtual int numberOfRowsInComponent(PickerView& picker, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual std::string titleForRow(PickerView& picker, int row, int component) { return {}; }
    virtual void didSelectRow(PickerView& picker, int row, int component) {}
    virtual float widthForComponent(PickerView& picker, int component) { return 0; }
    virtual float rowHeightForComponent(PickerView& picker, int component) { return 44; }
};

// Spinning wheels of rows. Counts are read from the data source on reload; selections are clamped
// to the rows there are. A drag turns the wheel under it row by row (the delegate hears the row it
// rests on when the finger lifts), a tap on a row above or below the band turns it to that row.
class PickerView : public View {
public:
    static std::shared_ptr<PickerView> create(const Rect& frame = {});
    std::string className() const override { return "PickerView"; }
    // The selected row's title of each component, joined by " | ".
    std::string dumpText() const override;

    void setDataSource(std::weak_ptr<PickerViewDataSource> d) { dataSource_ = std::move(d); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<PickerViewDelegate> delegate() const { return delegate_.lock(); }
    bool showsSelectionIndicator() const { return showsSelectionIndicator_; }
    void setShowsSelectionIndicator(bool on) { showsSelectionIndicator_ = on; }

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    std::string titleForRow(int row, int component) const;
    // -1 if the component has no rows.
    int selectedRowInComponent(int component) const;
    // Programmatic: no didSelectRow.
    void selectRow(int row, int component, bool animated);
    // As a user's spin: selects and tells the delegate.
    void spinToRow(int row, int component);
    // As a user's spin by rows (negative: towards the first row); tells the delegate on a change.
    void spinBy(int rows, int component);
    void reloadAllComponents();
    void reloadComponent(int component);

    // Where each component is drawn (widths from the delegate, the rest shared), its row height, and
    // the component under a point in the picker's coordinates (-1 if none).
    Rect componentRect(int component) const;
    float rowHeightOfComponent(int component) const;
    int componentAtPoint(Point p) const;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    explicit PickerView(const Rect& frame);

private:
    void ensureLoaded() const;
    std::weak_ptr<PickerViewDataSource> dataSource_;
    std::weak_ptr<PickerViewDelegate> delegate_;
    mutable std::vector<int> rows_;
    mutable std::vector<int> selected_;
    mutable bool loaded_ = false;
    bool showsSelectionIndicator_ = false;
    // The touch in progress.
    int touchComponent_ = -1;
    int touchStartRow_ = 0;
    Point touchStart_;
    bool touchTurned_ = false;
};

}  // namespace platform
