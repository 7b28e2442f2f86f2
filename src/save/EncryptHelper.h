#pragma once

#include <string>

// String cipher of the older progress keeper: Triple DES in ECB mode with the padding in which
// every added byte holds the number of added bytes (1 to 8), Base64 on the cipher side.
// The key is Base64 text of 16 bytes (two-key) or 24 bytes (three-key). ECB takes no
// initialisation vector, so `sIV` never changes the result. Failures come back as text
// ("Error in Encrypting " / "Error in Decrypting " and the reason), never as exceptions.
class EncryptHelper {
public:
    static std::string EncryptString3DES(const std::string& Value, const std::string& sKey,
                                         const std::string& sIV);
    static std::string DecryptString3DES(const std::string& Value, const std::string& sKey,
                                         const std::string& sIV);

    static std::string ToBase64(const std::string& bytes);
    // Throws std::invalid_argument on text that is not Base64; blanks and line breaks are
    // ignored, as Base64 readers commonly do.
    static std::string FromBase64(const std::string& text);
};
