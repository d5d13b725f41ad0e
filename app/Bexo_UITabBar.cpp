/*
 * Runs the tab frame and settles the update mark of a tab once it is chosen. A user's selection
 * arrives through the delegate call and a jump through a notification; both lead to acknowledge,
 * which acts only while the tab's flag is set and then clears it. One arming therefore gives at
 * most one acknowledgement, however often the tab is chosen. The acknowledgement merges two stored
 * records and writes the result back.
 */
#include "app/Bexo_UITabBar.h"

#include "core/data/Notifications.h"
#include "core/data/ReadPlist.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Application.h"

namespace paperlark {

namespace {
constexpr const char* kAcknowledged = "已点击更新";
constexpr const char* kNotice = "更新提示";

// Yields an empty object when the list has no usable first entry, so later key lookups simply find
// nothing.
platform::Json firstDictionary(const platform::Json& list) {
    if (list.is_array() && !list.empty() && list[0].is_object()) return list[0];
    return platform::Json::object();
}
}  // namespace

std::shared_ptr<Bexo_UITabBar> Bexo_UITabBar::init(std::function<long()> jumpIndex) {
    // The constructor is protected, so make_shared needs this local subclass, whose own
    // constructor is public.
    struct Made : Bexo_UITabBar {};
    auto tabs = std::make_shared<Made>();
    tabs->jumpIndex_ = std::move(jumpIndex);
    tabs->setDelegate(std::static_pointer_cast<platform::TabBarControllerDelegate>(tabs));
    // The observers capture the frame weakly; a strong capture would let the notification centre
    // keep it alive.
    std::weak_ptr<Bexo_UITabBar> weak = tabs;
    auto center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<const void> owner = tabs;
    center->addObserver(owner, "isupdata1", [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->isJournal_ = true;
    });
    center->addObserver(owner, "isupdata2", [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->isArchives_ = true;
    });
    center->addObserver(owner, notifications::kJumpAction, [weak](const platform::Notification&) {
        auto self = weak.lock();
        if (!self) return;
        // Without a callback a jump goes to tab 0.
        self->index_ = self->jumpIndex_ ? self->jumpIndex_() : 0;
        self->selectedTab(self->index_);
    });
    return tabs;
}

void Bexo_UITabBar::viewDidAppear(bool animated) {
    TabBarController::viewDidAppear(animated);
    isJournal_ = true;
    isArchives_ = true;
}

void Bexo_UITabBar::didSelectViewController(platform::TabBarController&, platform::ViewController&) {
    acknowledge(selectedIndex());
}

void Bexo_UITabBar::selectedTab(long index) {
    acknowledge(index);
    setSelectedIndex(static_cast<int>(index));
}

void Bexo_UITabBar::setBadge(long index, std::optional<std::string> text) {
    // An index without a tab is ignored: with four tabs, 0 to 3 pass.
    if (index < 0 || index >= static_cast<long>(viewControllers().size())) return;
    viewControllers()[static_cast<std::size_t>(index)]->tabBarItem()->setBadgeValue(std::move(text));
    // The bar shows what its items held when it last looked; the mark must reach the screen now.
    refreshItems();
}

void Bexo_UITabBar::acknowledge(long index) {
    // Tabs other than 1 and 2 have no flag, so the null pointer ends the call before a record is
    // read.
    bool* flag = index == 1 ? &isJournal_ : index == 2 ? &isArchives_ : nullptr;
    if (!flag || !*flag) return;
    ReadPlist lists;
    auto acknowledged = firstDictionary(lists.getPlistList(kAcknowledged));
    auto notice = firstDictionary(lists.getPlistList(kNotice));
    setBadge(index, std::nullopt);

    platform::Json seen = platform::Json::object();
    auto copy = [&seen](const platform::Json& from, const char* key) {
        // A missing or null value is left out of the new record, which replaces the old one whole.
        if (from.contains(key) && !from[key].is_null()) seen[key] = from[key];
    };
    copy(notice, "datestr");
    // Only the chosen tab takes the notice's value; the other keeps its acknowledged one. With
    // notice Journal 5, archive 7 and acknowledged Journal 3, archive 4, choosing tab 1 stores
    // Journal 5, archive 4.
    copy(index == 1 ? notice : acknowledged, "Journal");
    copy(index == 2 ? notice : acknowledged, "archive");
    platform::PropertyList::writeLater(lists.getListPath(kAcknowledged), platform::Json::array({seen}));

    auto& app = platform::Application::shared();
    app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() - 1);
    *flag = false;
}

}  // namespace paperlark
