/*
 * Gives the inherited identity form its doctor's version: the texts, the hospital picker mode, the
 * specialty and title lists, the name check and the request parameters. When the view loads, the
 * base class calls readLists() first, and that call also fills branches_, which firstBranches()
 * returns.
 */
#include "usercenter/UDocRegisterViewController.h"

#include "account/UBaseQueueDao.h"
#include "usercenter/InputRules.h"
#include "usercenter/PickerEntries.h"

namespace paperlark {

using namespace platform;
using pickerentries::entriesOf;

UDocRegisterViewController::UDocRegisterViewController(AppContext& context)
    : UIdentityFormViewController(context, {HospitalPicker::Mode::Hospital, "所在医院", "输入所在医院", "科室",
                                            "请选择科室", "职称", "请选择职称", "请输入所在医院"}) {}

std::pair<UIdentityFormViewController::Entries, UIdentityFormViewController::Entries>
UDocRegisterViewController::readLists() {
    auto dao = UBaseQueueDao::init();
    auto tree = pickerentries::specialtyTree(dao->getSpecials());
    // Stored before returning, since the base class asks firstBranches() after this call to decide
    // between a flat list and a tree.
    branches_ = std::move(tree.branches);
    return {std::move(tree.entries), entriesOf(dao->getTitles())};
}

std::optional<std::string> UDocRegisterViewController::checkName(const std::string& trimmed) {
    if (!InputRules::isChineseName(trimmed)) return std::string("请输入中文真实姓名，让朋友更容易找到您");
    return std::nullopt;
}

Json UDocRegisterViewController::identityParams(long long specialId, long long titlesId) {
    // "place" is the base class's key for the hospital field; TrueName and m are added by its
    // submit().
    return {{"Hospital", value("place")},
            {"MediacalSpeciality", std::to_string(specialId)},
            {"Position", std::to_string(titlesId)},
            {"UserType", "200"},
            {"Status", "-1"}};
}

}  // namespace paperlark
