#pragma once

#include <memory>

#include "core/screens/ListScreen.h"

namespace screenstest {

// A list screen written on the kit: the latest articles, a page at a time, with their thumbnails.
class SampleListScreen : public paperlark::ListScreen {
public:
    static constexpr const char* kMethod = "GetLiteratureByUserOrDeviceID";
    PAPERLARK_SCREEN(SampleListScreen)
    // keepsOfflineCopy: the rows are also kept on the device per day.
    static std::shared_ptr<SampleListScreen> make(paperlark::AppContext& context, bool keepsOfflineCopy = true);

    platform::Json requestParameters(long pageIndex) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(platform::TableView& table, const platform::Json& row,
                                                        long index) override;
    void didSelectRow(const platform::Json& row, long index) override;

protected:
    explicit SampleListScreen(paperlark::AppContext& context) : ListScreen(context) {}
};

}  // namespace screenstest
