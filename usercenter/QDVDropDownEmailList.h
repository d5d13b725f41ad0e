#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace paperlark {

class QDVDropDownEmailListDelegate {
public:
    virtual ~QDVDropDownEmailListDelegate() = default;
    // The completed address of the chosen row.
    virtual void selectEmailAction(const std::string& email) {}
};

// Completions of a typed e-mail address with common mail domains, dropped under the field. The owner
// hands it the field's text on every change (offer: the text before the at sign becomes Textstring,
// the at sign with what follows finalString) and the chosen row's address (fill); the list hides
// itself when nothing matches.
class QDVDropDownEmailList : public platform::View,
                             public platform::TableViewDataSource,
                             public platform::TableViewDelegate {
public:
    static constexpr float kRowHeight = 30;

    static std::shared_ptr<QDVDropDownEmailList> initWithDropFrame(const platform::Rect& frame);
    // A list hidden until the first offer, reporting to delegate, put in parent.
    static std::shared_ptr<QDVDropDownEmailList> dropIn(platform::View& parent, const platform::Rect& frame,
                                                        std::weak_ptr<QDVDropDownEmailListDelegate> delegate);
    std::string className() const override { return "QDVDropDownEmailList"; }

    std::weak_ptr<QDVDropDownEmailListDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<QDVDropDownEmailListDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& Textstring() const { return textstring_; }
    void setTextstring(std::string text) { textstring_ = std::move(text); }
    const std::string& finalString() const { return finalString_; }
    void setFinalString(std::string text) { finalString_ = std::move(text); }
    const std::vector<std::string>& typeArray() const { return typeArray_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

    // Refilters and redraws.
    void show();
    // Follows the field's whole text: its completions show, none while it is empty.
    void offer(const std::string& typed);
    // The chosen address goes into field, which gives up the keyboard; the list hides.
    void fill(const std::shared_ptr<platform::TextField>& field, const std::string& email);
    // The texts of the rows offered now.
    std::vector<std::string> rowTexts() const;

    // The owner splits a typed address this way: the text before the first at sign, and the at sign
    // with what follows it ("" when there is no at sign or nothing after it).
    static std::pair<std::string, std::string> split(const std::string& typed);

    long tableViewNumberOfRowsInSection(platform::TableView& tableView, long section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                           const platform::IndexPath& indexPath) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tableView,
                                          const platform::IndexPath& indexPath) override;

private:
    explicit QDVDropDownEmailList(const platform::Rect& frame) : View(frame) {}
    const std::vector<std::string>& entries() const;

    std::weak_ptr<QDVDropDownEmailListDelegate> delegate_;
    std::shared_ptr<platform::TableView> tableView_;
    std::vector<std::string> typeArray_;
    std::vector<std::string> matches_;
    std::string textstring_;
    std::string finalString_;
};

}  // namespace paperlark
