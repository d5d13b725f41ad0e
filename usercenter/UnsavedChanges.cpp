#include "usercenter/UnsavedChanges.h"

#include "platform/ui/AlertView.h"
#include "usercenter/UMyViewController.h"

namespace paperlark {

namespace {

// The question's buttons, in the order drawn.
constexpr int kDiscardIndex = 0;
constexpr int kRetryIndex = 1;

class LeaveChoice : public platform::AlertViewDelegate {
public:
    LeaveChoice(std::function<void()> discard, std::function<void()> retry)
        : discard_(std::move(discard)), retry_(std::move(retry)) {}
    void clickedButtonAtIndex(platform::AlertView&, int index) override {
        if (index == kDiscardIndex) discard_();
        if (index == kRetryIndex) retry_();
    }

private:
    std::function<void()> discard_, retry_;
};

}  // namespace

UnsavedChanges::UnsavedChanges(UMyViewController& screen, std::function<bool()> save, std::function<void()> leave)
    : screen_(screen), save_(std::move(save)), leave_(std::move(leave)) {
    choice_ = std::make_shared<LeaveChoice>(
        [this] {
            changed_ = false;
            leave_();
        },
        [this] { back(); });
}

void UnsavedChanges::back() {
    if (!changed_) return leave_();
    if (!screen_.context()->device().isConnect()) return askToLeave(UMyViewController::kOffline);
    leaving_ = save_();
}

void UnsavedChanges::askToLeave(const std::string& why) {
    auto alert = platform::AlertView::create(kNotSaved, why + "\n" + kKept, choice_, "", {kDiscard, kRetry});
    // Trying again keeps the edits: it is the answer Return and Escape give.
    alert->setCancelButtonIndex(kRetryIndex);
    alert->show();
}

bool UnsavedChanges::saveAnswered(const UserDataAnswer& answer, double seconds, const std::string& refusedText) {
    const bool leaving = leaving_;
    leaving_ = false;
    if (answer.accepted()) {
        changed_ = false;
        return true;
    }
    if (!answer.decided()) {
        // The changes stay unsaved; a reader on the way out chooses whether to wait for them.
        if (leaving && changed_) {
            askToLeave(answer.message && !answer.message->empty() ? *answer.message
                                                                  : UMyViewController::kTransportFailure);
            return false;
        }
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
