#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "core/screens/SyncListFetch.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// A logged-in user's whole list (favourites, followed keywords) on a screen (a ListBinding), asked for by
// load() each time the screen comes into view: the stored reply shows first (only over an empty list),
// then the service's; a spinner runs meanwhile and a line shows over an empty list. The list is the
// reply's "obj" whatever its "result" says; the last list is kept per user in the list store, and a
// failure (a reply without a list included) shows it with the short failure text. A broken body never
// replaces the list, and nothing is asked for (or shown from another user) while
// nobody is logged in. The screen gives its cells and taps through cells(); rows are 40 high.
class UserList {
public:
    // On screen's view: method is the servlet method, copyName the base of the per-user copy's name.
    UserList(const std::shared_ptr<ScreenBase>& screen, std::string method, std::string copyName,
             const std::string& emptyText);
    // The same for a list asked for through another's request (ask: the favourites' store).
    UserList(const std::shared_ptr<ScreenBase>& screen, SyncListFetch::Ask ask, std::string copyName,
             const std::string& emptyText);

    // A source of the user's list asked for by method with the session key of screen's context, judged by
    // judge; the stored reply (as stored gives it) shows only while no rows show.
    static std::shared_ptr<ListSource> makeSource(const std::weak_ptr<ScreenBase>& screen, std::string method,
                                                  SyncListFetch::JudgeReply judge, SyncListFetch::StoredReply stored);
    // The same, asked for through ask.
    static std::shared_ptr<ListSource> makeSource(SyncListFetch::Ask ask, SyncListFetch::JudgeReply judge,
                                                  SyncListFetch::StoredReply stored);
    // The favourites, asked of the favourites store of screen's context.
    static SyncListFetch::Ask favourites(std::weak_ptr<ScreenBase> screen);

    void load();
    // Stops a running request (leaving the screen).
    void stop();
    // Hears each list the service sent.
    void setArrived(std::function<void(const platform::Json& list)> arrived) { arrived_ = std::move(arrived); }

    // Where the screen gives its cells and taps.
    TableRows& cells() { return *cells_; }
    ListBinding& binding() { return *binding_; }
    const platform::Json& rows() const { return binding_->rows(); }
    // The row at index, or null.
    const platform::Json* row(long index) const { return binding_->row(index); }
    const std::shared_ptr<platform::TableView>& tableView() const { return cells_->table(); }
    // The list store's name of this user's copy ("" when nobody is logged in).
    std::string offlineCopyName() const;

private:
    void makeUserSource();

    // The screen that owns this list.
    ScreenBase& screen_;
    std::string method_;
    SyncListFetch::Ask ask_;
    std::string copyName_;
    std::function<void(const platform::Json&)> arrived_;
    // Whose list the source holds ("" for nobody).
    std::string owner_;
    std::shared_ptr<TableRows> cells_;
    std::shared_ptr<ListBinding> binding_;
};

}  // namespace paperlark
