#pragma once
// Secrets the game keeps for the user who runs it (the online password), in place of the desktop's
// per-user data protection: sealed with AES-256-GCM under a key of that user's own, 32 random bytes
// in a key file made at first use, readable by its owner only and kept apart from the sealed texts.
// A sealed text copied without the key file, or read by someone else, gives nothing away; one changed
// by a byte is refused. Any thread; callers serialise the use of one key file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class EUserSecretOpen {
    Opened,    // the sealed text was opened with the key
    NotSealed, // the bytes are an older plain text, returned as they are
    Refused,   // no usable key, or the text was sealed under another key or damaged
};

// Seals the text under the key of the key file, making the key when the file does not exist yet;
// false, with the reason, when no key could be made or read.
bool SealUserSecret(const std::filesystem::path& keyFile, std::string_view plain, std::vector<uint8_t>& sealed,
                    std::string& strError);
// Opens what SealUserSecret made; bytes that are not sealed are an older plain form.
EUserSecretOpen OpenUserSecret(const std::filesystem::path& keyFile, const std::vector<uint8_t>& sealed,
                               std::string& plain, std::string& strError);
