#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/screens/ListBinding.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace screenstest {

// A grid of title tiles, two a row, laid out by the view itself; like the Journals tab's grid it tells
// its scrolling only from its layout passes.
class SampleTileGrid : public platform::ScrollView {
public:
    static constexpr float kTileHeight = 60;
    static std::shared_ptr<SampleTileGrid> create(const platform::Rect& frame);
    std::string className() const override { return "SampleTileGrid"; }

    void show(const platform::Json& rows);
    const std::vector<std::shared_ptr<platform::Label>>& tiles() const { return tiles_; }

    std::function<void(platform::ScrollView& grid)> scrolled;
    std::function<void(platform::ScrollView& grid)> endedDragging;

    void layoutSubviews() override;

protected:
    explicit SampleTileGrid(const platform::Rect& frame) : ScrollView(frame) {}
    void visibleBoundsDidChange() override { setNeedsLayout(); }

private:
    std::vector<std::shared_ptr<platform::Label>> tiles_;
};

// A grid screen holding a grid form of ListBinding: the latest articles as tiles, pulled down to
// refresh, with the failure words under the first row of tiles.
class SampleBoundGridScreen : public paperlark::ScreenBase {
public:
    static constexpr const char* kMethod = "GetLiteratureByUserOrDeviceID";
    PAPERLARK_SCREEN(SampleBoundGridScreen)
    static std::shared_ptr<SampleBoundGridScreen> make(paperlark::AppContext& context) {
        return ScreenBase::make<SampleBoundGridScreen>(context);
    }

    void viewDidLoad() override;
    const paperlark::ListBinding& list() const { return *list_; }
    const std::shared_ptr<SampleTileGrid>& grid() const { return grid_; }

protected:
    explicit SampleBoundGridScreen(paperlark::AppContext& context) : ScreenBase(context) {}

private:
    std::shared_ptr<SampleTileGrid> grid_;
    std::shared_ptr<paperlark::ListBinding> list_;
};

}  // namespace screenstest
