#pragma once

#include <string>
#include <vector>

#include "core/screens/FormScreen.h"

namespace paperlark {

// The user centre's form rows: fields built member by member, the account fields' rules, and the
// padded fields (QDVTextField: inner margin and keyboard bar) with their texts centred.
class AccountFields {
public:
    static constexpr const char* kBadNumber = "请输入 11 位手机号";
    static constexpr const char* kBadCode = "请查收短信，输入6位数字验证码";
    static constexpr const char* kBadPassword = "密码应为6-32位的字母或数字";

    static FormField field(std::string key, std::string label, std::string placeholder,
                           platform::KeyboardType keyboard = platform::KeyboardType::Default, bool secure = false,
                           std::string text = {});
    static FormField choiceField(std::string key, std::string label, std::string placeholder,
                                 std::vector<std::string> choices);
    // A field chosen on a two-component wheel (see FormField::branches).
    static FormField branchField(std::string key, std::string label, std::string placeholder,
                                 std::vector<FormField::Branch> branches);

    // The account fields' rules: eleven digits, six digits, 6 to 32 letters or digits, else the dialog
    // kBadNumber, kBadCode or kBadPassword; with emptyFirst, an empty field shows the same message as
    // a short text and takes the keyboard.
    static FormField::Validator phoneNumberRule(bool emptyFirst = false);
    static FormField::Validator codeRule(bool emptyFirst = false);
    static FormField::Validator passwordRule(bool emptyFirst = false);

    // The user centre's own fields: inner margin and the keyboard bar on every field of the form.
    static void useQDVTextFields(FormScreen& form);
    // The same on the fields of keys only (a wheel or a place row takes no keyboard); the form's other
    // fields get the margin alone.
    static void useQDVTextFields(FormScreen& form, const std::vector<std::string>& keys);
    // The texts of the form's fields, centred in their height.
    static void centreTexts(FormScreen& form);
    // Another set of fields in place of the shown ones (see FormScreen::swapFields), drawn as the first
    // set: text centred, the user centre's own fields.
    static void swapForm(FormScreen& form, std::vector<FormField> fields);
};

}  // namespace paperlark
