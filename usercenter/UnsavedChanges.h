#pragma once

#include <functional>
#include <memory>
#include <string>

#include "account/NUserDataService.h"

namespace platform {
class AlertViewDelegate;
}

namespace paperlark {

class AppContext;
class UMyViewController;

// For screens that save on leaving: once something changed (setChanged), back saves, and the screen
// closes when the save is accepted. saveAnswered reads the save's answer: accepted, true (the caller
// closes the screen). The server's refusal is said (refusedText when it gave no reason) and settles
// the changes: the next back leaves without them. A save that decided nothing (lost on the way, an
// HTTP error page, a body outside the reply envelope) keeps the changes unsaved and is said: as a
// failure after the save button, and, when back sent it (or back found no network), as the question
// kNotSaved, which lets the reader try again (kRetry, the key button) or leave without the changes
// (kDiscard): a service that is down never holds the reader on the screen. Back while a save is on its
// way leaves at once: the save goes on in the background (saveService, whenSaved) and says how it ended
// in a short message over the window (kSaved, kNotSaved or the refusal). An accepted save the screen
// waited for is said there too (kSaved): the screen closes with it.
class UnsavedChanges {
public:
    static constexpr const char* kNotSaved = "修改未能保存";
    static constexpr const char* kKept = "修改仍保留在本页，可以重试，或放弃修改后离开。";
    static constexpr const char* kDiscard = "放弃修改";
    static constexpr const char* kRetry = "重试";
    // Said when a save was accepted, over the window, whether or not its screen waited for it.
    static constexpr const char* kSaved = "修改已保存";
    // Says kSaved over the window of context: the saving screen closes, the reader reads it where they land.
    static void tellSaved(AppContext& context);

    // save sends the changes and answers whether they went (a check may stop them first); leave closes
    // the screen without them.
    UnsavedChanges(UMyViewController& screen, std::function<bool()> save, std::function<void()> leave);
    UnsavedChanges(const UnsavedChanges&) = delete;
    UnsavedChanges& operator=(const UnsavedChanges&) = delete;

    void setChanged(bool changed) { changed_ = changed; }
    bool hasUnsavedChanges() const { return changed_; }
    // Back: the screen leaves when nothing changed or a save is on its way (it goes on); otherwise the
    // changes are saved first.
    void back();
    bool saveAnswered(const UserDataAnswer& answer, double seconds, const std::string& refusedText);

    // The request object a save goes through, made anew for each save: the screen's cancelling of its
    // requests does not reach it, and it lives until its answer even when the screen is left.
    std::shared_ptr<NUserDataService> saveService();
    // The completion the save from saveService is sent with: done hears the answer while the screen
    // waits for it; once Back left the screen, the answer is said as a short message (refusedText when
    // a refusal gives no reason).
    NUserDataService::Completion whenSaved(NUserDataService::Completion done, std::string refusedText);
    // Whether a save is on its way.
    bool isSaving() const;

private:
    // A save on its way: kept by the screen, and after Back by the saves left (until their answers).
    struct Flight {
        std::shared_ptr<NUserDataService> service;
        bool left = false;
        bool answered = false;
    };

    // The changes could not be saved on leaving (why): the reader chooses.
    void askToLeave(const std::string& why);

    UMyViewController& screen_;
    std::function<bool()> save_;
    std::function<void()> leave_;
    bool changed_ = false;
    bool leaving_ = false;  // the save on the way was sent by back
    std::shared_ptr<platform::AlertViewDelegate> choice_;
    std::shared_ptr<Flight> flight_;
};

}  // namespace paperlark
