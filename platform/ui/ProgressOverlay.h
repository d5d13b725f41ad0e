#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

// The waiting overlay: a dark box with a spinner and a label, or with text only. It covers its host
// and swallows touches while shown. One object is meant to be reused: showing again replaces the
// text and cancels a pending delayed hide.
class ProgressOverlay : public View {
public:
    enum class Mode { Waiting, Text };

    static std::shared_ptr<ProgressOverlay> create();
    std::string className() const override { return "ProgressOverlay"; }

    // host null: the presentation host. Returns false if there is nowhere to show.
    bool showWaiting(const std::string& label, const std::shared_ptr<View>& host = nullptr);
    bool showText(const std::string& text, const std::shared_ptr<View>& host = nullptr);
    void hide();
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

    std::shared_ptr<View> box_;
    std::shared_ptr<ActivityIndicator> indicator_;
    std::shared_ptr<Label> label_;
    Mode mode_ = Mode::Waiting;
    RunLoop::TaskId pendingHide_ = 0;
    std::function<void()> onHidden_;
};

}  // namespace platform
