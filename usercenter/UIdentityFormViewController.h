#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "usercenter/EntryFields.h"
#include "usercenter/HospitalPicker.h"
#include "usercenter/PickerEntries.h"
#include "usercenter/PlaceFields.h"
#include "usercenter/UMyViewController.h"

namespace paperlark {

// What the doctor and the student forms share: the name field, the place chosen in the panel, two
// wheel lists whose entries carry ids, the submission and its replies.
class UIdentityFormViewController : public UMyViewController {
public:
    static constexpr double kMessageSeconds = 0.5;
    using Entries = pickerentries::Entries;

    void submit(const platform::Json& values) override;
    // Opens the hospital or school panel for the place field.
    void openPlacePanel();

    void viewDidLoad() override;
    bool textFieldShouldBeginEditing(platform::TextField& field) override;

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
    UIdentityFormViewController(AppContext& context, Texts texts) : UMyViewController(context), texts_(texts) {}
    void closePanels() override { places_.closePlacePanel(); }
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
    EntryFields entries_{*this};
    PlaceFields places_{*this, [this] {
                            endEditing();
                            closePicker();
                        }};
    std::shared_ptr<NUserDataService> userService_;
    std::shared_ptr<platform::Button> submitButton_;
};

}  // namespace paperlark
