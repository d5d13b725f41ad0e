/*
 * Describes a student's profile for the inherited form: one school, two lists and the parameters
 * for saving, plus a footer button that opens the screen for becoming a doctor. The keys "school",
 * "subject" and "record" link places() and readChoices() to saveParams(), so they have to agree.
 */
#include "usercenter/UChangeStudentViewController.h"

#include "account/UBaseQueueDao.h"
#include "core/views/ColorUtils.h"
#include "usercenter/PickerEntries.h"
#include "usercenter/UBecomeDoctorViewController.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;
using pickerentries::entriesOf;

std::vector<UProfileViewController::Place> UChangeStudentViewController::places() const {
    return {
        {"school", "就读医学院", "输入就读医学院", HospitalPicker::Mode::University, "university", "请输入就读医学院"}};
}

std::vector<UProfileViewController::Choice> UChangeStudentViewController::readChoices() {
    auto dao = UBaseQueueDao::init();
    return {{"subject", "专业", "请选择专业", entriesOf(dao->getSubjects()), "universityspeciality", "请选择专业"},
            {"record", "学历", "请选择学历", entriesOf(dao->getRecords()), "degree", "请选择学历"}};
}

Json UChangeStudentViewController::saveParams() const {
    // Unlike in the doctor's profile, school and subject are sent without asking missing() first.
    return {{"University", value("school")},
            {"UserType", "100"},
            {"UniversitySpeciality", std::to_string(entries_.entryId("subject"))},
            {"Degree", std::to_string(entries_.entryId("record"))}};
}

float UChangeStudentViewController::addFooterButtons(View& box, float top) {
    UserCentreViews views(*this);
    ToDoctor_ = views.addTextButton(box, {15, top, box.bounds().width() - 30, 34}, "我已成为医生，修改身份",
                                    &UChangeStudentViewController::gotoDoctor);
    ToDoctor_->setTitleColor(colorWithHexString("#AE2C27"), StateNormal);
    // The height taken by the button, the same 34 as in its frame; the two have to change
    // together.
    return 34;
}

void UChangeStudentViewController::gotoDoctor() {
    auto screen = UBecomeDoctorViewController::init(*context());
    // The new screen takes over this one's delegate and presentation flag before it is pushed, so
    // both are in place by the time it is shown.
    screen->setDelegate(delegate());
    screen->setIsPresent(isPresent());
    push(screen);
}

}  // namespace paperlark
