#pragma once

#include <functional>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

class CycleContentViewController;

// How the article page reaches screens of other folders, which it may not include: kinds of screens
// are opened through the navigator; the picture viewer is its own.
namespace ArticleNavigation {

// The picture viewer's kind, built here ("num", "imagename", "imgs", "shareContent", "shareURL").
inline constexpr const char* kPictures = "pictures";

// Pushes the screen of `kind` on the page's navigation controller: kPictures is built here; the others
// come from the screen registry: ScreenKind::kWebPage ("url", "title"), kFeedback ("url", "title"),
// kTranslation ("url"), kComments ("title", "uid"), kSelectIdentity ("isNeedBack"), kActivate.
void push(CycleContentViewController& page, const std::string& kind, const platform::Json& arguments);
// The log-in prompt (the navigator's), with the page as its host.
void showLoginPrompt(CycleContentViewController& page);
// The gate of the page's writing actions (favourite, full text): logged out, the log-in prompt; else the
// account's status, which may be asked of the server while the page shows its waiting overlay and
// stays usable (LoginFlows::whenAccountComplete): identity not chosen, its choice; not activated, the
// activation screen; a complete account runs go. Nothing runs once the page has been left.
void whenMayWrite(CycleContentViewController& page, std::function<void()> go);

}  // namespace ArticleNavigation
}  // namespace paperlark
