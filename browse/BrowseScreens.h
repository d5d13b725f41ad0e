#pragma once

namespace paperlark {

class AppContext;

// The journal screens' kinds in context's screens ("journal": one journal's articles).
void registerJournalScreens(AppContext& context);
// The search page's kind in context's screens ("search": {"selectIndex", "isFrom"}).
void registerSearchScreens(AppContext& context);

}  // namespace paperlark
