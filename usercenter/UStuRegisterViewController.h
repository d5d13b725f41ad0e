/*
 * Declares the student form as a set of overrides on the identity form, which holds the shared
 * behaviour and calls back for lists, checks and parameters.
 */
#pragma once

#include "usercenter/UIdentityFormViewController.h"

namespace paperlark {

// A medical student's identity: name, school, study subject and degree.
class UStuRegisterViewController : public UIdentityFormViewController {
public:
    PAPERLARK_SCREEN(UStuRegisterViewController)
    static std::shared_ptr<UStuRegisterViewController> init(AppContext& context) {
        return make<UStuRegisterViewController>(context);
    }

protected:
    // Protected, so outside code gets the screen from init, already owned by a shared_ptr.
    explicit UStuRegisterViewController(AppContext& context);
    std::pair<Entries, Entries> readLists() override;
    std::optional<std::string> checkName(const std::string& trimmed) override;
    std::string emptyNameMessage() const override { return "请输入中文真实姓名，让朋友更容易找到您"; }
    platform::Json identityParams(long long subjectId, long long recordId) override;
    bool recordsLogin() const override { return true; }
};

}  // namespace paperlark
