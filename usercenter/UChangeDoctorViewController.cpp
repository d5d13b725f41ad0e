/*
 * Describes a doctor's profile as data for the inherited form: places filled from a hospital or
 * university picker, lists read through UBaseQueueDao, and the parameters for saving. The keys
 * given in places() and readChoices() are the ones saveParams() reads back, so a renamed key must
 * change in both. Chosen entries travel as ids in decimal text, places as the text of their field.
 */
#include "usercenter/UChangeDoctorViewController.h"

#include "account/UBaseQueueDao.h"
#include "usercenter/PickerEntries.h"

namespace paperlark {

using namespace platform;
using pickerentries::entriesOf;

std::vector<UProfileViewController::Place> UChangeDoctorViewController::places() const {
    return {{"hospital", "所在医院", "输入所在医院", HospitalPicker::Mode::Hospital, "hospital", "请输入所在医院"},
            {"school", "毕业院校", "输入毕业院校", HospitalPicker::Mode::University, "university"}};
}

std::vector<UProfileViewController::Choice> UChangeDoctorViewController::readChoices() {
    auto dao = UBaseQueueDao::init();
    auto departments = pickerentries::specialtyTree(dao->getSpecials());
    // The tree is split by moves: entries and branches are separate members, so taking the first
    // leaves the second intact.
    return {{"department", "科室", "请选择科室", std::move(departments.entries), "mediacalspeciality", "请选择科室",
             std::move(departments.branches)},
            {"titles", "职称", "请选择职称", entriesOf(dao->getTitles()), "position", "请选择职称"},
            {"subject", "专业", "请选择专业", entriesOf(dao->getSubjects()), "universityspeciality"},
            {"record", "学历", "请选择学历", entriesOf(dao->getRecords()), "degree"}};
}

Json UChangeDoctorViewController::saveParams() const {
    Json params = {{"UserType", "200"},
                   {"MediacalSpeciality", std::to_string(entries_.entryId("department"))},
                   {"Degree", std::to_string(entries_.entryId("record"))},
                   {"Position", std::to_string(entries_.entryId("titles"))},
                   {"Hospital", value("hospital")}};
    // School and subject are optional: while missing() finds them unfilled, their keys stay out of
    // the request. The prompts passed here must match those in places() and readChoices().
    if (!missing("school", "输入毕业院校")) params["University"] = value("school");
    if (!missing("subject", "请选择专业")) params["UniversitySpeciality"] = std::to_string(entries_.entryId("subject"));
    return params;
}

}  // namespace paperlark
