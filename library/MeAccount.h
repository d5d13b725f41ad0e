#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Json.h"

namespace paperlark {

// What the me and settings pages share: the account actions and the texts they show.
namespace MeAccount {
inline constexpr const char* kOffline = "亲，好像未连接网络哦";
inline constexpr const char* kSlowNetwork = "亲，网络连接不畅";
inline constexpr const char* kLogoutQuestion = "确定要退出吗？";
inline constexpr const char* kLoggedOut = "退出成功";
inline constexpr int kLogoutTag = -10000;
inline constexpr int kUpdateTag = -11111;

// Screen kinds these pages open; the user-centre folder registers them.
inline constexpr const char* kSSOLogin = "ssologin";
inline constexpr const char* kRegister = "register";
inline constexpr const char* kChangeDoctor = "doctorprofile";
inline constexpr const char* kChangeStudent = "studentprofile";
inline constexpr const char* kInterests = "interests";
inline constexpr const char* kChangePassword = "changepassword";

bool isConnect();

// The log-out after "退出": the single sign-on release (its answer is not awaited), "SSO.plist" removed
// when it cannot be read or names this user, then the local log-out. The caller then shows "退出成功",
// redraws and posts "isLoginOrOutSuccess".
void logout();

// What the pages do when a log-in they opened has completed (type 1024 of the user centre).
void loggedIn();
}  // namespace MeAccount

}  // namespace paperlark
