/*
 * Passes each call straight to TextCipher and keeps no state, so a change to the cipher there
 * reaches callers here.
 */
#include "account/QDVAESCrypt.h"

#include "account/TextCipher.h"

namespace paperlark {

std::string QDVAESCrypt::qdvmd5(std::string_view text) {
    return TextCipher::md5(text);
}

std::optional<std::string> QDVAESCrypt::qdvencrypt(std::string_view plain, std::string_view password) {
    return TextCipher::encrypt(plain, password);
}

// TextCipher's optional comes back untouched, so the caller must handle nullopt.
std::optional<std::string> QDVAESCrypt::qdvdecrypt(std::string_view cipherText, std::string_view password) {
    return TextCipher::decrypt(cipherText, password);
}

}  // namespace paperlark
