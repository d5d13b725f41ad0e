#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/data/AppContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"

namespace paperlark {

// The search page's navigation bar: the search field (magnifier, clear button, the keyboard's search
// key) and the "取消" button in the title view, and the keyboard's accessory bar whose button puts the
// keyboard down. Main thread only.
class SearchBar : public std::enable_shared_from_this<SearchBar>, private platform::TextFieldDelegate {
public:
    // Built into item's title view: search hears the keyboard's search key, cancel the "取消" button;
    // context: the page's, whose screen the bar spans.
    static std::shared_ptr<SearchBar> create(platform::NavigationItem& item, std::function<void()> search,
                                             std::function<void()> cancel, std::shared_ptr<AppContext> context);

    // The placeholder of the search field for a scope (0 site, 1 PubMed, 2 journals).
    static std::string placeholderFor(long scope);
    void setSearchBarPlaceholder(long scope);
    // The keyboard's accessory bar (made as the page shows).
    void newType();
    // The keyboard goes down / comes up.
    void hiddenAction();
    void showKeyboard();

    std::string text() const { return field_->text(); }
    void setText(const std::string& text) { field_->setText(text); }
    const std::shared_ptr<platform::TextField>& field() const { return field_; }
    const std::shared_ptr<platform::Button>& cancelButton() const { return cancel_; }

private:
    SearchBar(std::function<void()> search, std::function<void()> cancel, std::shared_ptr<AppContext> context)
        : search_(std::move(search)), cancelled_(std::move(cancel)), context_(std::move(context)) {}
    void build(platform::NavigationItem& item);
    bool textFieldShouldReturn(platform::TextField& field) override;

    std::function<void()> search_;
    std::function<void()> cancelled_;
    std::shared_ptr<AppContext> context_;
    std::shared_ptr<platform::TextField> field_;
    std::shared_ptr<platform::Button> cancel_;
};

}  // namespace paperlark
