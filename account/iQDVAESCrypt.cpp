/*
 * Forwards each call unchanged to TextCipher, so results and failures, an empty optional included,
 * are exactly those of the shared cipher; no state is kept here.
 */
#include "account/iQDVAESCrypt.h"

#include "account/TextCipher.h"

namespace paperlark {

std::string iQDVAESCrypt::iqdvmd5(std::string_view text) {
    return TextCipher::md5(text);
}

std::optional<std::string> iQDVAESCrypt::iqdvencrypt(std::string_view plain, std::string_view password) {
    return TextCipher::encrypt(plain, password);
}

std::optional<std::string> iQDVAESCrypt::iqdvdecrypt(std::string_view cipherText, std::string_view password) {
    return TextCipher::decrypt(cipherText, password);
}

}  // namespace paperlark
