#pragma once

#include <memory>

#include "core/screens/ListBinding.h"
#include "core/screens/ScreenBase.h"

namespace screenstest {

// A list screen holding a ListBinding: the latest articles, a page at a time, pulled down to refresh,
// with words over an empty list and where the rows would be after a failure.
class SampleBoundListScreen : public paperlark::ScreenBase {
public:
    static constexpr const char* kMethod = "GetLiteratureByUserOrDeviceID";
    static constexpr const char* kEmpty = "还没有文献";
    PAPERLARK_SCREEN(SampleBoundListScreen)
    static std::shared_ptr<SampleBoundListScreen> make(paperlark::AppContext& context) {
        return ScreenBase::make<SampleBoundListScreen>(context);
    }

    void viewDidLoad() override;
    const paperlark::ListBinding& list() const { return *list_; }
    const std::shared_ptr<platform::TableView>& table() const { return rows_->table(); }

protected:
    explicit SampleBoundListScreen(paperlark::AppContext& context) : ScreenBase(context) {}

private:
    std::shared_ptr<paperlark::TableRows> rows_;
    std::shared_ptr<paperlark::ListBinding> list_;
};

}  // namespace screenstest
