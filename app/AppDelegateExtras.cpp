// Operations of the application delegate that nothing in the application calls.
#include "app/AppDelegate.h"

#include "core/data/ApplicationConfig.h"
#include "core/net/RequestForm.h"
#include "library/VersionCheckUpdate.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"

namespace paperlark {

using platform::Json;

void AppDelegate::evaluate() {
    platform::Application::shared().openURL(VersionCheckUpdate::reviewPageURL());
    const std::string key = "evaluate" + platform::Bundle::main().shortVersion();
    // The mark is kept per version, so version 2.1 uses the key "evaluate2.1" and a new version
    // starts unmarked. An existing mark is left as it is.
    if (ApplicationConfig::value(key).is_null()) ApplicationConfig::set(key, "1", false);
}

void AppDelegate::getReseve() {}

Json AppDelegate::resultsDataFromJson(const std::string& bytes) {
    return RequestForm::parseReply(bytes);
}

}  // namespace paperlark
