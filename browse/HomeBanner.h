#pragma once

#include <memory>
#include <string>

#include "browse/CycleScrollView.h"
#include "core/net/NTDataService.h"
#include "core/screens/ScreenBase.h"
#include "core/views/UNewTableView.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// The home page's banner header: the carousel of banner pictures over the picks' heading, as the header
// of the left list. Its stored reply shows first, then the service's; a failed request keeps the pictures
// shown. A tap on a banner opens what its kind says (on the screen's navigation) and is reported.
class HomeBanner : public CycleScrollViewDelegate, public std::enable_shared_from_this<HomeBanner> {
public:
    // screen opens what a banner leads to, in its context; pageName names it in the statistics.
    static std::shared_ptr<HomeBanner> create(const std::shared_ptr<ScreenBase>& screen,
                                              const std::shared_ptr<UNewTableView>& table, std::string pageName);
    ~HomeBanner() override;
    HomeBanner(const HomeBanner&) = delete;
    HomeBanner& operator=(const HomeBanner&) = delete;

    // Asks for the banners again.
    void load();
    // Builds the header again from the banners held.
    void resetView();

    const platform::Json& imageData() const { return imageData_; }
    const std::shared_ptr<CycleScrollView>& cycleScrollView() const { return cycleScrollView_; }

    void pageViewClicked(long index) override;
    // Only the banner kinds with an action are buttons.
    bool pageViewIsTappable(long index) override;

private:
    HomeBanner(const std::shared_ptr<ScreenBase>& screen, const std::shared_ptr<UNewTableView>& table,
               std::string pageName);
    void answered(const platform::Json& list);

    std::weak_ptr<ScreenBase> screen_;
    std::shared_ptr<AppContext> context_;
    std::weak_ptr<UNewTableView> table_;
    std::string pageName_;
    std::shared_ptr<NTDataService> request_;
    platform::Json imageData_;
    std::shared_ptr<CycleScrollView> cycleScrollView_;
};

}  // namespace paperlark
