#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paperlark {

// The text cipher shared with the maker's services: AES-256-ECB/PKCS#7 whose key is the 32 characters
// of the upper-case MD5 hex digest of the password, wrapped in standard Base64. The wire form is fixed
// by the server; both the user centre's and the host's cipher classes run through this one.
class TextCipher {
public:
    static std::string md5(std::string_view text);
    // nullopt only when the cipher itself fails.
    static std::optional<std::string> encrypt(std::string_view plain, std::string_view password);
    // nullopt when the text is not a valid enciphered form for this password (padding, UTF-8).
    static std::optional<std::string> decrypt(std::string_view cipherText, std::string_view password);
};

}  // namespace paperlark
