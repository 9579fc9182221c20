#pragma once
#include <cstdint>

class CSStream;

// The five states of the game's random generators ("session words"): 1 until the game data is
// initialised, saved and restored with every game. The first is the game's deterministic generator.
constexpr int SESSION_WORD_COUNT = 5;
extern int32_t s_arrSessionWords[SESSION_WORD_COUNT];
inline int32_t& s_nGameRandomSeed = s_arrSessionWords[0];

// Draws the next value (0..0x7FFF) of the game's deterministic generator, the one every peer draws from
// in the same order.
int DrawGameRandom();
// Seeds the C generator with nSeed and draws the five words from it, in order.
void SeedSessionWords(uint32_t nSeed);
// Reads or writes the five words, 4 bytes each, little-endian; 0 after a reported short read or write.
int ReadSessionWords(CSStream& stream);
int WriteSessionWords(CSStream& stream);
