/*
 * Turns byte strings into digests, AES-256 output and Base64 text. The three digest functions
 * differ only in the libcrypto algorithm they hand to one helper, which hex-encodes the result.
 * Encryption and decryption check the input size and then share one cipher run. Base64 is worked
 * out here with bit shifts, without libcrypto, and no state is kept between calls.
 */
#include "platform/foundation/Crypto.h"

#include <array>
#include <memory>

#include <openssl/evp.h>

namespace platform {

namespace {

std::string digestHex(const EVP_MD* md, std::string_view bytes, bool upper) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty string, which no successful one can: even empty input has a
    // digest.
    if (EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr) != 1) return {};
    return hexEncode(std::string_view(reinterpret_cast<const char*>(out), length), upper);
}

std::array<unsigned char, 32> keyBytes(std::string_view key) {
    std::array<unsigned char, 32> buffer{};
    // Missing bytes stay zero from the initialisation, and keys that differ only after byte 32 act
    // as the same key.
    for (std::size_t i = 0; i < key.size() && i < buffer.size(); ++i) buffer[i] = static_cast<unsigned char>(key[i]);
    return buffer;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<std::string> runCipher(bool encrypt, std::string_view key, std::string_view bytes) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    auto k = keyBytes(key);
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k.data(), nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes when encrypting, so 32 spare bytes are enough; the resize below
    // cuts the string to what was written.
    std::string out(bytes.size() + 32, '\0');
    int written = 0, finalWritten = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<int>(bytes.size())) != 1)
        return std::nullopt;
    // Encrypting, this writes the padded last block; decrypting, it checks the padding and fails
    // when that is wrong.
    if (EVP_CipherFinal_ex(ctx.get(), dst + written, &finalWritten) != 1) return std::nullopt;
    out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(finalWritten));
    return out;
}

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string hexEncode(std::string_view bytes, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 0x0F]);
    }
    return out;
}

std::string md5Hex(std::string_view bytes, bool upper) {
    return digestHex(EVP_md5(), bytes, upper);
}
std::string sha1Hex(std::string_view bytes, bool upper) {
    return digestHex(EVP_sha1(), bytes, upper);
}
std::string sha256Hex(std::string_view bytes, bool upper) {
    return digestHex(EVP_sha256(), bytes, upper);
}

std::string aes256EcbEncrypt(std::string_view key, std::string_view bytes) {
    // The cipher takes the length as an int, so the limit of 2^30 bytes keeps the cast in
    // runCipher in range.
    if (bytes.size() > (1u << 30)) return {};
    return runCipher(true, key, bytes).value_or(std::string());
}

std::optional<std::string> aes256EcbDecrypt(std::string_view key, std::string_view bytes) {
    if (bytes.empty() || bytes.size() % 16 != 0 || bytes.size() > (1u << 30)) return std::nullopt;
    return runCipher(false, key, bytes);
}

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap around for inputs of 0 or 1 byte.
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes make four 6-bit indexes: "Man" is 0x4D616E, giving 19, 22, 5 and 46, so
        // "TWFu".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kAlphabet[v >> 18]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(kAlphabet[(v >> 6) & 63]);
        out.push_back(kAlphabet[v & 63]);
    }
    std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing low bytes count as zero: "M" gives 0x4D0000, indexes 19 and 16, so "TQ==";
        // "Ma" gives "TWE=".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out.push_back(kAlphabet[v >> 18]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        int v = base64Value(c);
        if (v < 0) continue;
        // At most 12 bits are waiting here, so the mask drops only bits already written out and
        // keeps the buffer from growing.
        buffer = (buffer << 6 | static_cast<unsigned>(v)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // For "TQ" the buffer is 0x4D0 with 12 bits; shifting by the 4 left over gives 0x4D,
            // "M", and those 4 bits are never written.
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace platform
