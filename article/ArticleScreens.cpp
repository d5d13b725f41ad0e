/*
 * Registers how an article page is made from JSON arguments, so that other screens can open one by
 * its kind without including its class.
 */
#include "article/ArticleScreens.h"

#include "article/CycleContentViewController.h"
#include "core/data/AppContext.h"
#include "core/screens/Navigator.h"
#include "platform/ui/TextView.h"

namespace paperlark {

using platform::Json;

void registerArticleScreens(AppContext& context) {
    platform::TextView::setOnlyCopyInEditMenu(true);
    ScreenTable::of(context).add(
        ScreenKind::kArticle, [](AppContext& context, const Json& args) -> std::shared_ptr<platform::ViewController> {
            const std::string itemID = platform::jsonText(args, "itemID").value_or("");
            const Json& item = platform::jsonObject(args, "item");
            // Tells a handed item from a missing one: without an object under "item" the page
            // receives nullopt and has only itemID, which is empty if absent.
            const bool handed = args.is_object() && args.contains("item") && args["item"].is_object();
            return CycleContentViewController::initWithItem(context, itemID,
                                                            handed ? std::optional<Json>(item) : std::nullopt);
        });
}

}  // namespace paperlark
