/*
 * Turns the article page's requests for other screens into pushes on its navigator. push() builds
 * the picture viewer itself, treats web pages separately and leaves the remaining kinds to the
 * screen registry, while the log-in prompt and the gate for writing actions are handed on with the
 * page as their screen.
 */
#include "article/ArticleNavigation.h"

#include "article/CycleContentViewController.h"
#include "article/ImageScrollViewController.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/screens/HeaderBar.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "platform/foundation/Text.h"
#include "platform/ui/NavigationController.h"

#include <vector>

namespace paperlark::ArticleNavigation {

using platform::Json;

namespace {

// An entry without a text value becomes an empty string instead of being dropped, so later entries
// keep their index and names stay in step with pictures. Anything but an array gives an empty
// list.
std::vector<std::string> texts(const Json& list) {
    std::vector<std::string> out;
    if (!list.is_array()) return out;
    for (const auto& v : list) out.push_back(platform::jsonTextValue(v).value_or(""));
    return out;
}

}  // namespace

void push(CycleContentViewController& page, const std::string& kind, const Json& arguments) {
    // shared_from_this() requires the page to be owned by a shared_ptr already, so this cannot be
    // called from its constructor.
    auto from = std::static_pointer_cast<platform::ViewController>(page.shared_from_this());
    auto navigator = page.navigator();
    // kind is a std::string, so this compares the text and not the constant's pointer.
    if (kind == kPictures) {
        auto viewer = ImageScrollViewController::init(*page.context());
        viewer->setNum(static_cast<int>(platform::jsonInt(arguments, "num")));
        viewer->setImagename(texts(platform::jsonArray(arguments, "imagename")));
        viewer->setImgs(texts(platform::jsonArray(arguments, "imgs")));
        viewer->setShareContent(platform::jsonText(arguments, "shareContent").value_or(""));
        viewer->setShareURL(platform::jsonText(arguments, "shareURL").value_or(""));
        navigator->push(from, viewer);
        return;
    }
    if (kind == ScreenKind::kWebPage) {
        const std::string url = platform::jsonText(arguments, "url").value_or("");
        const std::string title = platform::jsonText(arguments, "title").value_or("");
        // An item without a full-text link still opens the page, with no address.
        if (url.empty())
            navigator->push(
                from, ScreenTable::of(*page.context()).make(ScreenKind::kWebPage, {{"url", ""}, {"title", title}}));
        else
            navigator->openWebPage(from, url, title);
        return;
    }
    // Kinds not handled above go to the registry with their arguments unchanged, so a new
    // registered kind needs no branch here.
    navigator->push(from, ScreenTable::of(*page.context()).make(kind, arguments));
}

void showLoginPrompt(CycleContentViewController& page) {
    // The page hosts the prompt: a finished log-in comes back through UserInfoSucceedwithData.
    page.navigator()->showLoginPrompt(std::static_pointer_cast<platform::ViewController>(page.shared_from_this()));
}

void whenMayWrite(CycleContentViewController& page, std::function<void()> go) {
    // The account screens get the lists' dark header there, not this page's light one.
    LoginFlows::whenMayWrite(std::dynamic_pointer_cast<ScreenBase>(page.shared_from_this()), std::move(go));
}

}  // namespace paperlark::ArticleNavigation
