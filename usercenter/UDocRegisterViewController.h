/*
 * Specialises the identity form for doctors by overriding its hooks; the one piece of state added
 * is the branch list that readLists() stores for firstBranches().
 */
#pragma once

#include "usercenter/UIdentityFormViewController.h"

namespace paperlark {

// A doctor's identity: name, hospital, specialty and job title.
class UDocRegisterViewController : public UIdentityFormViewController {
public:
    PAPERLARK_SCREEN(UDocRegisterViewController)
    static std::shared_ptr<UDocRegisterViewController> init(AppContext& context) {
        return make<UDocRegisterViewController>(context);
    }

protected:
    explicit UDocRegisterViewController(AppContext& context);
    std::pair<Entries, Entries> readLists() override;
    // Returns a copy, empty until readLists() has run; an empty result makes the base class build
    // a flat list.
    std::vector<FormField::Branch> firstBranches() const override { return branches_; }
    std::optional<std::string> checkName(const std::string& trimmed) override;
    std::string emptyNameMessage() const override { return "请输入姓名"; }
    platform::Json identityParams(long long specialId, long long titlesId) override;
    // With false, the base class's submit() skips session().recordLogIn() after the answer.
    bool recordsLogin() const override { return false; }

private:
    std::vector<FormField::Branch> branches_;
};

}  // namespace paperlark
