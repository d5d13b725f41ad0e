/*
 * Answers the library screens' questions about the reader by asking the session and the shared
 * services at each call, and keeps no state of its own. Each service is checked for null first,
 * and a fixed answer stands in when it is absent.
 */
#include "library/LibraryAccount.h"

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/views/AlertView.h"
#include "platform/net/NetError.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"

namespace paperlark::libraryaccount {

std::string userID() {
    auto& current = session();
    return current.isLoggedIn() ? current.getUserID().value_or("") : std::string();
}

std::string failureText(int errorCode) {
    return errorCode == platform::NetError::NotConnectedToInternet ? NTDataService::kOfflineMessage
                                                                   : NTDataService::kFailureMessage;
}

bool isConnect() {
    auto share = services::device();
    // Without a device service the answer is "connected", so a caller is not held back as offline.
    return share ? share->isConnect() : true;
}

bool hasRead(const std::string& itemUID) {
    auto share = services::replyCache();
    // An empty id counts as unread without asking the cache.
    return share && !itemUID.empty() && share->hasRead(itemUID);
}

bool hasFavoriteID(const std::string& itemUID) {
    auto share = services::favorites();
    return share && !itemUID.empty() && share->hasFavoriteID(itemUID);
}

std::string perUserName(const std::string& name) {
    const std::string id = userID();
    // For the name "list" and user "42" the result is "list42". With no user it is empty rather
    // than the bare name, which would be the same for every reader.
    return id.empty() ? std::string() : name + id;
}

void showMessage(const std::string& text) {
    AlertView::initTheAlert()->showTheEndViewWithText(text);
}

void showDialog(const std::string& title, const std::string& message) {
    platform::AlertView::create(title, message, {}, "确定")->show();
}

void setNetworkIndicator(bool on) {
    platform::Application::shared().setNetworkActivityIndicatorVisible(on);
}

}  // namespace paperlark::libraryaccount
