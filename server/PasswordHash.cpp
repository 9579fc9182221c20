/*
 * Makes and checks password hashes through libsodium, which the first call starts.
 */
#include "server/PasswordHash.h"

#include <sodium.h>

namespace {

bool SodiumReady()
{
    // Initialised once even when threads race here; sodium_init returns 1 if already started, so
    // only a negative result is failure.
    static const bool bReady = sodium_init() >= 0;
    return bReady;
}

} // namespace

bool HashPassword(const std::string& strPassword, const SPasswordCost& cost, std::string& strHash)
{
    if (!SodiumReady())
        return false;
    char szHash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(szHash, strPassword.data(), strPassword.size(), cost.nOperations,
            static_cast<size_t>(cost.nMemoryBytes), crypto_pwhash_ALG_ARGON2ID13) != 0)
        return false;
    // Reached only on success, so a failure leaves strHash untouched.
    strHash = szHash;
    return true;
}

bool VerifyPassword(const std::string& strPassword, const std::string& strHash)
{
    return SodiumReady() && crypto_pwhash_str_verify(strHash.c_str(), strPassword.data(), strPassword.size()) == 0;
}

void RandomBytes(void* pOut, size_t nSize)
{
    if (SodiumReady())
        randombytes_buf(pOut, nSize);
}
