/*
 * Builds the field definitions of account forms, with their input rules, and adjusts the text
 * fields a form makes from them. Definitions are plain values made before the form shows them; the
 * styling functions work on a live form and find each view by its definition's key, passing over
 * keys without a view.
 */
#include "usercenter/AccountFields.h"

#include "platform/ui/TextField.h"
#include "usercenter/InputRules.h"
#include "usercenter/QDVTextField.h"

namespace paperlark {

using namespace platform;

FormField AccountFields::field(std::string key, std::string label, std::string placeholder, KeyboardType keyboard,
                               bool secure, std::string text) {
    FormField made;
    made.key = std::move(key);
    made.label = std::move(label);
    made.placeholder = std::move(placeholder);
    made.keyboard = keyboard;
    made.secure = secure;
    made.text = std::move(text);
    return made;
}

FormField AccountFields::choiceField(std::string key, std::string label, std::string placeholder,
                                     std::vector<std::string> choices) {
    FormField made = field(std::move(key), std::move(label), std::move(placeholder));
    // The list moves into the closure, which hands out a fresh copy at each call, so the
    // definition doesn't depend on the caller's vector.
    made.choices = [choices = std::move(choices)] { return choices; };
    return made;
}

FormField AccountFields::branchField(std::string key, std::string label, std::string placeholder,
                                     std::vector<FormField::Branch> branches) {
    FormField made = field(std::move(key), std::move(label), std::move(placeholder));
    made.branches = [branches = std::move(branches)] { return branches; };
    return made;
}

namespace {
// With emptyFirst the rule is built by filled, which gets the same message twice, so an empty
// field and a malformed one read alike. Otherwise the accept function alone decides.
FormField::Validator accountRule(bool (*accept)(std::string_view), const char* message, bool emptyFirst) {
    return emptyFirst ? FormField::filled(message, accept, message) : FormField::accepted(accept, message);
}
}  // namespace

FormField::Validator AccountFields::phoneNumberRule(bool emptyFirst) {
    return accountRule(InputRules::isPhoneNumber, kBadNumber, emptyFirst);
}

FormField::Validator AccountFields::codeRule(bool emptyFirst) {
    return accountRule(InputRules::isSMSCode, kBadCode, emptyFirst);
}

FormField::Validator AccountFields::passwordRule(bool emptyFirst) {
    return accountRule(InputRules::isPassword, kBadPassword, emptyFirst);
}

void AccountFields::useQDVTextFields(FormScreen& form) {
    for (const auto& definition : form.fields())
        if (auto field = form.fieldView(definition.key)) QDVTextField::newType(*field);
}

// Only the named fields are converted; the others just get a margin. The conversion comes first,
// and the second loop then leaves alone every field that already has a left view.
void AccountFields::useQDVTextFields(FormScreen& form, const std::vector<std::string>& keys) {
    for (const auto& key : keys)
        if (auto field = form.fieldView(key)) QDVTextField::newType(*field);
    // The rows chosen rather than typed get the same inner margin, so the form's texts start in one
    // column.
    for (const auto& definition : form.fields()) {
        auto field = form.fieldView(definition.key);
        if (!field || field->leftView()) continue;
        auto margin = View::create({0, 0, QDVTextField::kMargin, 1});
        margin->setBackgroundColor(Color::clear());
        field->setLeftView(margin);
        field->setLeftViewMode(ViewMode::Always);
    }
}

void AccountFields::centreTexts(FormScreen& form) {
    for (const auto& definition : form.fields())
        if (auto field = form.fieldView(definition.key))
            field->setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

// The swap has to come first: the two calls after it go through the form's current definitions,
// and run earlier they would style the fields about to be replaced.
void AccountFields::swapForm(FormScreen& form, std::vector<FormField> fields) {
    form.swapFields(std::move(fields));
    centreTexts(form);
    useQDVTextFields(form);
}

}  // namespace paperlark
