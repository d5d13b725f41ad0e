/*
 * Lays out a search field and a cancel button in a navigation item's title view, and turns the
 * keyboard's search key and the button's tap into the two callbacks given at creation. The object
 * is made first and wired by build afterwards, so the field exists before the other methods touch
 * it. The field's delegate and the handlers refer back to the bar weakly, so the caller of create
 * has to keep the returned pointer. Both callbacks are called without a test and must not be
 * empty.
 */
#include "browse/SearchBar.h"

#include "core/views/ColorUtils.h"
#include "core/views/KeyboardBar.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/MainThread.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<SearchBar> SearchBar::create(NavigationItem& item, std::function<void()> search,
                                             std::function<void()> cancel, std::shared_ptr<AppContext> context) {
    assertMainThread("the search bar");
    auto bar = std::shared_ptr<SearchBar>(new SearchBar(std::move(search), std::move(cancel), std::move(context)));
    // build runs once a shared_ptr owns the bar: it calls shared_from_this, which would throw
    // std::bad_weak_ptr inside the constructor.
    bar->build(item);
    return bar;
}

std::string SearchBar::placeholderFor(long scope) {
    switch (scope) {
        case 0:
            return "标题/摘要";
        case 1:
            return "英文标题/摘要/作者/期刊名称";
        case 2:
            return "期刊名称";
        default:
            return {};
    }
}

void SearchBar::build(NavigationItem& item) {
    const float W = ViewDisplay::of(*context_).screenSize().width;
    item.setHidesBackButton(true);
    item.setLeftBarButtonItems({});
    item.setRightBarButtonItems({});
    auto holder = View::create({0, 0, W - 10, 44});
    holder->setBackgroundColor(Color::clear());

    field_ = TextField::create({0, 0, W - 64, 44});
    // An aliasing shared_ptr: it points at the private delegate base but shares the bar's
    // ownership count, so the weak pointer expires with the bar.
    field_->setDelegate(std::weak_ptr<TextFieldDelegate>(std::shared_ptr<TextFieldDelegate>(shared_from_this(), this)));
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setClearButtonMode(ViewMode::WhileEditing);
    field_->setFont(Font::systemFontOfSize(15));
    field_->setBackgroundColor(Color::clear());
    field_->setBorderStyle(TextBorderStyle::None);
    field_->setText("");
    if (auto glass = ViewEnvironment::imageNamed("icon_search_field.png")) {
        // The magnifier keeps a gap before the placeholder and the typed text, as a search bar's does.
        auto gap = View::create({0, 0, 36, 30});
        gap->setBackgroundColor(Color::clear());
        gap->setUserInteractionEnabled(false);
        auto icon = ImageView::create({0, 0, 30, 30});
        icon->setImage(glass);
        gap->addSubview(icon);
        field_->setLeftView(gap);
        field_->setLeftViewMode(ViewMode::Always);
    }
    holder->addSubview(field_);

    cancel_ = Button::buttonWithType(ButtonType::Custom);
    // On a 320 wide screen the field ends at 256 and the button covers 260 to 306 of the 310 wide
    // holder; 9 above and 9 below centre its 26 in the 44.
    cancel_->setFrame({W - 60, 9, 46, 26});
    cancel_->setTitle("取消", StateNormal);
    cancel_->setTitleColor(colorWithHexString("#FFFFFF"), StateNormal);
    cancel_->setTitleFont(Font::systemFontOfSize(14));
    cancel_->layer()->setCornerRadius(4);
    cancel_->setBackgroundColor(colorWithHexString("#AE2C27"));
    // The bar owns the button, so a strong capture in its handler would be a cycle that keeps both
    // alive.
    std::weak_ptr<SearchBar> weak = weak_from_this();
    cancel_->addHandler(
        weak,
        [weak](Control&) {
            if (auto self = weak.lock()) self->cancelled_();
        },
        TouchUpInside);
    holder->addSubview(cancel_);
    item.setTitleView(holder);
}

void SearchBar::setSearchBarPlaceholder(long scope) {
    field_->setPlaceholder(placeholderFor(scope));
}

void SearchBar::newType() {
    std::weak_ptr<SearchBar> weak = weak_from_this();
    field_->setInputAccessoryView(KeyboardBar::bar([weak] {
        if (auto self = weak.lock()) self->hiddenAction();
    }));
}

void SearchBar::hiddenAction() {
    field_->resignFirstResponder();
}

void SearchBar::showKeyboard() {
    field_->becomeFirstResponder();
}

bool SearchBar::textFieldShouldReturn(TextField&) {
    // search_ may drop the last outside reference to the bar; this one keeps it alive until the
    // method returns.
    auto keep = shared_from_this();
    search_();
    return true;
}

}  // namespace paperlark
