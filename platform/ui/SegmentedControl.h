/*
 * Declares a control that remembers its segments' titles, their enabled flags and at most one
 * selected index. Code fills and changes the row through the insert, set and remove calls, while
 * the end of a touch changes the selection through endTracking. The dump methods give the titles
 * and the selection as text.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

namespace platform {

// A row of equally wide segments; a tap selects one and sends value-changed.
class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;

    static std::shared_ptr<SegmentedControl> create(const std::vector<std::string>& items, const Rect& frame = {});
    std::string className() const override { return "SegmentedControl"; }
    // Titles joined by " | "; the selected index goes to the state.
    std::string dumpText() const override;
    std::string dumpState() const override;

    int numberOfSegments() const { return int(titles_.size()); }
    // An index outside the row is clamped, so a large one appends.
    void insertSegmentWithTitle(const std::string& title, int index);
    void removeAllSegments();
    void setTitle(const std::string& title, int segment);
    std::string titleForSegmentAtIndex(int segment) const;
    void setEnabledForSegment(bool enabled, int segment);
    bool isEnabledForSegment(int segment) const;
    int selectedSegmentIndex() const { return selected_; }
    // Any index outside the row, kNoSegment included, clears the selection.
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    // When on, tapping an enabled segment reports every time and leaves nothing selected.
    void setMomentary(bool on) { momentary_ = on; }
    Color tintColor() const { return tint_; }
    void setTintColor(const Color& c) { tint_ = c; }
    Rect rectForSegment(int segment) const;

protected:
    explicit SegmentedControl(const Rect& frame) : Control(frame) { setOpaque(false); }
    void endTracking(Point location, bool inside) override;

private:
    std::vector<std::string> titles_;
    std::vector<bool> enabled_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
    Color tint_ = Color::rgba(0, 0.48f, 1);
};

}  // namespace platform
