#pragma once
#include <cstdint>

// The classic C run-time generator (state * 214013 + 2531011, value = bits 16..30). Used wherever the
// program draws "C library" random numbers, so that every machine of a network game draws the same ones.

// Steps a generator state and returns its next value, 0..0x7FFF.
int StepRandomState(uint32_t& nState);

// The process-wide C generator: seeds it, and draws its next value.
void CrtSrand(uint32_t nSeed);
int CrtRand();

// While it lives, CrtRand draws from the given state instead of the process-wide one: presentation code
// that follows the C library's order of draws without moving the generator that game code shares.
class CCrtRandomSwap {
public:
    explicit CCrtRandomSwap(uint32_t& nState);
    ~CCrtRandomSwap();
    CCrtRandomSwap(const CCrtRandomSwap&) = delete;
    CCrtRandomSwap& operator=(const CCrtRandomSwap&) = delete;

private:
    uint32_t& m_nState;
};
