#include "save/EncryptHelper.h"

#include <string>

#include <gtest/gtest.h>

namespace encrypt_helper_test {

namespace {

// Vectors made with `openssl enc -des-ede3 -K <hex> -nosalt -a` (three-key) and
// `openssl enc -des-ede -K <hex> -nosalt -a` (two-key); both are ECB with the same padding.
const std::string kKey24 = "ASNFZ4mrze/+3LqYdlQyEImrze8BI0Vn";  // 0123…cdeffedc…3210 89ab…4567
const std::string kKey16 = "ASNFZ4mrze/+3LqYdlQyEA==";          // 0123456789abcdeffedcba9876543210

struct CipherCase {
    std::string plain;
    std::string key;
    std::string cipher;
};

TEST(EncryptHelper, MatchesOpensslVectorsBothWays) {
    const CipherCase cases[] = {
        {"hello world", kKey24, "t78TGzNupplBA8pf+C7d3w=="},
        // An empty text and a whole block each get a full block of padding.
        {"", kKey24, "RVz1LzZ9OzU="},
        {"12345678", kKey24, "UAh3y3uVvAxFXPUvNn07NQ=="},
        // UTF-8 text, two-key form.
        {"h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C", kKey16, "DAKDBbiQ0BxblkZlY5Lr7Q=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(EncryptHelper::EncryptString3DES(c.plain, c.key, "ignored"), c.cipher);
        EXPECT_EQ(EncryptHelper::DecryptString3DES(c.cipher, c.key, "anything"), c.plain);
    }
}

TEST(EncryptHelper, InitialisationVectorHasNoEffect) {
    EXPECT_EQ(EncryptHelper::EncryptString3DES("hello world", kKey24, ""),
              EncryptHelper::EncryptString3DES("hello world", kKey24, "12345678"));
}

TEST(EncryptHelper, FailuresComeBackAsText) {
    struct FailureCase {
        const char* what;
        std::string result;
        std::string prefix;
    };
    const FailureCase cases[] = {
        {"key of 8 bytes", EncryptHelper::EncryptString3DES("x", "AAECAwQFBgc=", ""),
         "Error in Encrypting "},
        {"key not Base64", EncryptHelper::EncryptString3DES("x", "not base64!", ""),
         "Error in Encrypting "},
        {"cipher not Base64", EncryptHelper::DecryptString3DES("@@@@", kKey24, ""),
         "Error in Decrypting "},
        {"cipher not whole blocks", EncryptHelper::DecryptString3DES("AAAA", kKey24, ""),
         "Error in Decrypting "},
        // Right length, wrong key: the padding check fails.
        {"wrong key", EncryptHelper::DecryptString3DES("t78TGzNupplBA8pf+C7d3w==", kKey16, ""),
         "Error in Decrypting "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.result.rfind(c.prefix, 0), 0u) << c.result;
        EXPECT_GT(c.result.size(), c.prefix.size()) << "the reason follows the prefix";
    }
}

TEST(EncryptHelper, Base64RoundTripsEveryTailLengthAndRejectsBadText) {
    const std::string bytes("\x00\xFF\x10\x80zq\x01", 7);
    for (std::size_t n = 0; n <= bytes.size(); ++n) {
        const std::string part = bytes.substr(0, n);
        EXPECT_EQ(EncryptHelper::FromBase64(EncryptHelper::ToBase64(part)), part) << n;
    }
    EXPECT_EQ(EncryptHelper::ToBase64("foob"), "Zm9vYg==");
    EXPECT_EQ(EncryptHelper::FromBase64("Zm9v\r\nYmFy"), "foobar");
    for (const char* bad : {"Zm9", "Zm=v", "Z===", "Zm9v*mFy", "=Zm9"}) {
        EXPECT_THROW(EncryptHelper::FromBase64(bad), std::invalid_argument) << bad;
    }
}

}  // namespace

}  // namespace encrypt_helper_test
