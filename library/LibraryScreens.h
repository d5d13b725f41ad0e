#pragma once

namespace paperlark {

// Registers the library's screen kinds ("collection": one collection's article list).
void registerLibraryScreens();

}  // namespace paperlark
