/*
 * Keeps a row of segments as two parallel vectors, titles and enabled flags, plus the selected
 * index or kNoSegment. Inserting and clearing change both vectors together, so an index checked
 * against the titles also fits the flags. A touch is turned into a segment by its horizontal
 * position, and only that path sends ValueChanged; selecting from code is silent.
 */
#include "platform/ui/SegmentedControl.h"

#include <algorithm>

namespace platform {

std::shared_ptr<SegmentedControl> SegmentedControl::create(const std::vector<std::string>& items, const Rect& frame) {
    auto c = std::shared_ptr<SegmentedControl>(new SegmentedControl(frame));
    for (const auto& item : items) c->insertSegmentWithTitle(item, c->numberOfSegments());
    return c;
}

std::string SegmentedControl::dumpText() const {
    std::string s;
    for (std::size_t i = 0; i < titles_.size(); ++i) s += (i ? " | " : "") + titles_[i];
    return s;
}

std::string SegmentedControl::dumpState() const {
    std::string base = Control::dumpState();
    return "selected=" + std::to_string(selected_) + (base.empty() ? "" : "," + base);
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index) {
    std::size_t at = std::size_t(std::clamp(index, 0, numberOfSegments()));
    titles_.insert(titles_.begin() + std::ptrdiff_t(at), title);
    enabled_.insert(enabled_.begin() + std::ptrdiff_t(at), true);
    // The selection stays with its segment: with 1 selected, inserting at 0 or 1 makes it 2.
    // kNoSegment lies below every position and is left alone.
    if (selected_ >= int(at)) ++selected_;
}

void SegmentedControl::removeAllSegments() {
    titles_.clear();
    enabled_.clear();
    selected_ = kNoSegment;
}

void SegmentedControl::setTitle(const std::string& title, int segment) {
    if (segment >= 0 && segment < numberOfSegments()) titles_[std::size_t(segment)] = title;
}

std::string SegmentedControl::titleForSegmentAtIndex(int segment) const {
    return segment >= 0 && segment < numberOfSegments() ? titles_[std::size_t(segment)] : std::string();
}

void SegmentedControl::setEnabledForSegment(bool enabled, int segment) {
    if (segment >= 0 && segment < numberOfSegments()) enabled_[std::size_t(segment)] = enabled;
}

bool SegmentedControl::isEnabledForSegment(int segment) const {
    return segment >= 0 && segment < numberOfSegments() && enabled_[std::size_t(segment)];
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    selected_ = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
}

Rect SegmentedControl::rectForSegment(int segment) const {
    if (titles_.empty()) return {};
    float w = bounds().width() / float(titles_.size());
    return {w * float(segment), 0, w, bounds().height()};
}

void SegmentedControl::endTracking(Point location, bool inside) {
    if (!inside || titles_.empty()) return;
    // The clamp keeps the right edge in the last segment: with three segments in a width of 300, x
    // = 300 gives 3, which becomes 2.
    int segment = std::clamp(int(location.x / (bounds().width() / float(titles_.size()))), 0, numberOfSegments() - 1);
    if (!isEnabledForSegment(segment)) return;
    bool changed = segment != selected_;
    selected_ = segment;
    if (changed || momentary_) sendActionsForControlEvents(ValueChanged);
    // Cleared after the action is sent, so a handler can still read which segment was tapped.
    if (momentary_) selected_ = kNoSegment;
}

}  // namespace platform
