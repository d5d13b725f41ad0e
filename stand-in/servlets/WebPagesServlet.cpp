#include "stand-in/servlets/WebPagesServlet.h"

#include "platform/foundation/HtmlText.h"
#include "platform/foundation/Text.h"
#include "stand-in/SharedCipher.h"
#include "stand-in/servlets/AccountRules.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/ReviewServlet.h"

namespace standin {

using nlohmann::json;

namespace {

std::string hostPart(const std::string& baseUrl) {
    const auto at = baseUrl.find("://");
    return at == std::string::npos ? baseUrl : baseUrl.substr(at + 3);
}

Reply page(const std::string& title, const std::string& body) {
    return Reply::text("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + platform::escapeHtml(title) +
                           "</title></head><body style=\"font-size:15px;margin:12px\">" + body + "</body></html>",
                       200, "text/html;charset=UTF-8");
}

std::string link(const std::string& href, const std::string& text) {
    return "<p><a href=\"" + platform::escapeHtml(href) + "\">" + platform::escapeHtml(text) + "</a></p>";
}

// "objc://call,<name>,<id>,<enciphered key>" for a seeded account with a key issued now.
std::string userCall(UserAccounts& accounts, const char* call, long long id) {
    const json account = accounts.account(id);
    const std::string name = account.is_object() ? account.value("username", "") : "";
    const std::string key = SharedCipher::encrypt(accounts.issueKey(id));
    return std::string("objc://") + call + "," + platform::percentEscape(name) + "," + std::to_string(id) + "," +
           platform::percentEscape(key);
}

// The call that closes the page showing it, at the foot of each of the service's own pages.
std::string closeLink() {
    return link(WebPagesServlet::kCloseCall, WebPagesServlet::kCloseText);
}

std::string translationOf(const std::string& passage) {
    if (passage.empty()) return "（没有选中文字）";
    return "【译文】" + passage;
}

}  // namespace

void WebPagesServlet::install(Server& server, std::shared_ptr<const Catalog> catalog,
                              std::shared_ptr<UserAccounts> accounts) {
    const std::string site = hostPart(server.baseUrl());
    server.handle(kTranslation, "", [accounts, site](const Request& request) {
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
            const auto id = login.empty() ? std::nullopt : accounts->find(login);
            if (id && accounts->checkPassword(*id, request.param(kSignInPassword))) {
                const json account = accounts->account(*id);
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
            if (!accountrules::isMobile(mobile)) {
                body += "<p>请输入正确的手机号</p>";
            } else if (accounts->find(mobile)) {
                body += "<p>该手机号已注册，请直接登录</p>";
            } else if (!accountrules::isPassword(password)) {
                body += "<p>密码应为6-32位的字母或数字</p>";
            } else {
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
        if (!info.empty()) body += "<p>您的需求：" + platform::escapeHtml(info) + "</p>";
        if (request.method == "POST") body += "<p>请先写下您的建议再提交。</p>";
        body += "<form action=\"" + std::string(kFeedback) + "\" method=\"post\">";
        body += "<p>请在这里写下您的建议，我们会尽快回复。</p>";
        body += "<p><textarea name=\"" + std::string(kFeedbackText) + "\"></textarea></p>";
        body += "<p><button type=\"submit\">提交反馈</button></p></form>";
        body += link("objc://qdv," + site + kAbout, "访问Morvenleaf网站");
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
        if (!request.params.count("vPage")) body += closeLink();
        return page("联系客服", body);
    });
    server.handle(kPrivacy, "", [](const Request&) {
        // As long as real terms are: several screens of sections.
        std::string body = "<h3>服务和隐私条款</h3><p>我们只在提供服务所需的范围内使用您的信息。</p>";
        const char* sections[] = {"信息的收集", "信息的使用", "信息的保存", "信息的共享", "Cookie的使用",
                                  "账户安全",   "未成年人",   "条款的变更", "联系我们",   "适用法律"};
        for (const char* title : sections)
            body += std::string("<h4>") + title +
                    "</h4><p>本节说明我们在这一方面的做法。我们只为向您提供文献阅读、收藏和下载服务而处理必要的"
                    "信息，不会将其用于与服务无关的用途，也不会在未经您同意的情况下提供给第三方。</p>";
        return page("服务和隐私条款", body + closeLink());
    });

    // The user's data after a log-in made on a web page: favourites, advertisements, launch pictures.
    server.handle(paths::kLiterature, "InitData", [&server, catalog, accounts](const Request& request) {
        json favourites = json::array();
        const auto user = accounts->userOf(request.param("sessionKey"));
        // The user's favourites as the favourites list has them now, so the marks a list shows do not
        // depend on which of the two replies came last.
        if (user && *user > 0) {
            if (const auto list = server.handler(paths::kLiterature, "GetLiteratureListByUserFav")) {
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
    install(server, std::move(catalog), std::move(accounts));
}

}  // namespace standin
