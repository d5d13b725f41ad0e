#pragma once

#include <cstddef>
#include <list>
#include <unordered_map>
#include <utility>

namespace platform {

// A map that keeps at most a given total cost of values, dropping the least recently used first.
// Each value's cost is given when it is put (1 for a count-bounded cache). Not thread-safe.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class LruCache {
public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity) {}

    // The value, marked as used now; null when absent.
    Value* find(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }

    // Puts the value (replacing one of the same key) and trims. A value costing more than the whole
    // capacity is not kept.
    Value* put(const Key& key, Value value, std::size_t cost = 1) {
        erase(key);
        if (cost > capacity_) return nullptr;
        order_.push_front({key, std::move(value), cost});
        index_[key] = order_.begin();
        total_ += cost;
        while (total_ > capacity_ && order_.size() > 1) dropOldest();
        return &order_.front().value;
    }

    void erase(const Key& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        total_ -= it->second->cost;
        order_.erase(it->second);
        index_.erase(it);
    }

    void clear() {
        index_.clear();
        order_.clear();
        total_ = 0;
    }

    // Drops the oldest entries until the total cost is at most limit.
    void trimTo(std::size_t limit) {
        while (total_ > limit && !order_.empty()) dropOldest();
    }

    std::size_t size() const { return order_.size(); }
    std::size_t cost() const { return total_; }
    std::size_t capacity() const { return capacity_; }
    void setCapacity(std::size_t capacity) {
        capacity_ = capacity;
        trimTo(capacity);
    }

private:
    struct Entry {
        Key key;
        Value value;
        std::size_t cost;
    };
    void dropOldest() {
        const Entry& last = order_.back();
        total_ -= last.cost;
        index_.erase(last.key);
        order_.pop_back();
    }

    std::size_t capacity_;
    std::size_t total_ = 0;
    std::list<Entry> order_;  // most recent first
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> index_;
};

}  // namespace platform
