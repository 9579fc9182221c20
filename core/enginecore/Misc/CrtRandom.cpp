/*
 * Draws pseudo-random numbers by stepping a 32-bit state, either the caller's or the process-wide
 * one.
 */
#include "enginecore/Misc/CrtRandom.h"

#include <utility>

namespace {
uint32_t s_nCrtState = 1;  // the C library's generator starts as if seeded with 1
}

int StepRandomState(uint32_t& nState)
{
    nState = nState * 214013u + 2531011u;
    return static_cast<int>((nState >> 16) & 0x7FFF);
}

void CrtSrand(uint32_t nSeed)
{
    s_nCrtState = nSeed;
}

int CrtRand()
{
    return StepRandomState(s_nCrtState);
}

CCrtRandomSwap::CCrtRandomSwap(uint32_t& nState) : m_nState(nState)
{
    // The caller's variable holds the process-wide state until the destructor swaps back, so
    // nested swaps must end in reverse order.
    std::swap(s_nCrtState, m_nState);
}

CCrtRandomSwap::~CCrtRandomSwap()
{
    std::swap(s_nCrtState, m_nState);
}
