#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin {

// The services' side of the text cipher that client and services share: AES-256-ECB/PKCS#7 keyed with
// the upper-case MD5 hex of the cipher password, in Base64. The password is the shared setting.
class SharedCipher {
public:
    static std::string password();
    static std::string encrypt(std::string_view plain);
    static std::optional<std::string> decrypt(std::string_view sealed);
};

}  // namespace standin
