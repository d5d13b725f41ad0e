#pragma once

namespace paperlark {

class AppContext;

// Registers the library's screen kinds in context's screens ("collection": one collection's article list).
void registerLibraryScreens(AppContext& context);
// The me page and what it opens, under the navigator's kinds: "me", "settings", "more", "wallpapers".
void registerMeScreens(AppContext& context);

}  // namespace paperlark
