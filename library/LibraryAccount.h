#pragma once

#include <string>

#include "platform/foundation/Json.h"

namespace paperlark::libraryaccount {

// What the library screens ask of the running application about the reader; without an application
// delegate (a bare screen) nobody is logged in and nothing is a favourite.
// The logged-in user's id, "" when nobody is logged in.
std::string userID();
// The failure text for a transport error: offline or poor connection.
std::string failureText(int errorCode);
bool isConnect();
bool hasRead(const std::string& itemUID);
bool hasFavoriteID(const std::string& itemUID);
// A per-user list name: the name followed by the logged-in user's id; "" when nobody is logged in.
std::string perUserName(const std::string& name);
// The short message overlay over the first window.
void showMessage(const std::string& text);
// A dialog with title, message and one "确定" button.
void showDialog(const std::string& title, const std::string& message);
void setNetworkIndicator(bool on);

}  // namespace paperlark::libraryaccount
