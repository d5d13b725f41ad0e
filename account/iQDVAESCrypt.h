#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paperlark {

// The user centre's text cipher (device descriptions out, login keys in).
class iQDVAESCrypt {
public:
    static std::string iqdvmd5(std::string_view text);
    static std::optional<std::string> iqdvencrypt(std::string_view plain, std::string_view password);
    static std::optional<std::string> iqdvdecrypt(std::string_view cipherText, std::string_view password);
};

}  // namespace paperlark
