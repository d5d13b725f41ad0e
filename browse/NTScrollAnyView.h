#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/views/TitledPagesView.h"

namespace paperlark {

// The owner of an NTScrollAnyView: told which page came into view. When it is also a table data
// source and delegate, or a grid owner (allOfJournalDelegate), it serves the pages of those kinds.
class NTScrollAnyViewDelegate {
public:
    virtual ~NTScrollAnyViewDelegate() = default;
    // The selected page's title; none when the view has no titles.
    virtual void changeSelectView(const std::optional<std::string>& title) = 0;
};

// A strip of titles over a horizontally paged area with one page per title: a paged table, a journal
// grid, or nothing, by the page's class name. A white marker follows the selected title.
class NTScrollAnyView : public TitledPagesView {
public:
    static constexpr long kFirstTag = kFirstTitleTag;
    static constexpr float kStripHeight = 37;
    static constexpr double kMarkerDuration = 0.25;

    enum class PageKind { None, Table, Grid };
    // Which kind of page a class name gives: the paged table, the grid, or a class registered as
    // derived from one of them.
    static PageKind kindOfClass(const std::string& className);
    static void registerDerivedClass(const std::string& className, PageKind kind);

    static std::shared_ptr<NTScrollAnyView> initWithTheFrame(const platform::Rect& frame,
                                                             std::vector<std::string> viewTitleArray,
                                                             std::vector<std::string> viewClassArray, float rowHeight,
                                                             const std::shared_ptr<NTScrollAnyViewDelegate>& delegate);
    std::string className() const override { return "NTScrollAnyView"; }

    void scrollViewDidSettle(platform::ScrollView& scrollView) override;

    const std::vector<std::string>& viewTitleArray() const { return titles_; }
    const std::vector<std::string>& viewClassArray() const { return viewClassArray_; }
    float rowHight() const { return rowHight_; }
    std::shared_ptr<NTScrollAnyViewDelegate> delegate() const { return delegate_.lock(); }
    // The page at position i (tag 1024 + i), or null for an empty position.
    std::shared_ptr<platform::View> pageAt(long index) const;

protected:
    explicit NTScrollAnyView(const platform::Rect& frame) : TitledPagesView(frame) {}
    void tellOwner() override;
    float pageWidth() const override;
    double markerSeconds() const override { return kMarkerDuration; }

private:
    void resetView();
    void buildWithTitles();
    void buildWithoutTitles();
    std::shared_ptr<platform::View> makePage(const std::string& className, const platform::Rect& frame, long tag);
    std::vector<std::string> viewClassArray_;
    float rowHight_ = 0;
    std::weak_ptr<NTScrollAnyViewDelegate> delegate_;
};

}  // namespace paperlark
