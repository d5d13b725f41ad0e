#pragma once

#include <vector>

#include "core/screens/ListBinding.h"
#include "platform/ui/ScrollView.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/USpecialtiesCell.h"
#include "usercenter/UnsavedChanges.h"

namespace paperlark {

// The disciplines whose literature interests the user (logged in) or the device (logged out): one card
// per group; leaving after a change saves the choice, and the screen closes once it is accepted.
class USpecialtiesViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(USpecialtiesViewController)
    static constexpr double kMessageSeconds = 0.5;
    static constexpr const char* kSaveRefused = "保存失败";
    static std::shared_ptr<USpecialtiesViewController> init(AppContext& context) {
        return make<USpecialtiesViewController>(context);
    }

    void submitAction();
    void selectOne(platform::Button& button);
    void SelectAll(platform::Button& button);
    void requestCancel() { cancelRequests(); }

    // Something was changed and not yet saved (or refused).
    bool ischange() const { return changes_.hasUnsavedChanges(); }
    const std::vector<long long>& selectArray() const { return selectArray_; }
    const std::vector<std::shared_ptr<USpecialtiesCell>>& cards() const { return cards_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    // The saved list: the ids in order, joined by commas.
    static std::string idList(const std::vector<long long>& ids);

    void viewDidLoad() override;
    void backAction() override;

protected:
    explicit USpecialtiesViewController(AppContext& context) : UMyViewController(context) {}

private:
    void buildCards();
    void add(long long id);
    void remove(long long id);
    bool chosen(long long id) const;
    // The ids of the group at index.
    std::vector<long long> groupIds(long index) const;
    // The load's answer as a list's outcome: a list of groups, or why there is none.
    static NTDataService::Outcome outcomeOf(const UserDataAnswer& answer);
    void groupsChanged(ListSource::Change change);
    void clearCards();
    void fitContent();
    // Another reader: the page shows that reader's choice.
    void readerChanged();
    // Sends the choice; false when it did not go (offline, nothing chosen).
    bool save();
    void saved(const UserDataAnswer& answer);

    UnsavedChanges changes_{*this, [this] { return save(); }, [this] { leave(); }};
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<ListBinding> list_;
    platform::Json dataArray_ = platform::Json::array();
    std::vector<long long> selectArray_;
    std::vector<std::shared_ptr<USpecialtiesCell>> cards_;
    float Height_ = 20;
    std::shared_ptr<NUserDataService> getSpecialtiesService_;
};

}  // namespace paperlark
