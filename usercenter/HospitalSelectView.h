#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "usercenter/HospitalPicker.h"

namespace paperlark {

// The floating panel for choosing a hospital or a medical school: a heading, a search field, the rows
// and two buttons over a dimmed screen. It browses through a HospitalPicker and hands the chosen (or
// freely typed) name to onChoice; it closes itself after a choice or the right button.
class HospitalSelectView : public platform::View,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate,
                           public platform::TextFieldDelegate {
public:
    using Choice = std::function<void(const std::string& name)>;

    // Covers the screen (of that size) its form is on; opened for the label's current text. In the
    // hospital mode a row named as the search text is drawn grey unless greysChosenRow is false.
    static std::shared_ptr<HospitalSelectView> open(HospitalPicker::Mode mode, platform::Size screen,
                                                    const std::string& labelText, Choice onChoice,
                                                    bool greysChosenRow = true,
                                                    HospitalPicker::Wording wording = HospitalPicker::Wording::Forms);
    std::string className() const override { return "HospitalSelectView"; }

    const std::shared_ptr<platform::Label>& title() const { return title_; }
    const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
    // The word over an empty list.
    const std::shared_ptr<platform::Label>& emptyLabel() const { return emptyLabel_; }
    const HospitalPicker& picker() const { return picker_; }

    // Adds the panel to the key window.
    void show();
    // Fades out and removes itself.
    void overAction();
    // Escape closes the panel without a choice.
    bool accessibilityPerformEscape() override {
        overAction();
        return true;
    }
    void hospitalBack();
    void searchAction();
    void textChanged();

    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& table,
                                                                            const platform::IndexPath& path) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 35; }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) override;
    void scrollViewDidScroll(platform::ScrollView& scrollView) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

private:
    HospitalSelectView(const platform::Rect& frame, HospitalPicker::Mode mode, HospitalPicker::Wording wording)
        : View(frame), picker_(mode, wording) {}
    void build();
    void refresh();
    // Says so when the list is empty: a place without entries, or a search that found nothing.
    void showEmptyWord();

    HospitalPicker picker_;
    Choice onChoice_;
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::TextField> textField_;
    std::shared_ptr<platform::TableView> tableview_;
    std::shared_ptr<platform::Label> emptyLabel_;
    std::shared_ptr<platform::Button> leftButton_;
    std::shared_ptr<platform::Button> rightButton_;
    bool closing_ = false;
    bool greysChosenRow_ = true;
};

}  // namespace paperlark
