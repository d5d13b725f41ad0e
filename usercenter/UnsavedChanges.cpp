#include "usercenter/UnsavedChanges.h"

#include "usercenter/UMyViewController.h"

namespace paperlark {

bool UnsavedChanges::saveAnswered(const UserDataAnswer& answer, double seconds, const std::string& refusedText) {
    if (answer.accepted()) {
        changed_ = false;
        return true;
    }
    if (!answer.decided()) {
        screen_.showFailure(answer.message, seconds);
        return false;
    }
    changed_ = false;
    if (!answer.refused()) {
        screen_.showFailure(answer.message, seconds);
        return false;
    }
    const std::string said = answer.message && !answer.message->empty() ? *answer.message : refusedText;
    if (!said.empty()) FormScreen::showDialog(said);
    return false;
}

}  // namespace paperlark
