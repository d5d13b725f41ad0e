#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/oneOfJournal.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

class allOfJournal;

// The grid's owner. The scroll reports come only from the grid's layout passes.
class allOfJournalDelegate : public platform::ScrollViewDelegate {
public:
    // One badge text per journal, in list order; none hides the badge.
    virtual std::vector<std::optional<std::string>> menuViewUpdataNumberOfItems(allOfJournal& grid) = 0;
    virtual void menuViewDidSelectItemAtIndex(allOfJournal& grid, std::size_t index) = 0;
    virtual void menuViewDelSelectItemAtIndex(allOfJournal& grid, std::size_t index) = 0;
    virtual bool isNeedRload() = 0;
    virtual void isEdit() = 0;
    virtual void lookMoreJournal() = 0;
    // Whether the reader may edit the grid now (the owner knows who is logged in).
    virtual bool mayEditJournals() = 0;
};

// A grid owner made of lambdas, for a screen that holds its grid's answers rather than inheriting them.
// Each one missing answers nothing (no badges, no rebuild).
class JournalGridHandlers : public allOfJournalDelegate {
public:
    std::function<std::vector<std::optional<std::string>>()> badges;
    std::function<void(std::size_t index)> tapped;
    std::function<void(std::size_t index)> deleteTapped;
    std::function<bool()> needsRebuild;
    std::function<void()> enteredEditing;
    std::function<bool()> mayEdit;
    std::function<void()> moreTapped;
    std::function<void(platform::ScrollView& grid)> scrolled;
    std::function<void(platform::ScrollView& grid)> endedDragging;

    std::vector<std::optional<std::string>> menuViewUpdataNumberOfItems(allOfJournal&) override {
        return badges ? badges() : std::vector<std::optional<std::string>>{};
    }
    void menuViewDidSelectItemAtIndex(allOfJournal&, std::size_t index) override {
        if (tapped) tapped(index);
    }
    void menuViewDelSelectItemAtIndex(allOfJournal&, std::size_t index) override {
        if (deleteTapped) deleteTapped(index);
    }
    bool isNeedRload() override { return needsRebuild && needsRebuild(); }
    void isEdit() override {
        if (enteredEditing) enteredEditing();
    }
    bool mayEditJournals() override { return mayEdit && mayEdit(); }
    void lookMoreJournal() override {
        if (moreTapped) moreTapped();
    }
    void scrollViewDidScroll(platform::ScrollView& grid) override {
        if (scrolled) scrolled(grid);
    }
    void scrollViewDidEndDragging(platform::ScrollView& grid, bool) override {
        if (endedDragging) endedDragging(grid);
    }
};

// The Journals tab's grid: a tile per journal of TableData and a last tile that leads to the
// catalogue. Holds no data of its own; the owner fills TableData and answers the delegate's questions.
class allOfJournal : public platform::ScrollView, public oneOfJournaDelegate {
public:
    static std::shared_ptr<allOfJournal> initWithFrame(const platform::Rect& frame);
    std::string className() const override { return "allOfJournal"; }

    // The tile size, columns and the hidden empty-state text; tiles scale with screenWidth / 320.
    void initwithXIB(float screenWidth);

    std::shared_ptr<allOfJournalDelegate> allOfJournalDelegateObject() const { return delegate_.lock(); }
    void setAllOfJournalDelegate(std::weak_ptr<allOfJournalDelegate> delegate) { delegate_ = std::move(delegate); }

    // The journals shown (a JSON array, null until set); the owner changes it in place.
    platform::Json& TableData() { return tableData_; }
    const platform::Json& TableData() const { return tableData_; }
    void setTableData(platform::Json data) { tableData_ = std::move(data); }
    // Whose network state decides whether the covers are fetched now: the owning screen's.
    void setDevice(std::weak_ptr<DeviceState> device) { device_ = std::move(device); }

    const std::vector<std::shared_ptr<oneOfJournal>>& itemViews() const { return itemViews_; }
    const std::vector<std::optional<std::string>>& updataData() const { return updataData_; }
    std::size_t columnCountPortrait() const { return columnCountPortrait_; }
    std::size_t columnCountLandscape() const { return columnCountLandscape_; }
    platform::Size itemSize() const { return itemSize_; }
    const std::shared_ptr<platform::Label>& emptyLabel() const { return emptyLabel_; }
    bool isEditing() const { return editing_; }

    // Edit mode from the owner's edit button, and out of it.
    void needEdit();
    void press();
    // Removes one journal's tile after an unsubscribe; the later tiles move up in 0.2 s.
    void removeitemFromALLWith(long index);

    void layoutSubviews() override;

    void gridItemDidClicked(oneOfJournal& item, long index) override;
    void gridItemDidEnterEditingMode(oneOfJournal& item) override;
    bool mayEditTiles() override;
    void gridItemDidDeleted(oneOfJournal& item, long index) override;
    void LookMoreJournalAction() override;

    static constexpr double kMoveDuration = 0.2;

protected:
    explicit allOfJournal(const platform::Rect& frame);
    void visibleBoundsDidChange() override { setNeedsLayout(); }

private:
    void setupItemViews();
    std::weak_ptr<oneOfJournaDelegate> tileDelegate();
    platform::Rect frameForTile(std::size_t k, std::size_t columns, float gap) const;
    static void fadeOut(const std::shared_ptr<oneOfJournal>& tile);

    std::weak_ptr<allOfJournalDelegate> delegate_;
    std::weak_ptr<DeviceState> device_;
    platform::Json tableData_;
    platform::Json resultData_;
    std::vector<std::shared_ptr<oneOfJournal>> itemViews_;
    std::vector<std::optional<std::string>> updataData_;
    std::size_t columnCountPortrait_ = 2;
    std::size_t columnCountLandscape_ = 3;
    platform::Size itemSize_{160, 210};
    float screenWidth_ = 320;
    std::shared_ptr<platform::Label> emptyLabel_;
    bool editing_ = false;
};

}  // namespace paperlark
