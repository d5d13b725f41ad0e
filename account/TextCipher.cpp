/*
 * Seals text into Base64 and opens it again, both directions deriving the key from the password
 * through md5.
 */
#include "account/TextCipher.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Text.h"

namespace paperlark {

std::string TextCipher::md5(std::string_view text) {
    return platform::md5Hex(text, true);
}

std::optional<std::string> TextCipher::encrypt(std::string_view plain, std::string_view password) {
    const std::string sealed = platform::aes256EcbEncrypt(md5(password), plain);
    // PKCS#7 pads even an empty text to 16 bytes, so an empty result can only mean failure.
    if (sealed.empty()) return std::nullopt;
    return platform::base64Encode(sealed);
}

std::optional<std::string> TextCipher::decrypt(std::string_view cipherText, std::string_view password) {
    auto plain = platform::aes256EcbDecrypt(md5(password), platform::base64Decode(cipherText));
    if (!plain || !platform::isValidUtf8(*plain)) return std::nullopt;
    return plain;
}

}  // namespace paperlark
