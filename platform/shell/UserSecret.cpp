/*
 * Seals a text with AES-256-GCM and opens it again, reading the key from its file on each call.
 * The parts of a sealed buffer are found by offset alone: 4 mark bytes, 12 nonce bytes, the
 * encrypted text, 16 tag bytes, so 5 characters become 37 bytes. Sealing may create the key file;
 * opening only reads it, since a new key could not open anything sealed earlier.
 */
#include "platform/shell/UserSecret.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {

// Sealed form: the mark, a fresh nonce, the text encrypted, the tag that proves key and text.
constexpr char SEALED_MARK[] = {'Q', 'M', 'S', '1'};
constexpr size_t MARK_BYTES = sizeof(SEALED_MARK);
// This is OpenSSL's default nonce length for GCM, so no call sets it; another length would have to
// be set in both directions.
constexpr size_t NONCE_BYTES = 12;
constexpr size_t TAG_BYTES = 16;
constexpr size_t KEY_BYTES = 32;
using SecretKey = std::array<uint8_t, KEY_BYTES>;

bool ReadKey(const std::filesystem::path& keyFile, SecretKey& key, std::string& strError)
{
    // O_NOFOLLOW makes a symbolic link in the file's place fail to open, and O_CLOEXEC keeps the
    // descriptor from programs started later.
    const int nFile = open(keyFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (nFile < 0) {
        strError = "the key file \"" + keyFile.string() + "\" cannot be read: " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // The tests use the open descriptor, so the file examined is the one read. Mask 077 covers
    // group and others: mode 0600 passes, 0640 is refused.
    const bool bOwn = fstat(nFile, &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
    const bool bRead = bOwn && info.st_size == ssize_t(KEY_BYTES) && read(nFile, key.data(), KEY_BYTES) == ssize_t(KEY_BYTES);
    close(nFile);
    if (!bOwn)
        strError = "the key file \"" + keyFile.string() + "\" may be read by others or is not the user's (chmod 600 it)";
    else if (!bRead)
        strError = "the key file \"" + keyFile.string() + "\" does not hold a key";
    return bRead;
}

// Made for its owner alone before a byte is written; a file made meanwhile by another copy of the
// game is read instead.
bool MakeKey(const std::filesystem::path& keyFile, SecretKey& key, std::string& strError)
{
    const int nFile = open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (nFile < 0)
        return errno == EEXIST && ReadKey(keyFile, key, strError);
    // fsync comes before success is reported, because a key lost in a crash would leave the text
    // sealed under it impossible to open.
    const bool bMade = RAND_bytes(key.data(), int(KEY_BYTES)) == 1 &&
                       write(nFile, key.data(), KEY_BYTES) == ssize_t(KEY_BYTES) && fsync(nFile) == 0;
    close(nFile);
    if (!bMade) {
        std::error_code ignored;
        // A partly written file must go, or later calls would find it and ReadKey would refuse it
        // for its size.
        std::filesystem::remove(keyFile, ignored);
        strError = "the key file \"" + keyFile.string() + "\" could not be written";
    }
    return bMade;
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

} // namespace

bool SealUserSecret(const std::filesystem::path& keyFile, std::string_view plain, std::vector<uint8_t>& sealed,
                    std::string& strError)
{
    SecretKey key{};
    if (!(std::filesystem::exists(keyFile) ? ReadKey(keyFile, key, strError) : MakeKey(keyFile, key, strError)))
        return false;
    sealed.assign(SEALED_MARK, SEALED_MARK + MARK_BYTES);
    // The buffer gets its final size before the pointers below are taken; a later resize could
    // leave them dangling.
    sealed.resize(MARK_BYTES + NONCE_BYTES + plain.size() + TAG_BYTES);
    uint8_t* pNonce = sealed.data() + MARK_BYTES;
    uint8_t* pText = pNonce + NONCE_BYTES;
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int nOut = 0, nFinal = 0;
    // The order matters: the nonce is drawn anew for each sealing, as GCM must not repeat one
    // under the same key, and the tag exists only after the final step. GCM adds no padding, so
    // the tag goes right after plain.size() bytes.
    const bool bSealed =
        context && RAND_bytes(pNonce, int(NONCE_BYTES)) == 1 &&
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), pNonce) == 1 &&
        EVP_EncryptUpdate(context.get(), pText, &nOut, reinterpret_cast<const uint8_t*>(plain.data()), int(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), pText + nOut, &nFinal) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, int(TAG_BYTES), pText + plain.size()) == 1;
    // sealed has its full size even on failure, so only the return value tells whether it may be
    // kept.
    if (!bSealed)
        strError = "the secret could not be sealed";
    return bSealed;
}

EUserSecretOpen OpenUserSecret(const std::filesystem::path& keyFile, const std::vector<uint8_t>& sealed,
                               std::string& plain, std::string& strError)
{
    // Only the mark decides here: a buffer that has it but is too short is refused below, not
    // returned as plain text.
    if (sealed.size() < MARK_BYTES || std::memcmp(sealed.data(), SEALED_MARK, MARK_BYTES) != 0) {
        plain.assign(sealed.begin(), sealed.end());
        return EUserSecretOpen::NotSealed;
    }
    SecretKey key{};
    if (!ReadKey(keyFile, key, strError))
        return EUserSecretOpen::Refused;
    // The least valid size is 32 bytes, an empty text. This test must precede the subtraction for
    // nText, which would wrap around.
    if (sealed.size() < MARK_BYTES + NONCE_BYTES + TAG_BYTES) {
        strError = "the sealed secret is cut short";
        return EUserSecretOpen::Refused;
    }
    const uint8_t* pNonce = sealed.data() + MARK_BYTES;
    const uint8_t* pText = pNonce + NONCE_BYTES;
    const size_t nText = sealed.size() - MARK_BYTES - NONCE_BYTES - TAG_BYTES;
    // The extra byte gives an empty text a real output buffer; it is not copied to plain.
    std::vector<uint8_t> text(nText + 1);
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int nOut = 0, nFinal = 0;
    // The final step checks the tag, which must be set before it. Until then the decrypted bytes
    // are unproven, so they stay in text and plain is left alone.
    const bool bOpened =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), pNonce) == 1 &&
        EVP_DecryptUpdate(context.get(), text.data(), &nOut, pText, int(nText)) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, int(TAG_BYTES),
                            const_cast<uint8_t*>(pText + nText)) == 1 &&
        EVP_DecryptFinal_ex(context.get(), text.data() + nOut, &nFinal) == 1;
    if (!bOpened) {
        strError = "the sealed secret was made under another key or is damaged";
        return EUserSecretOpen::Refused;
    }
    plain.assign(text.begin(), text.begin() + std::ptrdiff_t(nText));
    return EUserSecretOpen::Opened;
}
