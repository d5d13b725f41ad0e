#pragma once

#include "stand-in/Server.h"

namespace standin {

// The user centre's static pages on the static-page host: the terms of service
// ("/static/public/privacy.html") and the contact page ("/static/public/contact.html"). The terms
// page links to the contact page through the "objc://qdv,<address>" form the application knows.
class UserCentrePages {
public:
    static constexpr const char* kTerms = "/static/public/privacy.html";
    static constexpr const char* kContact = "/static/public/contact.html";
    static void install(Server& server);
};

}  // namespace standin
