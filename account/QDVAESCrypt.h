#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace paperlark {

// The host's text cipher; the same cipher as iQDVAESCrypt under the host's names.
class QDVAESCrypt {
public:
    static std::string qdvmd5(std::string_view text);
    static std::optional<std::string> qdvencrypt(std::string_view plain, std::string_view password);
    static std::optional<std::string> qdvdecrypt(std::string_view cipherText, std::string_view password);
};

}  // namespace paperlark
