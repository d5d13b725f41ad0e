/*
 * Builds the article page's addresses from the configured hosts and tells web addresses from
 * others.
 */
#include "article/ArticleAddresses.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

namespace paperlark::ArticleAddresses {

using platform::Settings;

std::string shareURL(const std::string& itemId) {
    return Settings::shared().sharePageHost() + "/literature.html/literature?" + "id=" + itemId;
}

// Escaping keeps a "&" or "=" in the selection from being read as the start of another parameter.
std::string translationURL(const std::string& selectedText) {
    return Settings::shared().staticPageHost() + "/Translate/t?" + "key=" + platform::percentEscape(selectedText) +
           "&vPage=";
}

std::string feedbackURL(const std::string& sessionKey) {
    return Settings::shared().staticPageHost() + "/feedback2.html?" +
           "sessionKey=" + platform::percentEscape(sessionKey);
}

std::string weChatAppId() {
    const std::string configured = Settings::shared().weChatAppId();
    return configured.empty() ? "wx7a91e3c05bd2f864" : configured;
}

bool isWebAddress(const std::string& url) {
    const std::string lower = platform::toLower(url.substr(0, 8));
    return (platform::hasPrefix(lower, "http://") && url.size() > 7) ||
           (platform::hasPrefix(lower, "https://") && url.size() > 8);
}

}  // namespace paperlark::ArticleAddresses
