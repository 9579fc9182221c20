#pragma once
// Hidden-value words: one 32-bit value disguised as four words with the session's seed and a decoy
// table of 512 distinct non-zero words that both ends build alike. The value sits at a chosen position,
// the other three hold decoys (table entries, or zeros when the value is itself an entry), and all four
// are mixed by exclusive-ors with table entries in a schedule driven by the seed. Each direction has
// its own schedule. The table is built once, thread-safely, on first use.
#include <array>
#include <cstdint>

using ZnHiddenWords = std::array<uint32_t, 4>;

enum class EZnDirection { ClientToServer, ServerToClient };

// The decoy table; built on the first call.
const std::array<uint32_t, 512>& ZnHiddenTable();
bool ZnIsHiddenTableEntry(uint32_t nWord);
// nPlacementSeed chooses the value's position and decoys (the client passes its tick count).
ZnHiddenWords ZnHideValue(uint32_t nValue, uint32_t nSeed, EZnDirection direction, uint32_t nPlacementSeed);
// True and the value when the words carry one; false and 0 otherwise.
bool ZnRevealValue(const ZnHiddenWords& words, uint32_t nSeed, EZnDirection direction, uint32_t& nValue);
// The exclusive-or mixing alone (its own inverse).
ZnHiddenWords ZnMixHiddenWords(const ZnHiddenWords& words, uint32_t nSeed, EZnDirection direction);
