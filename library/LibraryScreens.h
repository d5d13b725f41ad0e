#pragma once

namespace paperlark {

// Registers the library's screen kinds ("collection": one collection's article list).
void registerLibraryScreens();
// The me page and what it opens, under the navigator's kinds: "me", "settings", "more", "wallpapers".
void registerMeScreens();

}  // namespace paperlark
