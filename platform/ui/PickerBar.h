#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace platform {

// The bar above a wheel shown in place of the keyboard: 取消 on the left puts the wheel away and keeps
// what was there, 完成 on the right takes the wheel's row. The owner decides what each does.
class PickerBar : public View {
public:
    static constexpr float kHeight = 44;
    static constexpr const char* kCancelTitle = "取消";
    static constexpr const char* kDoneTitle = "完成";

    static std::shared_ptr<PickerBar> create(float width);
    std::string className() const override { return "PickerBar"; }

    void setOnCancel(std::function<void()> f) { onCancel_ = std::move(f); }
    void setOnDone(std::function<void()> f) { onDone_ = std::move(f); }
    const std::shared_ptr<Button>& cancelButton() const { return cancel_; }
    const std::shared_ptr<Button>& doneButton() const { return done_; }
    // What the buttons do (also the keyboard's Escape and Return).
    void cancel();
    void done();

    void layoutSubviews() override;

private:
    explicit PickerBar(const Rect& frame);
    void attachButtons();

    std::shared_ptr<Button> cancel_;
    std::shared_ptr<Button> done_;
    std::function<void()> onCancel_;
    std::function<void()> onDone_;
};

}  // namespace platform
