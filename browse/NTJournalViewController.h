#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "browse/NTScrollAnyView.h"
#include "browse/allOfJournal.h"
#include "core/net/NTDataService.h"
#include "core/screens/ListBinding.h"
#include "core/screens/ListSource.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "core/views/NTBarBtnView.h"
#include "platform/foundation/Json.h"

namespace paperlark {

// The Journals tab: the reader's journals as a grid of covers (subscribed ones when logged in,
// recommended ones otherwise) with update badges worked out on the device, a last tile that opens the
// catalogue, and an edit mode that unsubscribes. The list, its pull-down header and its failure words
// are a grid binding of the kit; the grid's answers are lambdas. Made once by the tab frame; lives as
// long as the application.
class NTJournalViewController : public ScreenBase {
public:
    PAPERLARK_SCREEN(NTJournalViewController)
    static std::shared_ptr<NTJournalViewController> init(AppContext& context) {
        return make<NTJournalViewController>(context);
    }

    // The list of journals opened per update period (list store).
    static constexpr const char* kReadListName = "期刊已阅读";
    static constexpr const char* kPageName = "期刊";
    // The screen kind the "me" button opens.
    static constexpr const char* kMeScreen = ScreenKind::kMe;

    // The badge text of item: the server's count, less the count seen when the journal was last opened
    // in the same update period (periods compared as integers). None when the count is missing or null.
    static std::optional<std::string> badgeFor(const platform::Json& item, const platform::Json& readList,
                                               const std::optional<std::string>& timeString);
    // readList with the opening of a journal recorded (entry: itemID, time when known, updateNum).
    static platform::Json recordOpening(platform::Json readList, const platform::Json& entry);
    // The integer at the start of a text, as the platform's intValue reads it (32-bit, 0 when none).
    static int intValue(const platform::Json& value);

    void loadMyJournalData();
    void loadMyJournalDataAgain();
    // A log-in, a log-out or a subscription elsewhere: the list reloads when the tab next shows, or at
    // once while it shows (a subscription answered after the reader came back to the tab).
    void NeedReloadJournal();
    std::optional<std::string> updatanum(std::size_t index);
    void selectArchiveAction(const platform::Json& item);
    void idelete(const platform::Json& journalId);
    void finishEdit();
    void moreAction();

    const std::shared_ptr<allOfJournal>& JournalView() const { return journalView_; }
    // A place for a paged view strip; the page never fills it.
    const std::shared_ptr<NTScrollAnyView>& scrollAnyView() const { return scrollAnyView_; }
    void setScrollAnyView(std::shared_ptr<NTScrollAnyView> view) { scrollAnyView_ = std::move(view); }
    const std::shared_ptr<NTBarBtnView>& editButton() const { return rightBtnVie_E_; }
    bool isEditButtonShown() const { return editShown_; }
    const std::optional<std::string>& timeString() const { return timeString_; }
    bool isReloading() const { return journals_->isLoading(); }
    bool isRequesting() const { return journals_->isLoading(); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    explicit NTJournalViewController(AppContext& context);

private:
    // The unsubscription's answer (its stored reply is not used).
    void unsubscribeAnswered(const NTDataService::Outcome& outcome);
    void resetNav();
    void resetView();
    void resetTableHeader();
    void showEditButton(bool shown);
    void setNetworkActivity(bool on);
    platform::Json& gridList();
    void journalsChanged(ListSource::Change change);
    // The grid's answers.
    std::vector<std::optional<std::string>> badges();
    void isEdit();
    void lookMoreJournal();
    void pulled();

    std::shared_ptr<allOfJournal> journalView_;
    std::shared_ptr<JournalGridHandlers> gridOwner_;
    std::shared_ptr<NTScrollAnyView> scrollAnyView_;
    std::shared_ptr<NTBarBtnView> meButton_;
    std::shared_ptr<NTBarBtnView> rightBtnVie_E_;
    std::shared_ptr<ListSource> journals_;
    std::shared_ptr<GridRows> gridRows_;
    std::shared_ptr<ListBinding> list_;
    std::shared_ptr<NTDataService> delectConn_;
    std::optional<std::string> timeString_;
    // The id of the journal being unsubscribed; the reply finds it again by id.
    platform::Json deletingId_;
    bool isNeedReload_ = false;
    bool isNeedload_ = false;
    bool editShown_ = false;
};

}  // namespace paperlark
