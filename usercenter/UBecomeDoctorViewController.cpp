#include "usercenter/UBecomeDoctorViewController.h"

#include "account/UBaseQueueDao.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;
using pickerentries::entriesOf;
using pickerentries::idOf;
using pickerentries::textsOf;

void UBecomeDoctorViewController::viewDidLoad() {
    setTitle("成为医生");
    departments_ = pickerentries::specialtyTree(UBaseQueueDao::init()->getSpecials());
    titles_ = entriesOf(UBaseQueueDao::init()->getTitles());
    setFields(
        {field("hospital", "所在医院", "输入所在医院").checkedBy(FormField::chosen("输入所在医院", "请输入所在医院")),
         branchField("department", "科室", "请选择科室", departments_.branches)
             .checkedBy(FormField::chosen("请选择科室", "请选择科室")),
         choiceField("titles", "职称", "输入选择职称", textsOf(titles_))
             .checkedBy(FormField::chosen("输入选择职称", "请选择职称"))});
    setPlaceField("hospital", HospitalPicker::Mode::Hospital);
    UMyViewController::viewDidLoad();
    auto box = footer(80);
    submitButton_ = addSendButton(*box, {15, 20, box->bounds().width() - 30, 40}, "保存", kMessageSeconds,
                                  ButtonHold::Disable, EditingEnds::Never);
}

void UBecomeDoctorViewController::submit(const Json&) {
    requestUser(UpUserService_,
                {{"m", "UpdateUserInfo"},
                 {"Hospital", value("hospital")},
                 {"MediacalSpeciality", std::to_string(idOf(departments_.entries, value("department")))},
                 {"Position", std::to_string(idOf(titles_, value("titles")))},
                 {"UserType", "200"}},
                formAnswer(kMessageSeconds, [this](const UserDataAnswer&) { becameDoctor(); }));
}

void UBecomeDoctorViewController::becameDoctor() {
    sendFinished();
    cancelRequests();
    if (isPresent()) {
        closeFlow(true);
        return;
    }
    // Back past the student profile to the screen that opened it.
    auto nav = navigationController();
    if (!nav) return;
    const auto& stack = nav->viewControllers();
    if (stack.size() >= 3)
        nav->popToViewController(stack[stack.size() - 3], true);
    else
        nav->popToRootViewController(true);
}

}  // namespace paperlark
