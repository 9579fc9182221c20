#pragma once
#include <cstdint>

// The classic C run-time generator (state * 214013 + 2531011, value = bits 16..30). Used wherever the
// program draws "C library" random numbers, so that every machine of a network game draws the same ones.

// Steps a generator state and returns its next value, 0..0x7FFF.
int StepRandomState(uint32_t& nState);

// The process-wide C generator: seeds it, and draws its next value.
void CrtSrand(uint32_t nSeed);
int CrtRand();
