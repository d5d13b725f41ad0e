/*
 * Encrypts and decrypts text with a key derived on each call from the password in the shared
 * settings.
 */
#include "stand-in/SharedCipher.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/Settings.h"

namespace standin {

std::string SharedCipher::password() {
    return platform::Settings::shared().cipherPassword();
}

std::string SharedCipher::encrypt(std::string_view plain) {
    // The 32 hex digits of the digest serve directly as the 32 key bytes that AES-256 needs.
    return platform::base64Encode(platform::aes256EcbEncrypt(platform::md5Hex(password(), true), plain));
}

std::optional<std::string> SharedCipher::decrypt(std::string_view sealed) {
    return platform::aes256EcbDecrypt(platform::md5Hex(password(), true), platform::base64Decode(sealed));
}

}  // namespace standin
