#pragma once

#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class ImageView;
class Label;
class Layer;
class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

// One row of a table. The labels and the image view live in contentView and are made on first use
// (detailTextLabel only in the styles that have one). A table keeps the cells it scrolled off in a
// pool by reuseIdentifier and hands them out again through dequeueReusableCell.
class TableViewCell : public View {
public:
    static std::shared_ptr<TableViewCell> initWithStyle(TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string className() const override { return "TableViewCell"; }
    // "selected", "highlighted", "editing", "confirming-delete", comma-separated.
    std::string dumpState() const override;

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    TableViewCellStyle style() const { return style_; }
    const std::shared_ptr<View>& contentView() const { return contentView_; }
    const std::shared_ptr<Label>& textLabel();
    // Null in the default style.
    std::shared_ptr<Label> detailTextLabel();
    const std::shared_ptr<ImageView>& imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Replaces the accessory type's standard picture when set.
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(const std::shared_ptr<View>& view);

    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Behind the content; the selected one replaces it while selected or highlighted.
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
    void setSelectedBackgroundView(const std::shared_ptr<View>& view);

    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    TableViewCellEditingStyle editingStyle() const { return editingStyle_; }
    // The control left of the content while editing (delete or insert); null when not shown.
    std::shared_ptr<Button> editingControl() const;
    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }

    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);

    // Before a pooled cell is handed out again: clears selection, highlight and a delete confirmation.
    virtual void prepareForReuse();
    void layoutSubviews() override;
    void didMoveToSuperview() override;

    static constexpr float kMargin = 15;

protected:
    TableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier);

private:
    friend class TableView;
    // Set by the table before it shows the cell.
    void setEditingStyle(TableViewCellEditingStyle style, bool indents);
    void setSeparator(TableViewCellSeparatorStyle style, const Color& color);
    void showDeleteConfirmation(const std::string& title);
    void hideDeleteConfirmation();

    std::shared_ptr<TableView> table() const;
    void updateHighlight();
    bool isLit() const;
    // Puts the cell's own parts in their order: backgrounds, content, accessory, editing controls.
    void syncSubviews();
    void layoutLabels(Size size);
    float accessoryWidth() const;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<Button> editingControl_;
    std::shared_ptr<Button> deleteButton_;
    std::shared_ptr<Layer> separator_;
    EdgeInsets separatorInset_{0, kMargin, 0, 0};
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
    TableViewCellEditingStyle editingStyle_ = TableViewCellEditingStyle::None;
    bool indentsWhileEditing_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
};

}  // namespace platform
