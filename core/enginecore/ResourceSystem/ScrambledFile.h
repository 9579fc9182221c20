#pragma once
// Files the program keeps scrambled in its data (the interface's font files): every byte is combined by
// exclusive or with one byte of a 24-byte key, byte i with key byte i mod 24. Scrambling and
// unscrambling are the same operation, so the demo-data tool writes with the routine the game reads with.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int SCRAMBLE_KEY_LENGTH = 24;

// Scrambles (or unscrambles) the bytes in place; nOffset is the position of the first byte in the file.
void ScrambleBytes(uint8_t* pData, size_t nSize, size_t nOffset = 0);
// Reads the whole file through the file system (a host path before mounting) and unscrambles it; false (the image left empty) when
// it cannot be opened or read whole. An empty file gives an empty image.
bool LoadScrambledFile(std::vector<uint8_t>& arrImage, const char* szName);
