#pragma once

#include <optional>
#include <string>
#include <utility>

namespace platform {

// A GIF's logical screen (width, height) from its header; nothing when the bytes are not a GIF.
std::optional<std::pair<int, int>> gifScreenSize(const std::string& bytes);

// The GIF up to the end of its first picture, closed there: only the first frame is ever shown, and an
// animation of thousands of frames must not be decoded whole for it. The bytes as they are when the
// structure cannot be followed (the decoder then judges them).
std::string gifFirstFrame(const std::string& bytes);

}  // namespace platform
