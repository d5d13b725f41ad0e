#pragma once

#include <memory>
#include <string>

#include "core/views/Mybutton.h"
#include "core/views/RemoteImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

// A row of two journal cover cards side by side (the right one 160 further right), each with a cover,
// a cover button, an overlay, a new mark, a remove button, an update bubble and a name. No list shows
// it; its buttons carry no actions.
class JournalTableViewCell : public platform::TableViewCell {
public:
    static std::shared_ptr<JournalTableViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                               const std::string& reuseIdentifier);
    std::string className() const override { return "JournalTableViewCell"; }

    void pressedLong(platform::GestureRecognizer& recognizer);

    // The last long-press location in the cell's coordinates.
    platform::Point point() const { return point_; }

    struct Card {
        std::shared_ptr<platform::ImageView> imageView;   // leftImageView / rightImageView
        std::shared_ptr<RemoteImageView> image;           // leftImage / rightImage
        std::shared_ptr<Mybutton> btn;                    // leftBtn / rightBtn
        std::shared_ptr<platform::ImageView> upImage;     // leftUPImage / rightUPImage
        std::shared_ptr<platform::ImageView> isNewImage;  // isNewLeftImage / isNewRightImage
        std::shared_ptr<platform::Button> deleBtn;        // deleLeftBtn / deleRightBtn
        std::shared_ptr<platform::ImageView> updataNum;   // leftUpdataNum / rightUpdataNum
        std::shared_ptr<platform::Label> upadaLabel;      // leftUpadaLabel / rightUpadaLabel
        std::shared_ptr<platform::Label> label;           // leftLabel / rightLabel
    };
    const Card& left() const { return left_; }
    const Card& right() const { return right_; }

protected:
    JournalTableViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
        : TableViewCell(style, reuseIdentifier) {}

private:
    void build();
    Card makeCard(float dx);

    Card left_;
    Card right_;
    platform::Point point_;
    std::shared_ptr<platform::GestureRecognizer> press_;
};

}  // namespace paperlark
