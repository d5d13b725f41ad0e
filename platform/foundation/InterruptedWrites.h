#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The temporary files an atomic write leaves behind when the process ends between creating and
// renaming them ("<name>.tmp.XXXXXX", see Sandbox::writeFileAtomic). Nothing else ever removes them.
bool isInterruptedWriteName(const std::string& fileName);

// Removes every such file below folder and returns how many went. Call it at start, before any write
// can be under way.
std::size_t removeInterruptedWrites(const std::string& folder);

}  // namespace platform
