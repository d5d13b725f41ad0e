#pragma once

#include <memory>
#include <optional>
#include <string>

#include "core/screens/ListSource.h"
#include "core/screens/TwoListsScreen.h"

namespace paperlark {

class Mybutton;

// The Collections tab's root screen: the service's literature collections in two paged lists (10 a
// page, each a list source) under a strip of two titles, "专科推荐" (recommended; depends on the login state, reloaded
// after a log-in or log-out) and "全部专辑" (all). The stored reply of a page's query shows while the
// page's first request runs. A tap on a card opens the collection's article list; a collection opened
// while marked new loses its mark (the ids in the list "文献已阅读").
class NTArchivesViewController : public TwoListsScreen {
public:
    static constexpr const char* kTitle = "文献集";
    static constexpr const char* kLeftTitle = "专科推荐";
    static constexpr const char* kRightTitle = "全部专辑";
    static constexpr const char* kOpenedNewList = "文献已阅读";
    static constexpr const char* kPageSize = "10";

    PAPERLARK_SCREEN(NTArchivesViewController)
    static std::shared_ptr<NTArchivesViewController> init(AppContext& context) {
        return make<NTArchivesViewController>(context);
    }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void changeSelectView(const std::optional<std::string>& title) override;

    // The left list is asked again (a change of who is reading): at once when the tab shows, else when it
    // shows again.
    void NeedReloadLeft();
    void didSelectCell(const Mybutton& button);
    // Marks the collection opened: added to the opened-new list while it is new, removed once it is not.
    void writeTheMessage(const platform::Json& row);
    // Whether a row's new badge shows.
    bool showsNewBadge(const platform::Json& row) const;

    bool isNeedReloadLeft() const { return isNeedReloadLeft_; }

protected:
    explicit NTArchivesViewController(AppContext& context) : TwoListsScreen(context, kTitle) {}

private:
    std::shared_ptr<platform::TableViewCell> cellFor(bool left, platform::TableView& table, const platform::Json& row,
                                                     long index) override;
    void tapped(bool left, const platform::Json& row, long index) override;
    std::shared_ptr<ListSource> makeSource(bool left);
    // A page's first page again, its header spinning.
    void reload(bool left);
    void openCollection(const std::string& name, const std::string& itemID);

    bool isNeedReloadLeft_ = false;
};

}  // namespace paperlark
