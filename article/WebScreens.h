#pragma once

namespace paperlark {

// Registers the comment page and the in-app web pages with the screen registry:
// "comments" ({"uid", "title"}), "webpage" ({"url", "title", "isPresent"}: the in-app browser),
// "feedback" and "staticpage" ({"url", "title", "isPresent"}: a page of the service's own, with the
// call bridge), "translation" ({"url", "title"}: the web sign-in page).
void registerWebScreens();

}  // namespace paperlark
