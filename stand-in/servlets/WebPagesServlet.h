#pragma once

#include "stand-in/Catalog.h"
#include "stand-in/KeptState.h"
#include "stand-in/Server.h"
#include "stand-in/UserAccounts.h"

#include <memory>

namespace standin {

// The static-page host's pages and the literature servlet's "InitData":
// - "/Translate/t" (`key`: the passage) shows the passage with its translation, the link to the
//   sign-in and registration pages and the links of the call bridge: "objc://registerClick,...", "objc://feedback,...",
//   "objc://modifyUserClick,...", "objc://weibo,...", "objc://qdv,..." and "objc://recommendApp,...";
// - "/Translate/login" asks for an account and its password; posted with a right pair it offers
//   "objc://setLogin,<name>,<id>,<enciphered key>" for that account (a fresh key each time);
// - "/Translate/register" asks for a mobile number and a password; posted with a number nobody has
//   registered and a good password it makes the account and offers "objc://setRegister,..." for it;
// - "/feedback2.html" (`info`: the wish text): a form with a text box (`content`) and 提交反馈, which
//   posts it back here (the login key stays out of the page); the answer to a post with words thanks
//   the user and offers "objc://feedback,sent" (返回), the call that closes the page;
// - "/static/public/aboutUs.html", ".../contact.html" and ".../privacy_medicalJournals.html".
// The form and these three end with the link "objc://feedback,close" (关闭), the call that closes them;
// the contact page asked with `vPage` (by the user centre's page view, which knows no such call)
// leaves it out.
// The pages answer whatever host name they are reached by, so "http://localhost:PORT/..." is the same
// page served from another host (the application's bridge must not act on it). Failure modes come from
// the failure table under the page's path.
class WebPagesServlet {
public:
    static constexpr const char* kTranslation = "/Translate/t";
    static constexpr const char* kSignIn = "/Translate/login";
    // The sign-in form's fields, the words of the link that hands the user over, and the refusals.
    static constexpr const char* kSignInAccount = "account";
    static constexpr const char* kSignInPassword = "password";
    static constexpr const char* kSignInDone = "完成登录";
    static constexpr const char* kSignInRefused = "账号或密码错误";
    static constexpr const char* kSignInInactive = "账号尚未激活，请在应用中登录并激活";
    static constexpr const char* kRegister = "/Translate/register";
    // The registration form's fields and the words of the link that hands the new account over.
    static constexpr const char* kRegisterMobile = "mobile";
    static constexpr const char* kRegisterPassword = "password";
    static constexpr const char* kRegisterDone = "完成注册";
    static constexpr const char* kFeedback = "/feedback2.html";
    // The feedback form's text box, and the words of its confirmation.
    static constexpr const char* kFeedbackText = "content";
    static constexpr const char* kFeedbackThanks = "感谢您的反馈";
    static constexpr const char* kFeedbackDone = "返回";
    // The link at the foot of the service's own pages that closes the page showing them.
    static constexpr const char* kCloseCall = "objc://feedback,close";
    static constexpr const char* kCloseText = "关闭";
    static constexpr const char* kAbout = "/static/public/aboutUs.html";
    static constexpr const char* kContact = "/static/public/contact.html";
    static constexpr const char* kPrivacy = "/static/public/privacy_medicalJournals.html";

    static void install(Server& server, std::shared_ptr<const Catalog> catalog, std::shared_ptr<UserAccounts> accounts);
    // The review servlet and these pages, for the services' one registration line.
    static void installWithReviews(Server& server, std::shared_ptr<const Catalog> catalog,
                                   std::shared_ptr<UserAccounts> accounts,
                                   const std::shared_ptr<KeptState>& kept = nullptr);
};

}  // namespace standin
