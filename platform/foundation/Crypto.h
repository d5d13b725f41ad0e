#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Digests, AES and Base64. Bytes travel in std::string (any byte values).

std::string hexEncode(std::string_view bytes, bool upper = false);
std::string md5Hex(std::string_view bytes, bool upper = false);
std::string sha1Hex(std::string_view bytes, bool upper = false);
std::string sha256Hex(std::string_view bytes, bool upper = false);

// AES-256 in ECB mode with PKCS#7 padding. The key is used as 32 bytes: a shorter key is padded with
// zero bytes and a longer one cut, as the platform's key buffer does. Encryption gives an empty string
// only on an internal failure (real output is never empty); decryption gives nullopt when the input is
// not whole blocks or its padding is wrong.
std::string aes256EcbEncrypt(std::string_view key, std::string_view bytes);
std::optional<std::string> aes256EcbDecrypt(std::string_view key, std::string_view bytes);

// Standard alphabet with "=" padding and no line breaks.
std::string base64Encode(std::string_view bytes);
// Lenient: characters outside the alphabet (line breaks, spaces) are skipped; reading stops at the first
// "="; a trailing group too short to make a byte is dropped.
std::string base64Decode(std::string_view text);

}  // namespace platform
