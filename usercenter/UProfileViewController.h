#pragma once

#include <string>
#include <vector>

#include "usercenter/EntryFields.h"
#include "usercenter/HospitalPicker.h"
#include "usercenter/PickerEntries.h"
#include "usercenter/PlaceFields.h"
#include "usercenter/UMyViewController.h"
#include "usercenter/UnsavedChanges.h"

namespace paperlark {

// What the doctor and the student profile share: the profile loaded when the screen opens, the name,
// the bound phone number and address (read-only here: they change only through the binding screens),
// places chosen in the panel, wheel lists whose entries carry ids, and saving on leaving: while
// something changed, back saves and the screen closes when the save is accepted.
class UProfileViewController : public UMyViewController {
public:
    static constexpr double kMessageSeconds = 0.5;
    static constexpr const char* kSaveRefused = "保存失败";
    static constexpr const char* kBound = "修 改";
    static constexpr const char* kUnbound = "待绑定";
    using Entries = pickerentries::Entries;

    void submit(const platform::Json& values) override;
    void BingTelAction();
    void BingEmailAction();

    bool isChange() const { return changes_.hasUnsavedChanges(); }
    const platform::Json& UserInfoData() const { return UserInfoData_; }

    void viewDidLoad() override;
    void backAction() override;
    bool textFieldShouldBeginEditing(platform::TextField& field) override;
    void textFieldDidBeginEditing(platform::TextField& field) override;

protected:
    struct Choice {
        std::string key;
        std::string label;
        std::string prompt;
        Entries entries;
        const char* replyField;                     // the profile's field holding the id
        const char* missing = nullptr;              // the dialog when nothing is chosen; none: the row may stay empty
        std::vector<FormField::Branch> branches{};  // a two-level wheel's rows (the entries give the ids)
    };
    struct Place {
        std::string key;
        std::string label;
        std::string prompt;
        HospitalPicker::Mode mode;
        const char* replyField;
        const char* missing = nullptr;
    };
    explicit UProfileViewController(AppContext& context) : UMyViewController(context) {}
    void closePanels() override { places_.closePlacePanel(); }
    // The screen's rows: the places and the wheel lists, in order.
    virtual std::vector<Place> places() const = 0;
    virtual HospitalPicker::Wording placeWording() const { return HospitalPicker::Wording::Forms; }
    virtual std::vector<Choice> readChoices() = 0;
    virtual platform::Json saveParams() const = 0;
    // Extra buttons under the save button; returns the height they take.
    virtual float addFooterButtons(platform::View& box, float top) { return 0; }
    // Fills the wheel rows from the loaded profile.
    void showChoices(const platform::Json& obj);

    // The row of key is empty or still shows prompt.
    bool missing(const std::string& key, const std::string& prompt) const;

    EntryFields entries_{*this};

private:
    void saved(const UserDataAnswer& answer);
    void loaded(const UserDataAnswer& answer);
    void fillBindButton(const std::shared_ptr<platform::Button>& button, bool verified);
    // The bind button (labelled label, calling action) of the row of key.
    std::shared_ptr<platform::Button> bindButton(const char* key, const char* label,
                                                 void (UProfileViewController::*action)());

    PlaceFields places_{*this, [this] {
                            endEditing();
                            closePicker();
                        }};
    UnsavedChanges changes_{*this, [this] { return send(); }, [this] { leave(); }};
    std::vector<Choice> choices_;
    platform::Json UserInfoData_;
    std::shared_ptr<NUserDataService> dataService_;
    std::shared_ptr<NUserDataService> UpUserService_;
    std::shared_ptr<platform::Button> submitButton_;
    std::shared_ptr<platform::Button> BingTelButton_;
    std::shared_ptr<platform::Button> BingEmailButton_;
};

}  // namespace paperlark
