#pragma once

#include <string>

namespace paperlark {

// The addresses the article page and its viewer open or share, on the hosts the settings name.
namespace ArticleAddresses {
// "%@id=%@": the share page's article address and the item id.
std::string shareURL(const std::string& itemId);
// The translation page with the selected text as one query value, escaped in full.
std::string translationURL(const std::string& selectedText);
// "%@sessionKey=%@": the feedback page and the login key, escaped as one query value.
std::string feedbackURL(const std::string& sessionKey);
// The WeChat application id of article shares.
std::string weChatAppId();
// True for the addresses the page may hand to a browser, a player or a web page: http and https.
bool isWebAddress(const std::string& url);
}  // namespace ArticleAddresses

}  // namespace paperlark
