#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace paperlark {

// A smaller article row of the same family (title, count picture and number, last reader and time).
// Nothing in the application makes one yet.
class CleaningTableView1Cell : public platform::TableViewCell {
public:
    static std::shared_ptr<CleaningTableView1Cell> initTableCell();
    std::string className() const override { return "CleaningTableView1Cell"; }

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::ImageView>& collectImage() const { return collectImage_; }
    const std::shared_ptr<platform::Label>& collectNumLabel() const { return collectNumLabel_; }
    const std::shared_ptr<platform::Label>& lastTime() const { return lastTime_; }
    const std::shared_ptr<platform::Label>& lastPerson() const { return lastPerson_; }

protected:
    CleaningTableView1Cell() : TableViewCell(platform::TableViewCellStyle::Default, "") {}

private:
    void build();

    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::ImageView> collectImage_;
    std::shared_ptr<platform::Label> collectNumLabel_;
    std::shared_ptr<platform::Label> lastTime_;
    std::shared_ptr<platform::Label> lastPerson_;
};

}  // namespace paperlark
