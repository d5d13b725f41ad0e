/*
 * Pins the text cipher from outside: fixed digests and ciphertexts hold the wire form, round trips
 * hold the padding and Base64 layout, and bad input must give an empty optional. The last test
 * compares both cipher classes, so a change to one that the other lacks fails here.
 */
#include <gtest/gtest.h>

#include <string>

#include "account/QDVAESCrypt.h"
#include "account/iQDVAESCrypt.h"

using paperlark::iQDVAESCrypt;
using paperlark::QDVAESCrypt;

namespace {
const std::string kPassword = "0123456789abcdefghijklmnop";
}

TEST(CipherTest, KeyIsTheUpperCaseDigestOfThePassword) {
    EXPECT_EQ(iQDVAESCrypt::iqdvmd5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(iQDVAESCrypt::iqdvmd5(kPassword), "ADD07B15954628D80746B24A256E3971");
}

// Enciphered with an independent tool from the same password, so the wire form matches the server's.
TEST(CipherTest, MatchesTheWireFormOfAnIndependentImplementation) {
    EXPECT_EQ(iQDVAESCrypt::iqdvencrypt("登录", kPassword), "jQEtXuV3lnCwMOZ5vA0YFq==");
    EXPECT_EQ(
        iQDVAESCrypt::iqdvdecrypt(
            "u4LduqggBl5nCOJBSB7hAbWxflBdJxu2QwlBnmDkuFtPPA/UzJF2wflXc01SaHbt9cbwBA3m2ljW2qWQdSgJbz==", kPassword),
        "8A1F2C,IOSliterature_1.6.1_ios8.0_Phone1-1,(null)");
}

// Padding fills a whole 16-byte block even for no text; 16 bytes make six Base64 groups, 24
// characters, the last ending in "==".
TEST(CipherTest, EmptyTextIsOneBlockOfPadding) {
    const auto sealed = iQDVAESCrypt::iqdvencrypt("", kPassword);
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), 24u);
    EXPECT_TRUE(sealed->ends_with("=="));
    EXPECT_EQ(iQDVAESCrypt::iqdvdecrypt(*sealed, kPassword), "");
}

TEST(CipherTest, RoundTripsTextsOfEveryLength) {
    // The 16-byte text sits on the block boundary. The 100-byte one pads to 112 bytes, 152
    // characters, long enough to show an encoder that wraps its lines.
    const std::string texts[] = {"a", "0123456789abcdef", "单点登录的密钥 with ASCII", std::string(100, 'x'),
                                 "A1B2C3D4,IOSLumetta_1.6.1_ios8.0_iPhone6-2,(null)"};
    for (const auto& text : texts) {
        const auto sealed = iQDVAESCrypt::iqdvencrypt(text, kPassword);
        ASSERT_TRUE(sealed) << text;
        EXPECT_EQ(sealed->size() % 4, 0u);
        EXPECT_EQ(sealed->find('\n'), std::string::npos);
        EXPECT_EQ(iQDVAESCrypt::iqdvdecrypt(*sealed, kPassword), text);
    }
    // A whole block of input gains a whole block of padding.
    EXPECT_EQ(iQDVAESCrypt::iqdvencrypt("0123456789abcdef", kPassword)->size(), 44u);
}

TEST(CipherTest, AnotherPasswordDoesNotGiveTheTextBack) {
    const auto sealed = iQDVAESCrypt::iqdvencrypt("sessionkey-0001", kPassword);
    const auto opened = iQDVAESCrypt::iqdvdecrypt(*sealed, "another password of 26 ch.");
    // Either outcome passes: no value when the padding fails to check, or other bytes when it
    // happens to fit.
    EXPECT_NE(opened, std::optional<std::string>("sessionkey-0001"));
}

TEST(CipherTest, LineBreaksInsideTheBase64AreSkipped) {
    std::string sealed = *iQDVAESCrypt::iqdvencrypt("中文的登录密钥需要两个块以上", kPassword);
    std::string broken = sealed;
    // The later offset goes first, so the insertion at 8 does not shift it.
    broken.insert(20, "\r\n");
    broken.insert(8, "\n");
    EXPECT_EQ(iQDVAESCrypt::iqdvdecrypt(broken, kPassword), "中文的登录密钥需要两个块以上");
}

TEST(CipherTest, MalformedInputGivesNothing) {
    // "AAAA" is well-formed Base64 but decodes to three bytes, less than one cipher block.
    for (const char* input : {"", "not base64 at all!", "AAAA", "(null)"})
        EXPECT_EQ(iQDVAESCrypt::iqdvdecrypt(input, kPassword), std::nullopt) << input;
}

TEST(CipherTest, HostAndUserCentreCiphersAgree) {
    for (const char* text : {"", "abc", "设备信息"}) {
        // Equal ciphertexts for equal input also show that no random part enters the encryption.
        EXPECT_EQ(QDVAESCrypt::qdvencrypt(text, kPassword), iQDVAESCrypt::iqdvencrypt(text, kPassword));
        const auto sealed = *iQDVAESCrypt::iqdvencrypt(text, kPassword);
        EXPECT_EQ(QDVAESCrypt::qdvdecrypt(sealed, kPassword), iQDVAESCrypt::iqdvdecrypt(sealed, kPassword));
    }
    EXPECT_EQ(QDVAESCrypt::qdvmd5(kPassword), iQDVAESCrypt::iqdvmd5(kPassword));
}
