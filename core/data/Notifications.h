#pragma once

namespace paperlark::notifications {

// The names the screens post and observe through the notification center.

// A log-in or log-out has completed; the session also offers it as a typed signal.
inline constexpr const char* kLoginChanged = "isLoginOrOutSuccess";
// The logged-in user's own fields changed on the device (a save of the profile, a new identity), the
// user staying the same; the session also offers it as a typed signal.
inline constexpr const char* kUserChanged = "userDataChanged";
// The favourite list has been loaded or changed.
inline constexpr const char* kFavoritesChanged = "favoriteFinish";
// A journal was subscribed or unsubscribed.
inline constexpr const char* kJournalSubscribed = "isJournalSubscibe";
// The reader's choice of subjects changed.
inline constexpr const char* kThemeChanged = "MyThemeIsChange";
// A list asks its table to reload.
inline constexpr const char* kReloadTable = "isReloadTable";
// A pushed message or a banner asks the home page to open an article or an address.
inline constexpr const char* kJumpAction = "JumpAction";
inline constexpr const char* kJumpURLAction = "JumpURLAction";
// The service took a comment on an article (userInfo: "uid", the article's): its count is one more.
inline constexpr const char* kCommentCountChanged = "updateCommentNumber";
// The service bound a phone number or an e-mail address to the logged-in account (userInfo: "field",
// "mobile" or "email", and "value"), whatever screen sent it.
inline constexpr const char* kAccountBound = "accountBound";
// The service counted the device's vote on a comment (userInfo: "commentId", "up"), whatever page sent it.
inline constexpr const char* kCommentVoted = "commentVoted";
// A vote on a comment ended, counted or not (userInfo: "commentId"): its button takes a vote again, or
// stays off when the device's vote list has it.
inline constexpr const char* kCommentVoteEnded = "commentVoteEnded";
// A single tap on a picture: the viewer shows or hides its bars.
inline constexpr const char* kToggleBars = "ishidden";
// An article page is going back: its players stop (the page is the notification's object).
inline constexpr const char* kArticlePageLeaving = "isBlack";

}  // namespace paperlark::notifications
