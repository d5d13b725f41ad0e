#pragma once

namespace paperlark {

class AppContext;

// Registers the comment page and the in-app web pages in context's screens:
// "comments" ({"uid", "title"}), "webpage" ({"url", "title", "isPresent"}: the in-app browser),
// "feedback" and "staticpage" ({"url", "title", "isPresent"}: a page of the service's own, with the
// call bridge), "translation" ({"url", "title"}: the web sign-in page).
void registerWebScreens(AppContext& context);

}  // namespace paperlark
