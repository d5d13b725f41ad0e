#pragma once

#include <string>

#include "account/NUserDataService.h"

namespace paperlark {

class UMyViewController;

// For screens that save on leaving: once something changed (setChanged), back saves, and the screen
// closes when the save is accepted. saveAnswered reads the save's answer: accepted, true (the caller
// closes the screen). The server's refusal is said (refusedText when it gave no reason) and settles
// the changes: the next back leaves without them. A save that decided nothing (lost on the way, an
// HTTP error page, a body outside the reply envelope) is said as a failure and keeps the changes
// unsaved: the next back saves them again.
class UnsavedChanges {
public:
    explicit UnsavedChanges(UMyViewController& screen) : screen_(screen) {}

    void setChanged(bool changed) { changed_ = changed; }
    bool hasUnsavedChanges() const { return changed_; }
    bool saveAnswered(const UserDataAnswer& answer, double seconds, const std::string& refusedText);

private:
    UMyViewController& screen_;
    bool changed_ = false;
};

}  // namespace paperlark
