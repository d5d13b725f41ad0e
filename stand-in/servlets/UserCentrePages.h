#pragma once

#include "stand-in/Server.h"

namespace standin {

// The user centre's terms of service on the static-page host ("/static/public/privacy.html"). Its
// 联系客服 is a plain link to the host's contact page ("/static/public/contact.html", served by
// WebPagesServlet), which the same page view then shows.
class UserCentrePages {
public:
    static constexpr const char* kTerms = "/static/public/privacy.html";
    static constexpr const char* kContact = "/static/public/contact.html";
    static void install(Server& server);
};

}  // namespace standin
