#include "stand-in/servlets/WebPagesServlet.h"

#include "platform/foundation/HtmlText.h"
#include "platform/foundation/Text.h"
#include "stand-in/SharedCipher.h"
#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/ReviewServlet.h"

#include <utility>

namespace standin {

using nlohmann::json;

namespace {

std::string hostPart(const std::string& baseUrl) {
    const auto at = baseUrl.find("://");
    return at == std::string::npos ? baseUrl : baseUrl.substr(at + 3);
}

// Only the title is escaped here. The body goes in as markup, so callers must escape text from a
// request or an account before adding it.
Reply page(const std::string& title, const std::string& body) {
    return Reply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + platform::escapeHtml(title) +
                           "</title></head><body style=\"font-size:15px;margin:12px\">" + body + "</body></html>",
                       200, "text/html;charset=UTF-8");
}

// Both parts are escaped, the address because it stands inside a quoted attribute. Callers pass
// plain text; escaping it beforehand would show the entities.
std::string link(const std::string& href, const std::string& text) {
    return "<p><a href=\"" + platform::escapeHtml(href) + "\">" + platform::escapeHtml(text) + "</a></p>";
}

// "objc://call,<name>,<id>,<enciphered key>" for a seeded account with a key issued now.
std::string userCall(UserAccounts& accounts, const char* call, long long id) {
    const json account = accounts.account(id);
    const std::string name = account.is_object() ? account.value("username", "") : "";
    // Each call issues a key, so this belongs only where the user has just signed in or
    // registered, not on a page that is merely being displayed.
    const std::string key = SharedCipher::encrypt(accounts.issueKey(id));
    // Commas separate the fields, so the free-form name and the enciphered key are percent-escaped
    // before joining; the id is digits only and needs none.
    return std::string("objc://") + call + "," + platform::percentEscape(name) + "," + std::to_string(id) + "," +
           platform::percentEscape(key);
}

// The call that closes the page showing it, at the foot of each of the service's own pages.
std::string closeLink() {
    return link(WebPagesServlet::kCloseCall, WebPagesServlet::kCloseText);
}

// No real translation is made: the passage comes back behind a marker, or a notice when nothing
// was selected. The result is plain text, which the caller escapes.
std::string translationOf(const std::string& passage) {
    if (passage.empty()) return "（没有选中文字）";
    return "【译文】" + passage;
}

}  // namespace

void WebPagesServlet::install(Server& server, std::shared_ptr<const Catalog> catalog,
                              std::shared_ptr<UserAccounts> accounts) {
    const std::string site = hostPart(server.baseUrl());
    server.handle(kTranslation, "", [accounts, site](const Request& request) {
        // Here "key" is the selected passage, not a session key.
        const std::string passage = request.param("key");
        std::string body = "<h3>原文</h3><p>" + platform::escapeHtml(passage) + "</p><h3>译文</h3><p>" +
                           platform::escapeHtml(translationOf(passage)) + "</p><hr>";
        body += link(std::string(kSignIn) + "?vPage=", "登录，保存翻译记录");
        body += link(std::string(kRegister) + "?vPage=", "注册新账号");
        body += link("objc://registerClick,reg", "为什么要注册？");
        body += link("objc://modifyUserClick,ok", "修改个人资料");
        body += link("objc://weibo," + site + kAbout, "关注我们的微博");
        body += link("objc://qdv," + site + kAbout, "关于Morvenleaf");
        body += link("objc://recommendApp," + site + kContact, "推荐应用");
        body += link("objc://feedback,close", "返回文献");
        return page("翻译", body);
    });
    // Signing in on the page: the account and password are asked for, and the call that hands the
    // user over to the application is offered only for the account they open.
    server.handle(kSignIn, "", [accounts](const Request& request) {
        std::string body = "<h3>登录</h3>";
        if (request.method == "POST") {
            const std::string login = request.param(kSignInAccount);
            // An empty account name is never looked up; it counts as no match.
            const auto id = login.empty() ? std::nullopt : accounts->find(login);
            if (id && accounts->checkPassword(*id, request.param(kSignInPassword))) {
                const json account = accounts->account(*id);
                // Status 0 means inactive, and an account without a status counts as active. The
                // test comes after the password check, so the inactive notice appears only to
                // someone who gave the right password.
                if (account.value("status", 1LL) != 0) {
                    body += "<p>" + platform::escapeHtml(account.value("username", "")) + "，欢迎回来。</p>";
                    body += link(userCall(*accounts, "setLogin", *id), kSignInDone);
                    return page("登录", body);
                }
                body += "<p>" + std::string(kSignInInactive) + "</p>";
            } else if (!login.empty() || !request.param(kSignInPassword).empty()) {
                body += "<p>" + std::string(kSignInRefused) + "</p>";
            }
        }
        // Reached by a plain visit and by each unsuccessful POST. What was typed is not filled in
        // again.
        body += "<form action=\"" + std::string(kSignIn) + "\" method=\"post\">";
        body += "<p>账号：<input name=\"" + std::string(kSignInAccount) + "\" placeholder=\"手机号或邮箱\"></p>";
        body += "<p>密码：<input type=\"password\" name=\"" + std::string(kSignInPassword) + "\"></p>";
        body += "<p><button type=\"submit\">登录</button></p></form>";
        body += closeLink();
        return page("登录", body);
    });
    // Registering on the page: a mobile number and a password are asked for; a new account is made
    // for a number nobody has registered, and only then is the call that hands it over offered.
    server.handle(kRegister, "", [accounts](const Request& request) {
        std::string body = "<h3>注册新账号</h3>";
        const std::string mobile = request.param(kRegisterMobile);
        const std::string password = request.param(kRegisterPassword);
        if (request.method == "POST") {
            // The checks run in order and the first that fails gives the only message. Sending the
            // form again after success stops at the second one, since the number is now
            // registered.
            if (!accountrules::isMobile(mobile)) {
                body += "<p>请输入正确的手机号</p>";
            } else if (accounts->find(mobile)) {
                body += "<p>该手机号已注册，请直接登录</p>";
            } else if (!accountrules::isPassword(password)) {
                body += "<p>密码应为6-32位的字母或数字</p>";
            } else {
                // The account has to be added first: its new id is what userCall needs to look up
                // the name and issue the key.
                const long long id = accounts->add(accountrules::newMobileAccount(mobile, false), password);
                body += "<p>账号 m" + platform::escapeHtml(mobile) + " 已创建。</p>";
                body += link(userCall(*accounts, "setRegister", id), kRegisterDone);
                return page("注册", body);
            }
        }
        body += "<form action=\"" + std::string(kRegister) + "\" method=\"post\">";
        body += "<p>手机号：<input name=\"" + std::string(kRegisterMobile) + "\" placeholder=\"11位手机号\"></p>";
        body += "<p>密码：<input type=\"password\" name=\"" + std::string(kRegisterPassword) + "\"></p>";
        body += "<p><button type=\"submit\">提交注册</button></p></form>";
        body += closeLink();
        return page("注册", body);
    });
    server.handle(kFeedback, "", [site](const Request& request) {
        const std::string content = request.param(kFeedbackText);
        // The form sent with words in it: they are kept (the request log holds them) and confirmed,
        // and the page offers the call that closes it.
        if (request.method == "POST" && content.find_first_not_of(" \t\r\n") != std::string::npos) {
            std::string body = "<h3>" + std::string(kFeedbackThanks) + "</h3><p>我们已收到您的建议：</p><p>" +
                               platform::escapeHtml(content) + "</p>";
            body += link("objc://feedback,sent", kFeedbackDone);
            return page("产品反馈", body);
        }
        std::string body = "<h3>产品反馈</h3><p>您的意见是我们改进的动力。</p>";
        const std::string info = request.param("info");
        // Comes with the address that opened the page. The form below has no field for it, so it
        // is not passed on when the form is sent.
        if (!info.empty()) body += "<p>您的需求：" + platform::escapeHtml(info) + "</p>";
        // A POST gets this far only when its text is empty or all blanks, such as " \n".
        if (request.method == "POST") body += "<p>请先写下您的建议再提交。</p>";
        body += "<form action=\"" + std::string(kFeedback) + "\" method=\"post\">";
        body += "<p>请在这里写下您的建议，我们会尽快回复。</p>";
        body += "<p><textarea name=\"" + std::string(kFeedbackText) + "\"></textarea></p>";
        body += "<p><button type=\"submit\">提交反馈</button></p></form>";
        body += link("objc://qdv," + site + kAbout, "访问Morvenleaf网站");
        // Linked without vPage, so the contact page opened from here ends with the close link.
        body += link(kContact, "联系客服");
        body += closeLink();
        return page("产品反馈", body);
    });
    server.handle(kAbout, "", [](const Request&) {
        return page(
            "关于Morvenleaf",
            "<h3>关于Morvenleaf</h3><p>Morvenleaf医学文献，为医生和医学生精选国内外期刊的最新文献。</p>" + closeLink());
    });
    // One contact page for the application's pages and the user centre's. The user centre's page view
    // (which asks with `vPage`) knows no call that closes a page: there its own back button does.
    server.handle(kContact, "", [](const Request& request) {
        std::string body =
            "<h3>联系客服</h3><p>客服电话：400-000-0000</p><p>工作时间：周一至周五 9:00-18:00</p>"
            "<p>客服邮箱：service@example.com</p>"
            "<p>请在来信中注明您的注册手机号或邮箱，以便我们尽快处理。</p>";
        // The parameter's presence decides, not its value: the user centre's terms link here with
        // an empty "?vPage=".
        if (!request.params.count("vPage")) body += closeLink();
        return page("联系客服", body);
    });
    server.handle(kPrivacy, "", [](const Request&) {
        // As long as real terms are: several screens of sections.
        std::string body = "<h3>服务和隐私条款</h3><p>我们只在提供服务所需的范围内使用您的信息。</p>";
        const std::pair<const char*, const char*> sections[] = {
            {"信息的收集",
             "注册和登录时，我们收集您提供的手机号码或电子邮箱、姓名、身份以及所在医院或学校；使用服务时，我们记录"
             "设备型号、系统版本和应用版本，以便提供与设备相适应的内容。"},
            {"信息的使用",
             "我们使用这些信息为您推荐兴趣专科的文献、保存您的收藏和主题词、发送您申请的全文，并统计各项功能的使用"
             "情况以改进服务。我们不会将您的信息用于与上述目的无关的用途。"},
            {"信息的保存",
             "您的账户信息保存在位于中国境内的服务器上，保存期限为您使用服务的期间；注销账户后，我们将在三十日内删除"
             "或匿名化处理您的个人信息，法律法规另有规定的除外。"},
            {"信息的共享",
             "未经您的同意，我们不会向任何第三方提供您的个人信息。为发送短信验证码和全文邮件，我们会将必要的手机号码"
             "或邮箱地址提供给受托的服务商，并要求其严格保密。"},
            {"Cookie的使用",
             "应用内的网页使用Cookie记住您的登录状态和阅读偏好。您可以在设置中清除缓存，清除后需要重新登录部分网页"
             "服务。"},
            {"账户安全",
             "请妥善保管您的账号和密码，不要将其告知他人。如发现账户被他人使用，请立即修改密码并与我们联系，我们将"
             "协助您冻结账户。"},
            {"未成年人",
             "本服务面向医学专业人员和医学生。未满十八周岁的用户应在监护人的陪同下阅读本条款，并在取得监护人同意后"
             "使用本服务。"},
            {"条款的变更",
             "我们可能适时修订本条款。条款有重大变更时，我们会在应用内以显著方式通知您；变更生效后您继续使用服务，即"
             "表示您同意修订后的条款。"},
            {"联系我们",
             "如您对本条款或个人信息的处理有任何疑问、意见或投诉，可以通过“更多”页面中的产品反馈或联系方式与我们联系，"
             "我们将在十五个工作日内答复。"},
            {"适用法律",
             "本条款的订立、执行和解释均适用中华人民共和国法律。因本条款产生的争议，双方应友好协商解决；协商不成的，"
             "任何一方均可向服务提供者所在地的人民法院提起诉讼。"},
        };
        // Titles and texts are fixed and free of markup characters, so they are added unescaped. A
        // section built from outside text would need escaping first.
        for (const auto& [title, text] : sections) body += std::string("<h4>") + title + "</h4><p>" + text + "</p>";
        return page("服务和隐私条款", body + closeLink());
    });

    // The user's data after a log-in made on a web page: favourites, advertisements, launch pictures.
    server.handle(paths::kLiterature, "InitData", [&server, catalog, accounts](const Request& request) {
        json favourites = json::array();
        // No user, or an id of 0 or less, leaves the favourites empty; the reply is still a
        // success.
        const auto user = accounts->userOf(request.param("sessionKey"));
        // The user's favourites as the favourites list has them now, so the marks a list shows do not
        // depend on which of the two replies came last.
        if (user && *user > 0) {
            // Looking the handler up now rather than at install means the favourites servlet may
            // be installed later. Without one the list stays empty.
            if (const auto list = server.handler(paths::kLiterature, "GetLiteratureListByUserFav")) {
                // The same request is passed on, so the favourites handler sees its session key
                // and other parameters. A body that does not parse, or has no "obj" array, adds
                // nothing.
                const json reply = json::parse(list(request).body, nullptr, false);
                if (reply.is_object() && reply.contains("obj") && reply["obj"].is_array())
                    for (const auto& item : reply["obj"]) favourites.push_back(item.value("itemUID", ""));
            }
        }
        json adverts = json::array();
        for (const auto& banner : catalog->banners()) {
            if (!banner.is_object()) continue;
            adverts.push_back({{"itemID", banner.value("itemID", json())},
                               {"picUrl", banner.value("picUrl", json())},
                               {"fullLink", banner.value("fullLink", json())}});
            // Only the first usable banner is sent; entries that are not objects are skipped
            // before it.
            break;
        }
        return Reply::success(
            {{"userFavDataItemIDList", favourites}, {"adPicItemList", adverts}, {"wallpaperItemList", json::array()}});
    });
}

void WebPagesServlet::installWithReviews(Server& server, std::shared_ptr<const Catalog> catalog,
                                         std::shared_ptr<UserAccounts> accounts,
                                         const std::shared_ptr<KeptState>& kept) {
    ReviewServlet::install(server, catalog, accounts, kept);
    // Moves the pointers, so it has to come after the review servlet has been given them; the
    // other way round that servlet would receive null ones.
    install(server, std::move(catalog), std::move(accounts));
}

}  // namespace standin
