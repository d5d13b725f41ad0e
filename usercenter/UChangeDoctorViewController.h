/*
 * Fills the hooks of UProfileViewController with a doctor's places, choices, wording and save
 * parameters, and leaves the rest of the form to that class.
 */
#pragma once

#include "usercenter/UProfileViewController.h"

namespace paperlark {

// A doctor's profile: name, phone, e-mail, hospital, school, department, job title, subject, degree.
class UChangeDoctorViewController : public UProfileViewController {
public:
    PAPERLARK_SCREEN(UChangeDoctorViewController)
    static std::shared_ptr<UChangeDoctorViewController> init(AppContext& context) {
        return make<UChangeDoctorViewController>(context);
    }

protected:
    // Protected, so that callers go through init(), which hands the screen out in a shared_ptr.
    explicit UChangeDoctorViewController(AppContext& context) : UProfileViewController(context) {}
    std::vector<Place> places() const override;
    HospitalPicker::Wording placeWording() const override { return HospitalPicker::Wording::DoctorProfile; }
    std::vector<Choice> readChoices() override;
    platform::Json saveParams() const override;
};

}  // namespace paperlark
