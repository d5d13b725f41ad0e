#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/screens/ListSource.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace paperlark {

class ListBinding;
class ScreenBase;

// What a ListBinding shows over its screen besides the rows (ListBinding::overlay()):
//   - the end text of a failure: the service's short message (failureText() changes or drops it),
//   - empty words (emptyText()) while an answer left the list without rows,
//   - a spinner (spinner()) while a load the screen asked for (ListBinding::load()) runs,
//   - the failure words where the rows would be (failureNotice()) while a failed load left the list
//     without rows.
class ListOverlay {
public:
    ListOverlay(const ListOverlay&) = delete;
    ListOverlay& operator=(const ListOverlay&) = delete;

    // Words in the middle of the view while an answer left the list without rows (again: other words).
    void emptyText(const std::string& text);
    // A spinner near the view's top while a load asked for by ListBinding::load() runs.
    void spinner();
    // The end text of a failure: what text gives for the source's failure (without it the failure
    // itself); nothing shows for an empty text.
    void failureText(std::function<std::string(const std::string& failure)> text) { failureText_ = std::move(text); }
    // The failure words where the rows would be while a failed load left the list without rows
    // (followLoadFailure); top is where the rows start when it is not the list's top. They show only
    // while no source beside the main one has rows.
    void failureNotice(float top = -1) {
        failureNotice_ = true;
        noticeTop_ = top;
    }
    // The end texts go over the window (a page under a tab bar and a navigation bar) instead of in the
    // screen's own box, and only while no other screen covers it.
    void endTextOverTheWindow() { overTheWindow_ = true; }

private:
    friend class ListBinding;
    explicit ListOverlay(std::weak_ptr<ScreenBase> screen) : screen_(std::move(screen)) {}

    void followEmpty(const ListSource& source);
    void startSpinner();
    void stopSpinner();
    // The screen's end text for a source's failure.
    void sayFailure(const ListSource& source);
    // The end text said over the window with the failure words where the rows would be goes: those words
    // tell it now.
    void giveWayToNotice(const ListSource& source);
    // Whether the failure words where the rows would be tell of the main source's failure (followFailure
    // shows them): its failure is then said there alone.
    bool noticeSays(const ListSource& source, bool othersHaveRows) const {
        return failureNotice_ && !othersHaveRows && source.rows().empty() && !source.failure().empty();
    }
    void followFailure(platform::ScrollView& list, const ListSource& source, ListSource::Change change,
                       bool othersHaveRows);
    // A source beside the main one has rows.
    void otherHasRows(platform::ScrollView& list);

    std::weak_ptr<ScreenBase> screen_;
    std::shared_ptr<platform::Label> empty_;
    std::shared_ptr<platform::ActivityIndicator> spinner_;
    std::function<std::string(const std::string&)> failureText_;
    // The last end text said over the window, and the failure it told of.
    std::weak_ptr<platform::View> said_;
    std::string saidFailure_;
    bool overTheWindow_ = false;
    bool failureNotice_ = false;
    float noticeTop_ = -1;
};

}  // namespace paperlark
