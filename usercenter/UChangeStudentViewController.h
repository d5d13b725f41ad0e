#pragma once

#include "usercenter/UProfileViewController.h"

namespace paperlark {

// A medical student's profile: name, phone, e-mail, school, subject, degree; and the way to become a
// doctor.
class UChangeStudentViewController : public UProfileViewController {
public:
    PAPERLARK_SCREEN(UChangeStudentViewController)
    static std::shared_ptr<UChangeStudentViewController> init(AppContext& context) {
        return make<UChangeStudentViewController>(context);
    }

    void gotoDoctor();
    const std::shared_ptr<platform::Button>& ToDoctor() const { return ToDoctor_; }

protected:
    explicit UChangeStudentViewController(AppContext& context) : UProfileViewController(context) {}
    std::vector<Place> places() const override;
    std::vector<Choice> readChoices() override;
    platform::Json saveParams() const override;
    float addFooterButtons(platform::View& box, float top) override;

private:
    std::shared_ptr<platform::Button> ToDoctor_;
};

}  // namespace paperlark
