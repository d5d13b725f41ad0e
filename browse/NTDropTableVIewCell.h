#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

// A row of the specialty drop-down's lists: a leading picture, a title and a trailing picture, laid
// out for rows 44 high in the width given at creation, with a hairline at the bottom.
class NTDropTableVIewCell : public platform::TableViewCell {
public:
    static std::shared_ptr<NTDropTableVIewCell> initWithStyle(platform::TableViewCellStyle style,
                                                              const std::string& reuseIdentifier, float weight);
    std::string className() const override { return "NTDropTableVIewCell"; }

    const std::shared_ptr<platform::ImageView>& headImage() const { return headImage_; }
    void setHeadImage(std::shared_ptr<platform::ImageView> view) { headImage_ = std::move(view); }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    void setTitleLabel(std::shared_ptr<platform::Label> label) { titleLabel_ = std::move(label); }
    const std::shared_ptr<platform::ImageView>& endImage() const { return endImage_; }
    void setEndImage(std::shared_ptr<platform::ImageView> view) { endImage_ = std::move(view); }
    const std::shared_ptr<platform::View>& separator() const { return separator_; }
    // The row's own background; while the row is selected or held down it gives way to the selected
    // background behind it.
    void setContentColour(const platform::Color& colour);
    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;

protected:
    NTDropTableVIewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
        : TableViewCell(style, reuseIdentifier) {}

private:
    void build(float weight);
    void showContentColour();

    std::shared_ptr<platform::ImageView> headImage_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::ImageView> endImage_;
    std::shared_ptr<platform::View> separator_;
    platform::Color contentColour_ = platform::Color::white();
};

}  // namespace paperlark
