/*
 * Gives a screen's navigation item its title and two image buttons, with both callbacks moved into
 * the buttons' own handlers.
 */
#include "browse/HomeBar.h"

#include <memory>
#include <utility>

#include "core/views/NTBarBtnView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

namespace paperlark {

using namespace platform;

void installHomeBar(ViewController& screen, std::function<void()> me, std::function<void()> search) {
    // Held weakly, since a strong pointer kept in the handlers would make a cycle through the
    // screen's own buttons. shared_from_this needs a screen already owned by a shared_ptr, so a
    // constructor is too early for this call.
    const std::weak_ptr<void> owner = screen.shared_from_this();
    screen.navigationItem()->setTitle("Paperlark");
    auto meButton = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_me_n.png", "icon_header_me_p.png");
    meButton->BarBtn()->addHandler(
        owner, [me = std::move(me)](Control&) { me(); }, TouchUpInside);
    screen.navigationItem()->setLeftBarButtonItems(meButton->items());
    auto searchButton =
        NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_search_n.png", "icon_header_search_p.png");
    searchButton->BarBtn()->addHandler(
        owner, [search = std::move(search)](Control&) { search(); }, TouchUpInside);
    screen.navigationItem()->setRightBarButtonItems(searchButton->items());
}

}  // namespace paperlark
