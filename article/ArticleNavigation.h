#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

class CycleContentViewController;

// How the article page reaches screens of other folders, which it may not include: kinds of screens
// are opened through the navigator; the picture viewer is its own.
namespace ArticleNavigation {

// Pushes the screen of `kind` on the page's navigation controller: "pictures" (the viewer, from
// "num", "imagename", "imgs", "shareContent", "shareURL") is built here; the others come from the
// screen registry: "webpage" ("url", "title"), "feedback" ("url", "title"), "translation" ("url"),
// "comments" ("title", "uid"), "selectidentity" ("isNeedBack"), "activate".
void push(CycleContentViewController& page, const std::string& kind, const platform::Json& arguments);
// The log-in prompt (the navigator's), with the page as its host.
void showLoginPrompt(CycleContentViewController& page);

// What pushes a kind the page does not build itself; false when nothing is known for the kind.
using Router =
    std::function<bool(CycleContentViewController& page, const std::string& kind, const platform::Json& arguments)>;
void setRouter(Router router);
using PageHook = std::function<void(CycleContentViewController& page)>;
void setLoginPrompt(PageHook hook);

}  // namespace ArticleNavigation
}  // namespace paperlark
