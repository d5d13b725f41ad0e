#pragma once

#include <cstddef>
#include <string>

namespace platform {

// The temporary files an atomic write leaves behind when the process ends between creating and
// renaming them ("<name>.tmp.XXXXXX", see Sandbox::writeFileAtomic). Nothing else ever removes them.
bool isInterruptedWriteName(const std::string& fileName);

// Creates such a file beside path, owner-only, open for writing, and names it in temp: the descriptor, or
// -1 with errno set (ENOENT when the folder is missing). Made with open(2) itself, so that a race checker
// sees the descriptor's life from its start on whichever thread writes it.
int openTemporaryBeside(const std::string& path, std::string& temp);

// Removes every such file below folder and returns how many went. Call it at start, before any write
// can be under way.
std::size_t removeInterruptedWrites(const std::string& folder);

}  // namespace platform
