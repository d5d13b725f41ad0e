/*
 * Collects a hospital, a department and a job title and sends them as one profile update. entries_
 * supplies the two picker fields and their ids, while places_ handles the hospital field. On
 * success becameDoctor ends the request state, announces the save and then closes either the
 * presented flow or the top of the navigation stack.
 */
#include "usercenter/UBecomeDoctorViewController.h"

#include "account/UBaseQueueDao.h"
#include "platform/ui/NavigationController.h"
#include "usercenter/AccountFields.h"
#include "usercenter/UnsavedChanges.h"
#include "usercenter/UserCentreViews.h"

namespace paperlark {

using namespace platform;
using pickerentries::entriesOf;

void UBecomeDoctorViewController::viewDidLoad() {
    UserCentreViews views(*this);
    setTitle("成为医生");
    auto departments = pickerentries::specialtyTree(UBaseQueueDao::init()->getSpecials());
    auto titles = entriesOf(UBaseQueueDao::init()->getTitles());
    setFields({AccountFields::field("hospital", "所在医院", "输入所在医院")
                   .checkedBy(FormField::chosen("输入所在医院", "请输入所在医院")),
               entries_.entryField("department", "科室", "请选择科室", std::move(departments))
                   .checkedBy(FormField::chosen("请选择科室", "请选择科室")),
               entries_.entryField("titles", "职称", "输入选择职称", std::move(titles))
                   .checkedBy(FormField::chosen("输入选择职称", "请选择职称"))});
    places_.setPlaceField("hospital", HospitalPicker::Mode::Hospital);
    UMyViewController::viewDidLoad();
    auto box = views.footer(80);
    submitButton_ = views.addSendButton(*box, {15, 20, box->bounds().width() - 30, 40}, "保存", kMessageSeconds,
                                        ButtonHold::Disable, EditingEnds::Never);
}

// Returning false keeps the keyboard away when places_ has opened its panel for the field; other
// fields get the base class's answer.
bool UBecomeDoctorViewController::textFieldShouldBeginEditing(TextField& field) {
    if (places_.opensPanel(field)) return false;
    return UMyViewController::textFieldShouldBeginEditing(field);
}

// The values passed in are ignored: department and title go out as the ids of the chosen entries,
// not their visible names. The request keys, "MediacalSpeciality" included, are part of what is
// sent, so respelling one changes the request.
void UBecomeDoctorViewController::submit(const Json&) {
    requests().requestUser(UpUserService_,
                           {{"m", "UpdateUserInfo"},
                            {"Hospital", value("hospital")},
                            {"MediacalSpeciality", std::to_string(entries_.entryId("department"))},
                            {"Position", std::to_string(entries_.entryId("titles"))},
                            {"UserType", "200"}},
                           requests().formAnswer(kMessageSeconds, [this](const UserDataAnswer&) { becameDoctor(); }));
}

void UBecomeDoctorViewController::becameDoctor() {
    sendFinished();
    cancelRequests();
    // Said over the window: the form and the profile under it close.
    UnsavedChanges::tellSaved(*context());
    if (isPresent()) {
        closeFlow(true);
        return;
    }
    // Back past the student profile to the screen that opened it.
    auto nav = navigationController();
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    // With root, opener, profile and this form on the stack, size 4 gives index 1, the opener.
    // Fewer than three screens would make the unsigned subtraction wrap round, hence the return to
    // the root.
    if (stack.size() >= 3)
        nav->popToViewController(stack[stack.size() - 3], true);
    else
        nav->popToRootViewController(true);
}

}  // namespace paperlark
