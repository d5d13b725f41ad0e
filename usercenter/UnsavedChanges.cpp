#include "usercenter/UnsavedChanges.h"

#include <algorithm>
#include <vector>

#include "core/data/AppContext.h"
#include "core/views/AlertView.h"
#include "core/views/ViewDisplay.h"
#include "platform/foundation/MainThread.h"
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

// The saves whose screens were left with Back, until their answers come.
template <typename Flight>
std::vector<std::shared_ptr<Flight>>& leftSaves() {
    static std::vector<std::shared_ptr<Flight>> saves;
    return saves;
}

// How a save nobody waits for any more ended, said over the window: saved, refused (with the service's
// reason), or not saved (lost on the way: the changes are gone with the screen), on the display of the
// screen's context.
void sayHowItEnded(AppContext& context, const UserDataAnswer& answer, const std::string& refusedText) {
    std::string said = UnsavedChanges::kNotSaved;
    if (answer.accepted())
        said = UnsavedChanges::kSaved;
    else if (answer.decided() && answer.refused())
        said = answer.message && !answer.message->empty() ? *answer.message : refusedText;
    AlertView::sayOverTheWindow(ViewDisplay::of(context), said);
}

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
    if (isSaving()) {
        // The reader does not wait for the save: it goes on, and says how it ended.
        platform::assertMainThread("a save left with Back");
        flight_->left = true;
        leftSaves<Flight>().push_back(std::exchange(flight_, nullptr));
        leaving_ = false;
        changed_ = false;
        return leave_();
    }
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

void UnsavedChanges::tellSaved(AppContext& context) {
    AlertView::sayOverTheWindow(ViewDisplay::of(context), kSaved);
}

bool UnsavedChanges::saveAnswered(const UserDataAnswer& answer, double seconds, const std::string& refusedText) {
    const bool leaving = leaving_;
    leaving_ = false;
    if (answer.accepted()) {
        changed_ = false;
        tellSaved(*screen_.context());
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

std::shared_ptr<NUserDataService> UnsavedChanges::saveService() {
    flight_ = std::make_shared<Flight>();
    flight_->service = NUserDataService::init();
    return flight_->service;
}

bool UnsavedChanges::isSaving() const {
    return flight_ && flight_->service && !flight_->answered;
}

NUserDataService::Completion UnsavedChanges::whenSaved(NUserDataService::Completion done, std::string refusedText) {
    std::weak_ptr<Flight> weakFlight = flight_;
    std::weak_ptr<platform::Responder> screen = screen_.weak_from_this();
    std::weak_ptr<AppContext> context = screen_.context();
    return [weakFlight, screen, context, done = std::move(done),
            refusedText = std::move(refusedText)](const UserDataAnswer& answer) {
        auto flight = weakFlight.lock();
        if (!flight || flight->answered) return;
        flight->answered = true;
        if (flight->left) {
            std::erase(leftSaves<Flight>(), flight);
            if (auto alive = context.lock()) sayHowItEnded(*alive, answer, refusedText);
            return;
        }
        if (screen.lock() && done) done(answer);
    };
}

}  // namespace paperlark
