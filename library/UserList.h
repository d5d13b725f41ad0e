#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/screens/ListSource.h"
#include "core/screens/ScreenBase.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// A logged-in user's whole list (favourites, followed keywords) on a screen, asked for by load() each
// time the screen comes into view: the stored reply shows first (only over an empty list), then the
// service's; a spinner runs meanwhile and a line shows over an empty list. The last accepted list is
// kept per user in the list store, and a failure shows it with the short failure text. A refusal or a
// broken body never replaces the list, and nothing is asked for (or shown from another user) while
// nobody is logged in. The screen is the table's data source and delegate; rows are 40 high.
class UserList {
public:
    // On screen's view, the screen being the table's data source and delegate: method is the servlet
    // method, copyName the base of the per-user copy's name.
    template <typename Screen>
    UserList(const std::shared_ptr<Screen>& screen, std::string method, std::string copyName,
             const std::string& emptyText)
        : UserList(std::static_pointer_cast<ScreenBase>(screen),
                   std::static_pointer_cast<platform::TableViewDataSource>(screen),
                   std::static_pointer_cast<platform::TableViewDelegate>(screen), std::move(method),
                   std::move(copyName), emptyText) {}

    void load();
    // Stops a running request (leaving the screen).
    void stop();
    // Hears each accepted list the service sent.
    void setArrived(std::function<void(const platform::Json& list)> arrived) { arrived_ = std::move(arrived); }

    const platform::Json& rows() const;
    // The row at index, or null.
    const platform::Json* row(long index) const;
    const std::shared_ptr<platform::TableView>& tableView() const { return table_; }
    // The list store's name of this user's copy ("" when nobody is logged in).
    std::string offlineCopyName() const;

private:
    UserList(const std::shared_ptr<ScreenBase>& screen, const std::shared_ptr<platform::TableViewDataSource>& rows,
             const std::shared_ptr<platform::TableViewDelegate>& delegate, std::string method, std::string copyName,
             const std::string& emptyText);
    void makeSource();
    void changed(ListSource::Change change);

    std::weak_ptr<ScreenBase> screen_;
    std::string method_;
    std::string copyName_;
    std::function<void(const platform::Json&)> arrived_;
    std::shared_ptr<ListSource> source_;
    // Whose list the source holds ("" for nobody).
    std::string owner_;
    std::shared_ptr<platform::TableView> table_;
    std::shared_ptr<platform::ActivityIndicator> spinner_;
    std::shared_ptr<platform::Label> empty_;
};

}  // namespace paperlark
