/*
 * Ties screen kinds to builder functions in the context's ScreenTable. A builder gets the context
 * and the JSON arguments, makes the page, copies the arguments into it through its setters and
 * returns it. The builders capture nothing, so each works from the context handed to it and not
 * from the one given at registration.
 */
#include "article/WebScreens.h"

#include "article/CommentViewController.h"
#include "article/SysWebViewController.h"
#include "article/UserContentViewController.h"
#include "article/WebViewController.h"
#include "core/data/AppContext.h"
#include "core/screens/Navigator.h"

namespace paperlark {

using platform::Json;

namespace {

// A text that jsonText does not find becomes "", so the setter is called even for an argument the
// caller left out.
std::string argText(const Json& args, const char* key) {
    return platform::jsonText(args, key).value_or("");
}

// One builder for both the feedback and the static-page kind; what the page shows depends only on
// the arguments passed.
std::shared_ptr<platform::ViewController> staticPage(AppContext& context, const Json& args) {
    auto page = SysWebViewController::init(context);
    page->setWebUrl(argText(args, "url"));
    page->setTitle(argText(args, "title"));
    page->setIsPresent(platform::jsonBool(args, "isPresent"));
    return page;
}

}  // namespace

void registerWebScreens(AppContext& context) {
    ScreenTable::of(context).add(
        ScreenKind::kComments, [](AppContext& context, const Json& args) -> std::shared_ptr<platform::ViewController> {
            auto page = CommentViewController::init(context);
            page->setUID(argText(args, "uid"));
            page->setItemID(argText(args, "itemID"));
            page->setTitle(argText(args, "title"));
            return page;
        });
    ScreenTable::of(context).add(
        ScreenKind::kWebPage, [](AppContext& context, const Json& args) -> std::shared_ptr<platform::ViewController> {
            auto page = WebViewController::init(context);
            page->setUrl(argText(args, "url"));
            page->setTitle(argText(args, "title"));
            page->setIsPresent(platform::jsonBool(args, "isPresent"));
            page->setHidesBottomBarWhenPushed(true);
            return page;
        });
    ScreenTable::of(context).add(ScreenKind::kFeedback, staticPage);
    ScreenTable::of(context).add(ScreenKind::kStaticPage, staticPage);
    ScreenTable::of(context).add(
        ScreenKind::kTranslation,
        [](AppContext& context, const Json& args) -> std::shared_ptr<platform::ViewController> {
            // Reads no "isPresent", unlike the other web pages here.
            auto page = UserContentViewController::init(context);
            page->setUrl(argText(args, "url"));
            page->setTitle(argText(args, "title"));
            return page;
        });
}

}  // namespace paperlark
