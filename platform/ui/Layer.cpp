/*
 * Keeps the layer tree and each layer's animations by key. A parent owns its sublayers and a
 * sublayer points back weakly, so the two do not keep each other alive. Both structures are
 * updated so that a layer has one parent at a time and a key one animation; whatever is displaced
 * is removed or detached first.
 */
#include "platform/ui/Layer.h"

#include <algorithm>

#include "platform/ui/LayerAnimation.h"

namespace platform {

std::shared_ptr<Layer> Layer::create(const Rect& frame) {
    return std::shared_ptr<Layer>(new Layer(frame));
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) {
    insertSublayer(layer, sublayers_.size());
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index) {
    if (!layer || layer.get() == this) return;
    // The argument may refer to an entry in the very list that the removal erases from, so a copy
    // keeps the layer alive.
    auto keep = layer;
    keep->removeFromSuperlayer();
    // Clamped after the removal, which may have shortened this list: re-adding one of three
    // children arrives with index 3, finds two left and goes in at 2.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + std::ptrdiff_t(index), keep);
    keep->superlayer_ = weak_from_this();
}

void Layer::removeFromSuperlayer() {
    auto parent = superlayer_.lock();
    superlayer_.reset();
    if (!parent) return;
    auto& list = parent->sublayers_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; }), list.end());
}

void Layer::addAnimation(const std::shared_ptr<LayerAnimation>& animation, const std::string& key) {
    if (!animation) return;
    removeAnimationForKey(key);
    animations_[key] = animation;
    // shared_from_this needs the layer to be owned by a shared_ptr already, as create ensures.
    animation->attach(shared_from_this(), key);
}

std::shared_ptr<LayerAnimation> Layer::animationForKey(const std::string& key) const {
    auto it = animations_.find(key);
    return it == animations_.end() ? nullptr : it->second;
}

void Layer::removeAnimationForKey(const std::string& key) {
    auto it = animations_.find(key);
    if (it == animations_.end()) return;
    // Holds the animation past the erase, which may drop the last other reference; detach then
    // runs with the key already gone.
    auto animation = it->second;
    animations_.erase(it);
    animation->detach();
}

void Layer::removeAllAnimations() {
    // The map is emptied before the first detach, so the loop walks a local copy that changes to
    // animations_ cannot disturb.
    auto all = std::move(animations_);
    animations_.clear();
    for (auto& [key, animation] : all) animation->detach();
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    keys.reserve(animations_.size());
    for (const auto& [k, v] : animations_) keys.push_back(k);
    return keys;
}

}  // namespace platform
