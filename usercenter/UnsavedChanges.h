#pragma once

#include <functional>
#include <memory>
#include <string>

#include "account/NUserDataService.h"

namespace platform {
class AlertViewDelegate;
}

namespace paperlark {

class UMyViewController;

// For screens that save on leaving: once something changed (setChanged), back saves, and the screen
// closes when the save is accepted. saveAnswered reads the save's answer: accepted, true (the caller
// closes the screen). The server's refusal is said (refusedText when it gave no reason) and settles
// the changes: the next back leaves without them. A save that decided nothing (lost on the way, an
// HTTP error page, a body outside the reply envelope) keeps the changes unsaved and is said: as a
// failure after the save button, and, when back sent it (or back found no network), as the question
// kNotSaved, which lets the reader try again (kRetry, the key button) or leave without the changes
// (kDiscard): a service that is down never holds the reader on the screen.
class UnsavedChanges {
public:
    static constexpr const char* kNotSaved = "修改未能保存";
    static constexpr const char* kKept = "修改仍保留在本页，可以重试，或放弃修改后离开。";
    static constexpr const char* kDiscard = "放弃修改";
    static constexpr const char* kRetry = "重试";

    // save sends the changes and answers whether they went (a check may stop them first); leave closes
    // the screen without them.
    UnsavedChanges(UMyViewController& screen, std::function<bool()> save, std::function<void()> leave);
    UnsavedChanges(const UnsavedChanges&) = delete;
    UnsavedChanges& operator=(const UnsavedChanges&) = delete;

    void setChanged(bool changed) { changed_ = changed; }
    bool hasUnsavedChanges() const { return changed_; }
    // Back: the screen leaves when nothing changed; otherwise the changes are saved first.
    void back();
    bool saveAnswered(const UserDataAnswer& answer, double seconds, const std::string& refusedText);

private:
    // The changes could not be saved on leaving (why): the reader chooses.
    void askToLeave(const std::string& why);

    UMyViewController& screen_;
    std::function<bool()> save_;
    std::function<void()> leave_;
    bool changed_ = false;
    bool leaving_ = false;  // the save on the way was sent by back
    std::shared_ptr<platform::AlertViewDelegate> choice_;
};

}  // namespace paperlark
