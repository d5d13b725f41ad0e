/*
 * Checks the digests, AES-256 in ECB mode and Base64 against published vectors, then the behaviour
 * those vectors leave open: padding, short keys, damaged input and lenient decoding. Parameterized
 * suites run one comparison over a table of cases, while the plain tests hold the single checks.
 * Binary inputs are written as hex and turned into bytes first. Nothing here touches files or
 * shared state, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/foundation/Crypto.h"

namespace {

// Takes two digits at a time; an odd last digit is dropped, so "0a1" gives the single byte 0x0a. A
// pair that does not start with a hex digit makes std::stoi throw.
std::string fromHex(std::string_view hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

struct DigestCase {
    std::string input;
    std::string md5;
};

// googletest finds this by argument-dependent lookup and shows the text in its messages instead of
// a dump of the object's bytes.
void PrintTo(const DigestCase& c, std::ostream* os) {
    *os << c.input;
}

class Md5Test : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Md5Test, MatchesReferenceVectors) {
    EXPECT_EQ(platform::md5Hex(GetParam().input), GetParam().md5);
}

// The reference suite of the MD5 definition.
INSTANTIATE_TEST_SUITE_P(
    Rfc1321, Md5Test,
    ::testing::Values(DigestCase{"", "d41d8cd98f00b204e9800998ecf8427e"},
                      DigestCase{"a", "0cc175b9c0f1b6a831c399e269772661"},
                      DigestCase{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                      DigestCase{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      DigestCase{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      DigestCase{"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                                 "57edf4a22be3c955ac49da2e2107b67a"}));

TEST(CryptoTest, ShaDigestsAndUpperCase) {
    EXPECT_EQ(platform::sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(platform::sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(platform::md5Hex("abc", true), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(CryptoTest, Aes256EcbKnownAnswer) {
    // The AES-256 example of the standard, and the NIST ECB-AES256 first block.
    std::string key = fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    std::string block = fromHex("00112233445566778899aabbccddeeff");
    std::string sealed = platform::aes256EcbEncrypt(key, block);
    ASSERT_EQ(sealed.size(), 32u);  // the block plus a whole block of padding
    // The published answer covers one bare block, so only the first 16 bytes are compared; the
    // rest is the encrypted padding.
    EXPECT_EQ(platform::hexEncode(sealed.substr(0, 16)), "8ea2b7ca516745bfeafc49904b496089");
    EXPECT_EQ(platform::aes256EcbDecrypt(key, sealed), block);

    std::string nistKey = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    std::string nistBlock = fromHex("6bc1bee22e409f96e93d7e117393172a");
    EXPECT_EQ(platform::hexEncode(platform::aes256EcbEncrypt(nistKey, nistBlock).substr(0, 16)),
              "f3eed1bdb5d2a03c064b5a7e3db181f8");
}

TEST(CryptoTest, AesPaddingRoundTripsAndRejectsDamage) {
    const std::string key = "short key";  // padded with zero bytes to 32
    for (const std::string& text :
         {std::string(), std::string("密码"), std::string(15, 'x'), std::string(16, 'y'), std::string(33, 'z')}) {
        std::string sealed = platform::aes256EcbEncrypt(key, text);
        // Padding is added even to full blocks: 0, 6 and 15 bytes seal to 16, 16 bytes to 32, and
        // 33 bytes to 48.
        EXPECT_EQ(sealed.size(), (text.size() / 16 + 1) * 16);
        EXPECT_EQ(platform::aes256EcbDecrypt(key, sealed), text);
    }
    // "short key" has 9 bytes, so 23 zero bytes fill it up to 32 and both calls use the same key.
    EXPECT_EQ(platform::aes256EcbEncrypt(key, "abc"), platform::aes256EcbEncrypt(key + std::string(23, '\0'), "abc"));

    std::string sealed = platform::aes256EcbEncrypt(key, "payload");
    EXPECT_EQ(platform::aes256EcbDecrypt(key, sealed.substr(0, 15)), std::nullopt);  // not whole blocks
    EXPECT_EQ(platform::aes256EcbDecrypt(key, ""), std::nullopt);
    // ECB carries no authentication tag, so a wrong key shows only in the padding; the fixed key
    // and text make this outcome repeatable.
    EXPECT_EQ(platform::aes256EcbDecrypt("another key", sealed), std::nullopt);  // padding does not check out
}

struct Base64Case {
    std::string bytes;
    std::string text;
};

void PrintTo(const Base64Case& c, std::ostream* os) {
    *os << c.text;
}

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, Rfc4648Vectors) {
    EXPECT_EQ(platform::base64Encode(GetParam().bytes), GetParam().text);
    EXPECT_EQ(platform::base64Decode(GetParam().text), GetParam().bytes);
}

// The lengths leave remainders of 0, 1 and 2 bytes, which covers each amount of "=" padding. The
// last case reaches both symbols outside letters and digits: 00 ff fe splits into the six-bit
// values 0, 15, 63 and 62, giving "AP/+". Its length is explicit because it starts with a zero
// byte.
INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64Test,
                         ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                                           Base64Case{"foo", "Zm9v"}, Base64Case{"foob", "Zm9vYg=="},
                                           Base64Case{"fooba", "Zm9vYmE="}, Base64Case{"foobar", "Zm9vYmFy"},
                                           Base64Case{std::string("\0\xff\xfe", 3), "AP/+"}));

TEST(CryptoTest, Base64DecodeIsLenient) {
    EXPECT_EQ(platform::base64Decode("Zm9v\r\nYmFy"), "foobar");
    // White space is skipped and the padding may be missing: the six symbols left hold 36 bits,
    // which give 4 bytes, and the 4 spare bits are dropped.
    EXPECT_EQ(platform::base64Decode(" Zm 9v Yg"), "foob");
    EXPECT_EQ(platform::base64Decode("Zg==Zm9v"), "f");  // stops at the first "="
    EXPECT_EQ(platform::base64Decode("Z"), "");          // too short for a byte
    EXPECT_EQ(platform::base64Decode("!!!"), "");
}

}  // namespace
