#pragma once

#include <memory>
#include <string>

#include "core/net/SyncConnection.h"
#include "core/screens/ScreenBase.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace paperlark {

// A logged-in user's whole list (favourites, followed keywords) asked for each time the screen comes
// into view: the stored reply shows first, then the service's; a spinner runs meanwhile and a panel
// shows over an empty list. The last accepted list is kept per user in the list store, and a failure
// shows it with the short failure text. A refusal or a broken body never replaces the list, and
// nothing is asked for (or shown from another user) while nobody is logged in.
class PersonalListScreen : public ScreenBase,
                           public platform::TableViewDelegate,
                           public platform::TableViewDataSource,
                           public SyncConnectionDelegate {
public:
    ~PersonalListScreen() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void backAction() override;
    void loadData();

    long tableViewNumberOfRowsInSection(platform::TableView& table, long section) override;
    float tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 40; }

    void urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>& request,
                                                       const platform::Json& cached) override;
    void urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                         const platform::Json& reply) override;
    void urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>& request,
                                                       const platform::NetError& error) override;

    const platform::Json& rows() const { return resultData_; }
    const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::Label>& textView() const { return textView_; }
    const std::shared_ptr<platform::ActivityIndicator>& spinner() const { return waitingSpinner_; }
    // The list store's name of this user's offline copy ("" when nobody is logged in).
    std::string offlineCopyName() const;

protected:
    PersonalListScreen() = default;

    // What a list gives: its servlet method, the base of its offline copy's name, the empty panel's text.
    virtual std::string method() const = 0;
    virtual std::string offlineName() const = 0;
    virtual std::string emptyText() const = 0;
    // An accepted list arrived from the service.
    virtual void listArrived(const platform::Json&) {}

    void showList(const platform::Json& list);

private:
    void stopSpinner();

    std::shared_ptr<platform::TableView> tableView_;
    std::shared_ptr<platform::ActivityIndicator> waitingSpinner_;
    std::shared_ptr<platform::Label> textView_;
    std::shared_ptr<SyncConnection> sync_;
    platform::Json resultData_ = platform::Json::array();
    std::string shownFor_;
};

}  // namespace paperlark
