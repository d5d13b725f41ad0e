#pragma once

namespace paperlark {

// The journal screens' kinds in the screen registry ("journal": one journal's articles).
void registerJournalScreens();
// The search page's kind in the screen registry ("search": {"selectIndex", "isFrom"}).
void registerSearchScreens();

}  // namespace paperlark
