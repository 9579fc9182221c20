#pragma once
// Passwords are kept only as Argon2id hashes (libsodium's self-describing string form, which holds the
// salt and the cost it was made with, so a later change of cost still verifies old hashes).
#include <cstdint>
#include <string>

struct SPasswordCost {
    uint64_t nOperations = 2;                // passes over memory
    uint64_t nMemoryBytes = 64ull << 20;     // 64 MiB
};

// False when libsodium could not start or the hash could not be made (out of memory).
bool HashPassword(const std::string& strPassword, const SPasswordCost& cost, std::string& strHash);
bool VerifyPassword(const std::string& strPassword, const std::string& strHash);
// Fills the buffer with unpredictable bytes (session seeds).
void RandomBytes(void* pOut, size_t nSize);
