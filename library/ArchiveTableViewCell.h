#pragma once

#include <memory>
#include <string>

#include "core/views/Mybutton.h"
#include "core/views/RemoteImageView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

class ViewDisplay;

// The card of one literature collection: cover picture, the "new" mark over its corner, the name,
// the read count and a two-line description, over a button covering the whole card. The geometry is
// fixed at creation for the screen's mode and width (display's); the collections tab fills the texts for
// each row.
class ArchiveTableViewCell : public platform::TableViewCell {
public:
    static std::shared_ptr<ArchiveTableViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier,
                                                               const ViewDisplay& display);
    std::string className() const override { return "ArchiveTableViewCell"; }

    // Layout numbers for a screen mode in pixels (none: unknown): inset, font step and scale.
    struct Metrics {
        float inset = 0;
        float fontStep = 0;
        float scale = 1;
    };
    static Metrics metricsFor(const std::optional<platform::Size>& modePixels);
    // The row height the collections tab gives its cards on this screen mode.
    static float rowHeightFor(const std::optional<platform::Size>& modePixels);

    const std::shared_ptr<platform::ImageView>& bgImage() const { return bgImage_; }
    const std::shared_ptr<RemoteImageView>& leftImage() const { return leftImage_; }
    const std::shared_ptr<platform::ImageView>& logoImage() const { return logoImage_; }
    const std::shared_ptr<platform::Label>& titelLabel() const { return titelLabel_; }
    const std::shared_ptr<platform::Label>& PersonNum() const { return PersonNum_; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<Mybutton>& cellButton() const { return cellButton_; }

protected:
    ArchiveTableViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
        : TableViewCell(style, reuseIdentifier) {}

private:
    void build(const ViewDisplay& display);

    std::shared_ptr<platform::ImageView> bgImage_;
    std::shared_ptr<RemoteImageView> leftImage_;
    std::shared_ptr<platform::ImageView> logoImage_;
    std::shared_ptr<platform::Label> titelLabel_;
    std::shared_ptr<platform::Label> PersonNum_;
    std::shared_ptr<platform::Label> contentLabel_;
    std::shared_ptr<Mybutton> cellButton_;
};

}  // namespace paperlark
