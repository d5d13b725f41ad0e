#pragma once

#include "platform/foundation/Json.h"

namespace platform {

// Containers nested deeper than this are refused by the readers and writers (parseJson, property
// lists), so that no recursive walk over a value (copy, dump, conversion) can run out of stack.
inline constexpr int kMaxNestingDepth = 256;

// Whether nothing inside value lies more than maxDepth levels below it (value itself is level 0).
// Walks without recursion, so it is safe on any value.
bool jsonDepthWithin(const Json& value, int maxDepth = kMaxNestingDepth);

// Whether every number in value is finite. Walks without recursion.
bool jsonNumbersFinite(const Json& value);

}  // namespace platform
