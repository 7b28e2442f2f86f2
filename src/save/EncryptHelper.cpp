/*
 * Encrypts text with Triple DES and writes the result as Base64, or undoes both steps. Encryption
 * decodes the key, runs the cipher and encodes the output; decryption decodes key and text first
 * and then runs the same cipher routine in the other direction. The helpers throw on bad input,
 * and the two public cipher methods catch that and return the reason as text. OpenSSL supplies the
 * cipher and the padding, while the Base64 code is written out here.
 */
#include "save/EncryptHelper.h"

#include <array>
#include <memory>
#include <stdexcept>

#include <openssl/err.h>
#include <openssl/evp.h>

namespace {

// The position of a character is its 6-bit value; DecodeChar holds the same mapping in reverse, so
// the two must change together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives 0 to 63, or -1 for a character outside the alphabet. The padding sign "=" also gives -1,
// so FromBase64 has to deal with it first.
int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Lets the context be freed on each way out of RunCipher, including the throws.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Takes the oldest queued OpenSSL error and empties the queue, so that a later failure does not
// report a leftover. The fallback is used when the library queued nothing.
std::string OpenSslError(const char* fallback) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) {
        return fallback;
    }
    std::array<char, 256> buffer{};
    ERR_error_string_n(code, buffer.data(), buffer.size());
    return buffer.data();
}

// Runs the whole cipher over `input`; the padding is added on encryption and checked and
// removed on decryption by the library.
std::string RunCipher(const std::string& input, const std::string& key, bool encrypt) {
    const EVP_CIPHER* cipher = nullptr;
    // The length of the decoded key chooses the variant: 24 bytes hold three DES keys, 16 bytes
    // hold two, with the first used again in the third step. Other lengths are refused before
    // OpenSSL reads the key bytes.
    if (key.size() == 24) {
        cipher = EVP_des_ede3_ecb();
    } else if (key.size() == 16) {
        cipher = EVP_des_ede_ecb();
    } else {
        throw std::invalid_argument("Specified key is not a valid size for this algorithm.");
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) {
        throw std::runtime_error("Cannot create a cipher context.");
    }
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1) {
        throw std::runtime_error(OpenSslError("Cannot initialise the cipher."));
    }
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);

    // Padding can add up to one block of 8 bytes: 5 bytes of input become 8, and 8 bytes become
    // 16. The buffer is sized for that and cut to the real length at the end.
    std::string output(input.size() + 8, '\0');
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), out, &written,
                         reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1) {
        throw std::runtime_error(OpenSslError("Cannot run the cipher."));
    }
    int last = 0;
    // Writes the last block behind what the update produced. On decryption this is where the
    // padding is checked, so a wrong key or damaged text usually shows up here.
    if (EVP_CipherFinal_ex(ctx.get(), out + written, &last) != 1) {
        throw std::runtime_error(encrypt
                                     ? OpenSslError("Cannot finish the cipher.")
                                     : std::string("Padding is invalid and cannot be removed."));
    }
    ERR_clear_error();
    output.resize(static_cast<std::size_t>(written + last));
    return output;
}

}  // namespace

// Turns each 3 bytes into 4 characters and fills a short last group with "=". One byte "A" (65)
// gives the 6-bit values 16 and 16, so "QQ=="; the two bytes "AB" give "QUI=".
std::string EncryptHelper::ToBase64(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // The casts to unsigned char matter for bytes above 127: a signed char would be extended
        // with one bits and spoil the neighbouring bytes.
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8 |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16 |
                           static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[v >> 18 & 63];
        out += kAlphabet[v >> 12 & 63];
        out += kAlphabet[v >> 6 & 63];
        out += '=';
    }
    return out;
}

std::string EncryptHelper::FromBase64(const std::string& text) {
    std::string symbols;
    symbols.reserve(text.size());
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            symbols += c;
        }
    }
    // Checked after blanks are dropped, so the loop below can read whole groups of four. Empty
    // text passes and gives an empty result.
    if (symbols.size() % 4 != 0) {
        throw std::invalid_argument("The input is not a valid Base-64 string.");
    }
    std::size_t padding = 0;
    if (!symbols.empty() && symbols.back() == '=') {
        padding = symbols.size() >= 2 && symbols[symbols.size() - 2] == '=' ? 2 : 1;
    }
    std::string out;
    out.reserve(symbols.size() / 4 * 3);
    for (std::size_t i = 0; i < symbols.size(); i += 4) {
        const bool lastGroup = i + 4 == symbols.size();
        unsigned v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = symbols[i + j];
            int d = 0;
            // "=" counts as zero bits just in the last one or two places of the final group;
            // anywhere else it falls through to DecodeChar and is refused.
            if (c == '=' && lastGroup && j >= 4 - padding) {
                d = 0;
            } else {
                d = DecodeChar(c);
                if (d < 0) {
                    throw std::invalid_argument("The input is not a valid Base-64 string.");
                }
            }
            v = v << 6 | static_cast<unsigned>(d);
        }
        out += static_cast<char>(v >> 16 & 0xFF);
        // Leaves out the bytes that exist only because of padding: "QQ==" yields one byte, "QUI="
        // two.
        if (!(lastGroup && padding == 2)) {
            out += static_cast<char>(v >> 8 & 0xFF);
        }
        if (!(lastGroup && padding >= 1)) {
            out += static_cast<char>(v & 0xFF);
        }
    }
    return out;
}

std::string EncryptHelper::EncryptString3DES(const std::string& Value, const std::string& sKey,
                                             const std::string& /*sIV*/) {
    // The key is decoded inside the try, so unreadable key text also comes back as an error
    // message. Callers can recognise a failure only by the start of the returned text.
    try {
        return ToBase64(RunCipher(Value, FromBase64(sKey), true));
    } catch (const std::exception& e) {
        return std::string("Error in Encrypting ") + e.what();
    }
}

std::string EncryptHelper::DecryptString3DES(const std::string& Value, const std::string& sKey,
                                             const std::string& /*sIV*/) {
    try {
        return RunCipher(FromBase64(Value), FromBase64(sKey), false);
    } catch (const std::exception& e) {
        return std::string("Error in Decrypting ") + e.what();
    }
}
