#include "platform/foundation/JsonLimits.h"

#include <cmath>
#include <utility>
#include <vector>

namespace platform {

bool jsonDepthWithin(const Json& value, int maxDepth) {
    std::vector<std::pair<const Json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > maxDepth) return false;
        if (!node->is_structured()) continue;
        for (const auto& child : *node) pending.emplace_back(&child, depth + 1);
    }
    return true;
}

bool jsonNumbersFinite(const Json& value) {
    std::vector<const Json*> pending{&value};
    while (!pending.empty()) {
        const Json* node = pending.back();
        pending.pop_back();
        if (node->is_number_float() && !std::isfinite(node->get<double>())) return false;
        if (node->is_structured()) {
            for (const auto& child : *node) pending.push_back(&child);
        }
    }
    return true;
}

}  // namespace platform
