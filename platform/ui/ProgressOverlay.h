#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

// The waiting overlay: a dark box with a spinner and a label, or with text only. While waiting it
// covers its host and swallows touches; a text lets them through. One object is meant to be reused: showing again
// replaces the text and cancels a pending delayed hide. A text is a short message: it waits for the messages already on
// screen (ShortMessageSlot) and stays at least as long as it takes to read.
class ProgressOverlay : public View {
public:
    enum class Mode { Waiting, Text };

    static std::shared_ptr<ProgressOverlay> create();
    std::string className() const override { return "ProgressOverlay"; }

    // host null: the presentation host. Returns false if there is nowhere to show.
    bool showWaiting(const std::string& label, const std::shared_ptr<View>& host = nullptr);
    bool showText(const std::string& text, const std::shared_ptr<View>& host = nullptr);
    void hide();
    // For a text, the delay is at least its reading time and counts from when it shows.
    void hideAfterDelay(double seconds);
    bool isShowing() const { return superview() != nullptr; }
    Mode mode() const { return mode_; }
    const std::shared_ptr<Label>& label() const { return label_; }
    const std::shared_ptr<ActivityIndicator>& indicator() const { return indicator_; }
    void setOnHidden(std::function<void()> callback) { onHidden_ = std::move(callback); }

    void layoutSubviews() override;
    ~ProgressOverlay() override;

protected:
    ProgressOverlay();

private:
    bool showIn(const std::shared_ptr<View>& host);
    void cancelPendingHide();
    void scheduleHide(double seconds);

    std::shared_ptr<View> box_;
    std::shared_ptr<ActivityIndicator> indicator_;
    std::shared_ptr<Label> label_;
    Mode mode_ = Mode::Waiting;
    RunLoop::TaskId pendingHide_ = 0;
    double hideDelay_ = -1;  // the delay of a text waiting for its turn
    std::function<void()> onHidden_;
};

}  // namespace platform
