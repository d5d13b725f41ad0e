#pragma once

#include <memory>
#include <string>

#include "core/views/RemoteImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

class AppContext;

// The one row cell of the home lists: a heading row, an article row or the row with the "more"
// button. The cell only makes and styles its views; the page places (a zero frame hides a view)
// and fills them for every row. Its pictures are the page's device's, its selected background as wide as
// the page's screen.
class CleaningTableView0Cell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CellIdentify";

    static std::shared_ptr<CleaningTableView0Cell> initTableCellWithStyle(platform::TableViewCellStyle style,
                                                                          const std::string& reuseIdentifier,
                                                                          AppContext& context);
    std::string className() const override { return "CleaningTableView0Cell"; }

    const std::shared_ptr<platform::ImageView>& headImage() const { return headImage_; }
    const std::shared_ptr<platform::Label>& HeaderLabel() const { return HeaderLabel_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ImageView>& groupView() const { return groupView_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& groupLabel() const { return groupLabel_; }
    const std::shared_ptr<RemoteImageView>& logoImage() const { return logoImage_; }
    const std::shared_ptr<platform::ImageView>& collectImage() const { return collectImage_; }
    const std::shared_ptr<platform::Label>& collectNumLabel() const { return collectNumLabel_; }
    const std::shared_ptr<platform::Label>& lastTime() const { return lastTime_; }
    const std::shared_ptr<platform::Label>& lastPerson() const { return lastPerson_; }
    const std::shared_ptr<platform::View>& lineView() const { return lineView_; }
    const std::shared_ptr<platform::Button>& ShowMoreBtn() const { return ShowMoreBtn_; }

protected:
    CleaningTableView0Cell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
        : TableViewCell(style, reuseIdentifier) {}

private:
    void build(AppContext& context);

    std::shared_ptr<platform::ImageView> headImage_;
    std::shared_ptr<platform::Label> HeaderLabel_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::ImageView> groupView_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> groupLabel_;
    std::shared_ptr<RemoteImageView> logoImage_;
    std::shared_ptr<platform::ImageView> collectImage_;
    std::shared_ptr<platform::Label> collectNumLabel_;
    std::shared_ptr<platform::Label> lastTime_;
    std::shared_ptr<platform::Label> lastPerson_;
    std::shared_ptr<platform::View> lineView_;
    std::shared_ptr<platform::Button> ShowMoreBtn_;
};

}  // namespace paperlark
