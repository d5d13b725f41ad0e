#pragma once

#include <utility>
#include <vector>

#include "usercenter/HospitalPicker.h"
#include "usercenter/UMyViewController.h"

namespace paperlark {

class HospitalSelectView;

// What the doctor and the student forms share: the name field, the place chosen in the panel, two
// wheel lists whose entries carry ids, the submission and its replies.
class UIdentityFormViewController : public UMyViewController {
public:
    static constexpr double kMessageSeconds = 0.5;
    using Entries = std::vector<std::pair<std::string, long long>>;  // shown text, id

    void submit(const platform::Json& values) override;
    // Opens the hospital or school panel for the place field.
    void openPlacePanel();

    void viewDidLoad() override;
    bool textFieldShouldBeginEditing(platform::TextField& field) override;
    void backAction() override;

    // The id of the entry showing text in a list; 0 when none does.
    static long long idOf(const Entries& entries, const std::string& text);

protected:
    struct Texts {
        HospitalPicker::Mode mode;
        const char* placeLabel;
        const char* placePrompt;
        const char* firstLabel;
        const char* firstPrompt;
        const char* secondLabel;
        const char* secondPrompt;
        const char* placeMissing;
    };
    explicit UIdentityFormViewController(Texts texts) : texts_(texts) {}
    // The lists, read once from the reference database.
    virtual std::pair<Entries, Entries> readLists() = 0;
    // The first list's two-level wheel, when it has one (the specialties).
    virtual std::vector<FormField::Branch> firstBranches() const { return {}; }
    // The name's checks after trimming; the message of the first failing one.
    virtual std::optional<std::string> checkName(const std::string& trimmed) = 0;
    virtual std::string emptyNameMessage() const = 0;
    // The request's own parameters beside the name.
    virtual platform::Json identityParams(long long firstId, long long secondId) = 0;
    // The student form records the log-in itself.
    virtual bool recordsLogin() const = 0;

private:
    Texts texts_;
    Entries first_;
    Entries second_;
    std::shared_ptr<HospitalSelectView> panel_;
    std::shared_ptr<NUserDataService> userService_;
    std::shared_ptr<platform::Button> submitButton_;
};

// A doctor's identity: name, hospital, specialty and job title.
class UDocRegisterViewController : public UIdentityFormViewController {
public:
    PAPERLARK_SCREEN(UDocRegisterViewController)
    static std::shared_ptr<UDocRegisterViewController> init() { return make<UDocRegisterViewController>(); }

protected:
    UDocRegisterViewController();
    std::pair<Entries, Entries> readLists() override;
    std::vector<FormField::Branch> firstBranches() const override { return branches_; }
    std::optional<std::string> checkName(const std::string& trimmed) override;
    std::string emptyNameMessage() const override { return "请输入姓名"; }
    platform::Json identityParams(long long specialId, long long titlesId) override;
    bool recordsLogin() const override { return false; }

private:
    std::vector<FormField::Branch> branches_;
};

// A medical student's identity: name, school, study subject and degree.
class UStuRegisterViewController : public UIdentityFormViewController {
public:
    PAPERLARK_SCREEN(UStuRegisterViewController)
    static std::shared_ptr<UStuRegisterViewController> init() { return make<UStuRegisterViewController>(); }

protected:
    UStuRegisterViewController();
    std::pair<Entries, Entries> readLists() override;
    std::optional<std::string> checkName(const std::string& trimmed) override;
    std::string emptyNameMessage() const override { return "请输入中文真实姓名，让朋友更容易找到您"; }
    platform::Json identityParams(long long subjectId, long long recordId) override;
    bool recordsLogin() const override { return true; }
};

}  // namespace paperlark
