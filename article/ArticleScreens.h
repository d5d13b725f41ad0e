#pragma once

namespace paperlark {

class AppContext;

// The article folder's screen kinds: "article" ({"itemID", "item"}: the row's dictionary or null,
// which makes the page read the item file). Also sets the application's text-view rule: the edit
// menu of every text view offers copy only.
void registerArticleScreens(AppContext& context);

}  // namespace paperlark
