#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace paperlark {

// One discipline's toggle: a button sized to the name with a margin inside, tagged with the id.
class USpecialtiesOneView : public platform::View {
public:
    // The room between the chip's border and its text on either side.
    static constexpr float kChipPadding = 8;
    static std::shared_ptr<USpecialtiesOneView> initWithData(const platform::Json& item);
    std::string className() const override { return "USpecialtiesOneView"; }
    const std::shared_ptr<platform::Button>& button() const { return button_; }
    float currentWidth() const { return frame().width(); }

private:
    using View::View;
    std::shared_ptr<platform::Button> button_;
};

// The white card of one group: its name, a select-all mark and the disciplines flowing in rows. A
// group of exactly one discipline shows only the mark, which stands for it.
class USpecialtiesCell : public platform::View {
public:
    static std::shared_ptr<USpecialtiesCell> initWithData(const platform::Json& group, long tag, float screenWidth);
    std::string className() const override { return "USpecialtiesCell"; }
    // The card's height.
    float currentHeight();
    // A discipline's id, and the disciplines of a group.
    static long long idOf(const platform::Json& item);
    static const platform::Json& itemsOf(const platform::Json& group);
    // The ids checked at load.
    const std::vector<long long>& currentSelect() const { return SelectArray_; }
    const std::shared_ptr<platform::Button>& selectAllButton() const { return selectAll_; }
    const std::vector<std::shared_ptr<USpecialtiesOneView>>& items() const { return items_; }

private:
    using View::View;
    float width_ = 10;
    float height_ = 0;
    std::vector<long long> SelectArray_;
    std::shared_ptr<platform::Button> selectAll_;
    std::vector<std::shared_ptr<USpecialtiesOneView>> items_;
};

}  // namespace paperlark
