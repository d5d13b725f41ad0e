#pragma once

#include "usercenter/EntryFields.h"
#include "usercenter/PlaceFields.h"
#include "usercenter/UMyViewController.h"

namespace paperlark {

// Turns a student account into a doctor's: hospital, department and job title, saved as user type 200.
// Success returns past the student profile to the screen that opened it; back returns to the student
// profile, whether or not the flow was presented.
class UBecomeDoctorViewController : public UMyViewController {
public:
    PAPERLARK_SCREEN(UBecomeDoctorViewController)
    static constexpr double kMessageSeconds = 0.5;
    static std::shared_ptr<UBecomeDoctorViewController> init(AppContext& context) {
        return make<UBecomeDoctorViewController>(context);
    }

    void submit(const platform::Json& values) override;

    void viewDidLoad() override;
    bool textFieldShouldBeginEditing(platform::TextField& field) override;

protected:
    explicit UBecomeDoctorViewController(AppContext& context) : UMyViewController(context) {}
    void closePanels() override { places_.closePlacePanel(); }

private:
    // Saved: back past the student profile (or out of a presented flow).
    void becameDoctor();

    EntryFields entries_{*this};
    PlaceFields places_{*this, [this] {
                            endEditing();
                            closePicker();
                        }};
    std::shared_ptr<NUserDataService> UpUserService_;
    std::shared_ptr<platform::Button> submitButton_;
};

}  // namespace paperlark
