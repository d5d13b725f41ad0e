/*
 * Keeps the view tree and the geometry, layout, hit testing, first responder and gestures that
 * depend on it. Parents own their subviews and are pointed back to weakly; subviews_ runs from
 * back to front. A size change goes down through the autoresizing masks and marks layout, which
 * layoutIfNeeded carries out later. Moving a view between windows ends editing inside it,
 * announces the move, changes the tree and then reports it. The window's slot names the one first
 * responder. Walks that call out to subviews often use a copy of the list, as callbacks may change
 * it.
 */
#include "platform/ui/View.h"

#include <algorithm>

#include "platform/ui/GestureRecognizer.h"

namespace platform {

std::shared_ptr<View> View::create(const Rect& frame) {
    return std::shared_ptr<View>(new View(frame));
}

View::View(const Rect& frame) : frame_(frame), bounds_({0, 0}, frame.size), layer_(Layer::create(frame)) {}

bool View::accessibilityPerformEscape() {
    if (!closeOver_) return false;
    // The handler may release this view or replace closeOver_, so both the view and a copy of the
    // handler are held while it runs.
    auto keep = sharedView();
    const auto close = closeOver_;
    close();
    return true;
}

View::~View() {
    // A subview held elsewhere outlives its parent and becomes a root.
    for (auto& sub : subviews_) sub->superview_.reset();
}

void View::setFrame(const Rect& frame) {
    Size oldSize = frame_.size;
    frame_ = frame;
    layer_->setFrame(frame);
    // A mere move skips this block, as the subviews' positions are relative to this view.
    if (oldSize != frame.size) {
        // Must come before resizeSubviews, which reads bounds_ as the new size.
        bounds_.size = frame.size;
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

void View::setBounds(const Rect& bounds) {
    Size oldSize = bounds_.size;
    // The centre is read before the frame changes. A frame at (10, 10) of 100 by 50 has its centre
    // at (60, 35), so a new size of 40 by 20 puts the origin at (40, 25).
    Point c = center();
    bounds_ = bounds;
    if (oldSize != bounds.size) {
        // A size change keeps the centre, as the frame is derived from it.
        frame_ = {{c.x - bounds.size.width / 2, c.y - bounds.size.height / 2}, bounds.size};
        layer_->setFrame(frame_);
        resizeSubviews(oldSize);
        setNeedsLayout();
    }
}

void View::setCenter(Point c) {
    frame_.origin = {c.x - frame_.size.width / 2, c.y - frame_.size.height / 2};
    layer_->setFrame(frame_);
}

void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    // Iterates over a copy, since autoresizing calls setFrame on each subview.
    auto subs = subviews_;
    for (auto& sub : subs) sub->autoresize(oldSize, bounds_.size);
}

namespace {
// Shares delta among the flexible parts in proportion to their sizes (equally if all are zero).
void distribute(float delta, float& lead, float& size, float& trail, bool flexLead, bool flexSize, bool flexTrail) {
    // With a delta of 40, a flexible lead of 20 and a flexible size of 60 grow by 10 and 30.
    float total = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
    int count = int(flexLead) + int(flexSize) + int(flexTrail);
    // With nothing flexible the parts stay as they are, and the division by count is never
    // reached.
    if (count == 0) return;
    auto share = [&](float part) { return total > 0 ? delta * part / total : delta / float(count); };
    float dLead = flexLead ? share(lead) : 0;
    float dSize = flexSize ? share(size) : 0;
    float dTrail = flexTrail ? share(trail) : 0;
    lead += dLead;
    size += dSize;
    trail += dTrail;
}
}  // namespace

void View::autoresize(Size oldSuper, Size newSuper) {
    if (autoresizingMask_ == AutoresizingNone) return;
    Rect f = frame_;
    // The right margin comes from the parent's old width, the one this frame was set against.
    float left = f.x(), width = f.width(), right = oldSuper.width - f.x() - f.width();
    distribute(newSuper.width - oldSuper.width, left, width, right, autoresizingMask_ & FlexibleLeftMargin,
               autoresizingMask_ & FlexibleWidth, autoresizingMask_ & FlexibleRightMargin);
    float top = f.y(), height = f.height(), bottom = oldSuper.height - f.y() - f.height();
    distribute(newSuper.height - oldSuper.height, top, height, bottom, autoresizingMask_ & FlexibleTopMargin,
               autoresizingMask_ & FlexibleHeight, autoresizingMask_ & FlexibleBottomMargin);
    // Shrinking can push a size below zero, so it is cut off there. setFrame then carries the
    // change on to this view's own subviews.
    setFrame({left, top, std::max(0.f, width), std::max(0.f, height)});
}

// ---- hierarchy

std::shared_ptr<View> View::window() const {
    // Starts with the view itself, so a window is its own window.
    for (auto v = std::const_pointer_cast<View>(sharedView()); v; v = v->superview())
        if (v->isWindow()) return v;
    return nullptr;
}

std::shared_ptr<const View> View::root() const {
    auto v = sharedView();
    while (auto up = v->superview()) v = up;
    return v;
}

bool View::isDescendantOfView(const std::shared_ptr<const View>& view) const {
    if (!view) return false;
    for (auto v = sharedView(); v; v = v->superview())
        if (v == view) return true;
    return false;
}

void View::notifyWillMoveToWindow(const std::shared_ptr<View>& newWindow) {
    // The view hears of the move before its subviews do, while the tree is still unchanged.
    willMoveToWindow(newWindow);
    auto subs = subviews_;
    for (auto& s : subs) s->notifyWillMoveToWindow(newWindow);
}

void View::notifyMovedToWindow(const std::shared_ptr<View>& oldWindow, const std::shared_ptr<View>& newWindow) {
    // A move within one window is no window change and reports nothing.
    if (oldWindow == newWindow) return;
    didMoveToWindow();
    auto subs = subviews_;
    for (auto& s : subs) s->notifyMovedToWindow(oldWindow, newWindow);
}

void View::detachFromParent() {
    auto parent = superview_.lock();
    if (!parent) return;
    // The parent is told while the view is still in its list.
    parent->willRemoveSubview(sharedView());
    auto& list = parent->subviews_;
    // Erasing may drop the list's owning reference, so callers must hold the view themselves.
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& v) { return v.get() == this; }), list.end());
    superview_.reset();
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    if (!view || view.get() == this || isDescendantOfView(view)) return;  // no cycles
    // The argument may refer to an entry of the very list it is erased from, so a copy is held.
    auto keep = view;
    auto oldParent = keep->superview();
    auto oldWindow = keep->window();
    auto newWindow = window();
    if (oldParent.get() == this) {
        // Reordering only: no move notifications.
        auto& list = subviews_;
        // The view is taken out first, so index counts the list without it.
        list.erase(std::find(list.begin(), list.end(), keep));
        list.insert(list.begin() + std::ptrdiff_t(std::min(index, list.size())), keep);
        return;
    }
    if (oldWindow != newWindow) {
        if (oldWindow) {
            auto fr = std::dynamic_pointer_cast<View>(oldWindow->currentFirstResponder());
            // Editing ends while the view is still in its old window, because resigning looks the
            // slot up through the tree.
            if (fr && fr->isDescendantOfView(keep)) fr->endEditing(true);
        }
        keep->notifyWillMoveToWindow(newWindow);
    }
    keep->willMoveToSuperview(sharedView());
    keep->detachFromParent();
    // An index past the end puts the view in front.
    subviews_.insert(subviews_.begin() + std::ptrdiff_t(std::min(index, subviews_.size())), keep);
    keep->superview_ = std::static_pointer_cast<View>(shared_from_this());
    keep->setNeedsLayout();
    setNeedsLayout();
    // The reports come after the list and the back pointer agree, so callbacks see the finished
    // tree.
    keep->didMoveToSuperview();
    keep->notifyMovedToWindow(oldWindow, newWindow);
    didAddSubview(keep);
}

void View::addSubview(const std::shared_ptr<View>& view) {
    insertSubview(view, subviews_.size());
}

void View::insertSubviewAboveSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // With an unknown sibling the view goes to the front.
    if (it == subviews_.end()) return addSubview(view);
    std::size_t index = std::size_t(it - subviews_.begin()) + 1;
    if (view && view->superview().get() == this) {
        auto own = std::find(subviews_.begin(), subviews_.end(), view);
        // insertSubview removes the view before inserting, which shifts later places down by one.
        // Putting A above C in A, B, C turns index 3 into 2 and gives B, C, A.
        if (std::size_t(own - subviews_.begin()) < index) --index;
    }
    insertSubview(view, index);
}

void View::insertSubviewBelowSubview(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // With an unknown sibling the view goes to the back.
    if (it == subviews_.end()) return insertSubview(view, 0);
    std::size_t index = std::size_t(it - subviews_.begin());
    if (view && view->superview().get() == this) {
        auto own = std::find(subviews_.begin(), subviews_.end(), view);
        // The same shift as above: A below C in A, B, C turns index 2 into 1 and gives B, A, C.
        if (std::size_t(own - subviews_.begin()) < index) --index;
    }
    insertSubview(view, index);
}

void View::removeFromSuperview() {
    auto parent = superview();
    if (!parent) return;
    auto self = sharedView();  // keep alive through the notifications
    auto oldWindow = window();
    if (oldWindow) {
        // The window's slot must not go on naming a view that leaves it, so a responder in this
        // subtree is made to resign, by force if needed.
        auto fr = std::dynamic_pointer_cast<View>(oldWindow->currentFirstResponder());
        if (fr && fr->isDescendantOfView(self)) fr->endEditing(true);
        notifyWillMoveToWindow(nullptr);
    }
    willMoveToSuperview(nullptr);
    detachFromParent();
    parent->setNeedsLayout();
    didMoveToSuperview();
    notifyMovedToWindow(oldWindow, nullptr);
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // Only the one view changes its place among the others: bringing B forward in A, B, C, D gives
    // A, C, D, B.
    std::rotate(it, it + 1, subviews_.end());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) return;
    // Sending C back in A, B, C, D gives C, A, B, D.
    std::rotate(subviews_.begin(), it, it + 1);
}

void View::exchangeSubviewAtIndex(std::size_t a, std::size_t b) {
    if (a < subviews_.size() && b < subviews_.size()) std::swap(subviews_[a], subviews_[b]);
}

std::shared_ptr<View> View::viewWithTag(long tag) {
    // Searches depth first from this view, so the first match in back-to-front order wins.
    if (tag_ == tag) return sharedView();
    for (auto& sub : subviews_)
        if (auto found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

// ---- layout

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the call, so a request made during layoutSubviews survives for the next
        // pass.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Goes down even when this view needs no layout, as a subview may have asked for its own.
    auto subs = subviews_;
    for (auto& s : subs) s->layoutIfNeeded();
}

void View::sizeToFit() {
    Size s = sizeThatFits(frame_.size);
    setFrame({frame_.origin, s});
}

// ---- coordinates

Point View::pointToSuperview(Point p) const {
    // The bounds origin acts as a scroll offset. With bounds at (0, 100) and the frame at (10,
    // 20), point (5, 130) becomes (15, 50).
    return {p.x - bounds_.origin.x + frame_.origin.x, p.y - bounds_.origin.y + frame_.origin.y};
}

Point View::pointFromSuperview(Point p) const {
    return {p.x - frame_.origin.x + bounds_.origin.x, p.y - frame_.origin.y + bounds_.origin.y};
}

Point View::convertPointToView(Point point, const std::shared_ptr<const View>& view) const {
    // Up to the root, then down to the target.
    auto v = sharedView();
    for (; v->superview(); v = v->superview()) {
        // An ancestor as the target is reached on the way up, and the climb ends there.
        if (view && v == view) return point;
        point = v->pointToSuperview(point);
    }
    // Without a target the point stays in the root's coordinates. Otherwise the target takes it
    // down from its own root, so both views need the same one.
    if (!view || view == v) return point;
    return view->convertPointFromView(point, nullptr);
}

Point View::convertPointFromView(Point point, const std::shared_ptr<const View>& view) const {
    if (view) point = view->convertPointToView(point, nullptr);
    std::vector<std::shared_ptr<const View>> chain;
    // Collected from this view upwards, then walked in reverse, since the point comes down from
    // the root.
    for (auto v = sharedView(); v->superview(); v = v->superview()) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->pointFromSuperview(point);
    return point;
}

Rect View::convertRectToView(const Rect& rect, const std::shared_ptr<const View>& view) const {
    // Only the origin needs converting, because the steps between views just shift points and
    // never scale them.
    return {convertPointToView(rect.origin, view), rect.size};
}

Rect View::convertRectFromView(const Rect& rect, const std::shared_ptr<const View>& view) const {
    return {convertPointFromView(rect.origin, view), rect.size};
}

// ---- hit testing

bool View::pointInside(Point point, const Event*) const {
    return bounds_.contains(point);
}

std::shared_ptr<View> View::hitTest(Point point, const Event* event) {
    // A hidden, disabled or nearly transparent view takes its whole subtree out of hit testing.
    if (hidden_ || !userInteractionEnabled_ || alpha_ <= 0.01f) return nullptr;
    // Subviews that stick out can't be hit there unless pointInside is overridden.
    if (!pointInside(point, event)) return nullptr;
    auto subs = subviews_;
    // The last subview is drawn in front by the list's order, so it is asked first.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto hit = (*it)->hitTest((*it)->pointFromSuperview(point), event)) return hit;
    return sharedView();
}

// ---- responders

std::shared_ptr<Responder> View::nextResponder() const {
    // A responder set for this view stands in the chain ahead of the superview.
    if (auto controller = delegateResponder_.lock()) return controller;
    return superview();
}

std::shared_ptr<Responder> View::currentFirstResponder() const {
    auto w = window();
    // The slot holds its responder weakly, so a destroyed one reads as null.
    return w ? w->firstResponderSlot_.lock() : nullptr;
}

bool View::isFirstResponder() const {
    auto fr = currentFirstResponder();
    return fr && fr.get() == static_cast<const Responder*>(this);
}

bool View::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    auto w = window();
    if (!w || !canBecomeFirstResponder()) return false;
    // The present holder must give up the role first; if it refuses, nothing changes.
    if (auto current = w->firstResponderSlot_.lock())
        if (!current->resignFirstResponder()) return false;
    w->firstResponderSlot_ = weak_from_this();
    didBecomeFirstResponder();
    return true;
}

bool View::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    // The slot is emptied before the notification, so its handlers no longer see this view as
    // first responder.
    window()->firstResponderSlot_.reset();
    didResignFirstResponder();
    return true;
}

bool View::endEditing(bool force) {
    auto fr = std::dynamic_pointer_cast<View>(currentFirstResponder());
    // A responder outside this subtree is none of this view's concern and counts as success.
    if (!fr || !fr->isDescendantOfView(sharedView())) return true;
    if (fr->resignFirstResponder()) return true;
    if (!force) return false;
    // The responder refused, so its slot is cleared directly. It is still notified, which lets
    // subclasses finish their editing state.
    if (auto w = fr->window()) w->firstResponderSlot_.reset();
    fr->didResignFirstResponder();
    return true;
}

// ---- gestures

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recogniser belongs to one view at a time, so it leaves the old one before joining this
    // one.
    if (auto old = recognizer->view()) old->removeGestureRecognizer(recognizer);
    gestureRecognizers_.push_back(recognizer);
    recognizer->setView(sharedView());
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    gestureRecognizers_.erase(it);
    recognizer->setView(nullptr);
}

}  // namespace platform
