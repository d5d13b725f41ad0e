/*
 * Fills in the student variant of the shared identity form: the constructor supplies its texts,
 * while the overrides supply the two pick lists, the name check and the fields to send.
 */
#include "usercenter/UStuRegisterViewController.h"

#include "account/UBaseQueueDao.h"
#include "usercenter/InputRules.h"
#include "usercenter/PickerEntries.h"

namespace paperlark {

using namespace platform;
using pickerentries::entriesOf;

UStuRegisterViewController::UStuRegisterViewController(AppContext& context)
    : UIdentityFormViewController(context, {HospitalPicker::Mode::University, "就读医学院", "输入就读医学院", "专业",
                                            "请选择专业", "学历", "请选择学历", "请输入就读医学院"}) {}

std::pair<UIdentityFormViewController::Entries, UIdentityFormViewController::Entries>
UStuRegisterViewController::readLists() {
    auto dao = UBaseQueueDao::init();
    // Subjects come first and records second, the same order in which identityParams takes the two
    // ids.
    return {entriesOf(dao->getSubjects()), entriesOf(dao->getRecords())};
}

std::optional<std::string> UStuRegisterViewController::checkName(const std::string& trimmed) {
    // The count is tested first, so a one-character name gets the plain prompt and never reaches
    // the Chinese-name test.
    if (InputRules::characterCount(trimmed) < 2) return std::string("请输入姓名");
    if (!InputRules::isChineseName(trimmed)) return std::string("请输入正确的姓名");
    return std::nullopt;
}

Json UStuRegisterViewController::identityParams(long long subjectId, long long recordId) {
    return {{"University", value("place")},
            {"Degree", std::to_string(recordId)},
            {"UniversitySpeciality", std::to_string(subjectId)},
            {"UserType", "100"},
            {"Status", "-1"}};
}

}  // namespace paperlark
