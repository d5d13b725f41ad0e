#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace paperlark {

class MyTheSegmentControlDelegate {
public:
    virtual ~MyTheSegmentControlDelegate() = default;
    // 0: the first half was tapped, 1: the second.
    virtual void selectedSegmentAtIndex(long index) {}
};

// A switch of two halves, each a button with its own normal and selected picture. Every tap reports,
// also a tap on the half already selected.
class MyTheSegmentControl : public platform::View {
public:
    static std::shared_ptr<MyTheSegmentControl> initWithFrame(const platform::Rect& frame,
                                                              std::weak_ptr<MyTheSegmentControlDelegate> delegate,
                                                              const std::string& firImage,
                                                              const std::string& firSelImage,
                                                              const std::string& secImage,
                                                              const std::string& secSelImage, bool isSelectEmail);
    std::string className() const override { return "MyTheSegmentControl"; }

    long selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(long index) { selectedIndex_ = index; }
    std::weak_ptr<MyTheSegmentControlDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<MyTheSegmentControlDelegate> delegate) { delegate_ = std::move(delegate); }

    // The two halves (built on the first layout pass).
    const std::vector<std::shared_ptr<platform::Button>>& buttons() const { return buttons_; }
    void layoutSubviews() override;
    void selectedSegment(platform::Button& sender);
    // Lays the halves out and captions them: the first and the second title, grey in 15 points,
    // white on the selected half.
    void setTitles(const std::string& first, const std::string& second);

private:
    explicit MyTheSegmentControl(const platform::Rect& frame) : View(frame) {}
    void build();

    std::weak_ptr<MyTheSegmentControlDelegate> delegate_;
    long selectedIndex_ = 0;
    std::string pictures_[4];
    bool secondSelected_ = false;
    std::vector<std::shared_ptr<platform::Button>> buttons_;
};

}  // namespace paperlark
