#pragma once

#include <memory>
#include <string>

#include "browse/NTDropSelectButton.h"
#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

namespace paperlark {

// The catalogue's side of the specialty filter.
class NTDropSelectViewDelegate {
public:
    virtual ~NTDropSelectViewDelegate() = default;
    virtual void requestWithRecommend() = 0;
    virtual void requestWithSpeciality(const std::string& param) = 0;
};

// The specialty filter strip of the journal catalogue. Closed, a 44-point strip showing the choice;
// tapped, a panel with the specialties on the left and a chosen specialty's sub-specialties on the
// right. The specialties come from the shipped "NTSpeciality" list; a missing or unreadable one gives
// an empty panel. Strip and panel span the screen they are made for.
class NTDropSelectView : public platform::View,
                         public platform::TableViewDataSource,
                         public platform::TableViewDelegate {
public:
    static std::shared_ptr<NTDropSelectView> initWithFrame(const platform::Rect& frame, platform::Size screen);
    std::string className() const override { return "NTDropSelectView"; }

    static constexpr float kStripHeight = 44;
    static constexpr float kFullHeight = 300;
    static constexpr float kHandleHeight = 20;
    static constexpr const char* kRecommendTitle = "专科推荐";
    static constexpr const char* kResourceName = "NTSpeciality";

    // The parent entries of the shipped list (an empty array when it cannot be read).
    static platform::Json loadSpecialties();

    std::shared_ptr<NTDropSelectViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NTDropSelectViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<NTDropSelectButton>& leftButton() const { return leftButton_; }
    const std::shared_ptr<platform::View>& BgView() const { return bgView_; }
    const std::shared_ptr<platform::View>& DropView() const { return dropView_; }
    const std::shared_ptr<platform::TableView>& leftTable() const { return leftTable_; }
    const std::shared_ptr<platform::TableView>& rightTable() const { return rightTable_; }
    const std::shared_ptr<platform::ImageView>& FootMoveView() const { return footMoveView_; }
    const platform::Json& TableData() const { return tableData_; }
    void setTableData(platform::Json data) { tableData_ = std::move(data); }
    float DropHeight() const { return dropHeight_; }
    bool isOpen() const { return leftButton_->isSelected(); }

    void openDrop();
    void closeDrop();
    // The handle dragged to y (in this view); ended: the finger let go.
    void moveHandleTo(float y, bool ended);

    long tableViewNumberOfRowsInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView,
                                          const platform::IndexPath& indexPath) override;

protected:
    NTDropSelectView(const platform::Rect& frame, platform::Size screen) : View(frame), screen_(screen) {}

private:
    void build();
    float leftWidth() const;
    float rightWidth() const;
    void applyPanelHeight(float h);
    const platform::Json& childrenOfSelected() const;
    void chooseLeft(long row);
    void chooseRight(long row);

    std::weak_ptr<NTDropSelectViewDelegate> delegate_;
    std::shared_ptr<NTDropSelectButton> leftButton_;
    std::shared_ptr<platform::View> strip_;
    std::shared_ptr<platform::View> bgView_;
    std::shared_ptr<platform::View> dropView_;
    std::shared_ptr<platform::TableView> leftTable_;
    std::shared_ptr<platform::TableView> rightTable_;
    std::shared_ptr<platform::ImageView> footMoveView_;
    std::shared_ptr<platform::Layer> leftLine_;
    platform::Json tableData_ = platform::Json::array();
    float dropHeight_ = 0;
    platform::Size screen_;
};

}  // namespace paperlark
