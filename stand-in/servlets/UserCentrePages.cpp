#include "stand-in/servlets/UserCentrePages.h"

#include <string>

namespace standin {

namespace {

constexpr const char* kHtml = "text/html;charset=UTF-8";

std::string centrePage(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title></head><body style=\"font-family:sans-serif;margin:12px;background:#ffffff\"><h3>" + title +
           "</h3>" + body + "</body></html>";
}

}  // namespace

void UserCentrePages::install(Server& server) {
    // The contact page is the static-page host's one (WebPagesServlet); the terms link to it as a
    // page of the same view.
    server.handle(kTerms, "", [](const Request&) {
        return Reply::text(centrePage("服务条款",
                                      "<p>1. 本服务面向医生及医学生，提供医学文献的检索、阅读与收藏。</p>"
                                      "<p>2. 用户应妥善保管账号与密码，因个人保管不善造成的损失由用户自行承担。</p>"
                                      "<p>3. 用户上传的评论等内容不得违反法律法规，不得侵犯他人权益。</p>"
                                      "<p>4. 我们依照隐私政策收集和使用必要的个人信息，不会向第三方出售。</p>"
                                      "<p>如有疑问，请<a href=\"" +
                                          std::string(kContact) + "?vPage=\">联系客服</a>。</p>"),
                           200, kHtml);
    });
}

}  // namespace standin
