#pragma once

#include <string>

namespace paperlark {

// Where the user centre's services are and the password of the text cipher, read from the settings
// each time so that tests and configuration files can change them.
class UserCenterConfig {
public:
    static constexpr const char* kUserServletPath = "/UserService/UserDataNewServlet";
    static constexpr const char* kDeviceServletPath = "/UserService/UserDataServlet";

    static std::string userServletURL();
    static std::string deviceServletURL();
    // Registered with the log as a secret, so it can never be written out.
    static std::string cipherPassword();
};

}  // namespace paperlark
