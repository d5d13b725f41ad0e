#pragma once

#include <memory>

#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"

namespace screenstest {

// A list of two sections in one table on a ListBinding: the editor's picks under a heading row (a source
// beside the main one), then the latest articles, a page at a time from the footer. Pulling down asks
// both again; the header waits for both.
class SampleSectionedListScreen : public paperlark::ScreenBase {
public:
    static constexpr const char* kPicksMethod = "GetLiteratureListByElite";
    static constexpr const char* kLatestMethod = "GetLiteratureByUserOrDeviceID";
    static constexpr const char* kHeading = "编辑推荐";
    PAPERLARK_SCREEN(SampleSectionedListScreen)
    static std::shared_ptr<SampleSectionedListScreen> make(paperlark::AppContext& context) {
        return ScreenBase::make<SampleSectionedListScreen>(context);
    }

    void viewDidLoad() override;
    const paperlark::ListBinding& list() const { return *list_; }
    const std::shared_ptr<platform::TableView>& table() const { return rows_->table(); }

protected:
    explicit SampleSectionedListScreen(paperlark::AppContext& context) : ScreenBase(context) {}

private:
    // The row an IndexPath shows; null for the heading.
    const platform::Json* rowAt(const platform::IndexPath& path) const;

    std::shared_ptr<paperlark::ListSource> picks_;
    std::shared_ptr<paperlark::SectionRows> rows_;
    std::shared_ptr<paperlark::ListBinding> list_;
};

}  // namespace screenstest
