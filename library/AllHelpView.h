#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace paperlark {

class AllHelpViewDelegate {
public:
    virtual ~AllHelpViewDelegate() = default;
    // The user dismissed a screen's help by swiping or through its control.
    virtual void handleSwipe() {}
    // The user chose to rate the application.
    virtual void evaluate() {}
};

// A full-screen help overlay on the key window: a picture explaining a gesture ("cleaning", "wall",
// "list", "cyclecontent") that goes away by a swipe or its control, or the rate prompt ("evaluate").
class AllHelpView : public platform::View {
public:
    static std::shared_ptr<AllHelpView> initWithFrame(const platform::Rect& frame, const std::string& type,
                                                      std::shared_ptr<AllHelpViewDelegate> delegate);
    std::string className() const override { return "AllHelpView"; }
    std::string dumpState() const override { return type_; }

    void show();
    const std::string& type() const { return type_; }

    void handleSwipeFrom();
    void closeAction();
    // Escape is the close button.
    bool accessibilityPerformEscape() override {
        closeAction();
        return true;
    }
    void setAction();
    void evaluateAction();
    void neverShow();

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    float beginPoint() const { return beginPoint_; }
    float endPoint() const { return endPoint_; }
    void setTouchPoints(float begin, float end) {
        beginPoint_ = begin;
        endPoint_ = end;
    }

protected:
    explicit AllHelpView(const platform::Rect& frame) : platform::View(frame) {}

private:
    void build();
    void buildRatePrompt();
    void addSwipe(unsigned directions);

    std::shared_ptr<AllHelpViewDelegate> delegate_;
    std::string type_;
    float beginPoint_ = 0, endPoint_ = 0;
};

// A picture wall: one of eight pictures at random, sliding in on the key window; the first showing of
// an application version also opens the "wall" help. A left swipe (or that help's swipe) slides it out.
class WallView : public platform::View, public AllHelpViewDelegate {
public:
    static std::shared_ptr<WallView> initWithFrame(const platform::Rect& frame,
                                                   const std::shared_ptr<platform::View>& view = nullptr);
    std::string className() const override { return "WallView"; }
    // The picture drawn: "1.jpg" to "8.jpg".
    const std::string& pictureName() const { return pictureName_; }

    void show();
    void handleSwipeFrom();
    void handleSwipe() override;

protected:
    explicit WallView(const platform::Rect& frame) : platform::View(frame) {}

private:
    std::string pictureName_;
    std::shared_ptr<platform::ImageView> imageView_;
};

namespace HelpSliding {
// Slides view out with a push transition of 0.3 s and removes it when the transition stops.
void pushOut(const std::shared_ptr<platform::View>& view, bool fromLeft);
}  // namespace HelpSliding

}  // namespace paperlark
