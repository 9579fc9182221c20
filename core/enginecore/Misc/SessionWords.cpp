/*
 * Keeps the five generator states in one global array, which is seeded from the C generator, saved
 * and restored through a stream, and stepped through its first word for each game draw.
 */
#include "enginecore/Misc/SessionWords.h"

#include "enginecore/Misc/CrtRandom.h"
#include "enginecore/StdLib/Stream.h"

int32_t s_arrSessionWords[SESSION_WORD_COUNT] = {1, 1, 1, 1, 1};

void SeedSessionWords(uint32_t nSeed)
{
    CrtSrand(nSeed);
    for (int32_t& nWord : s_arrSessionWords)
        nWord = CrtRand();
}

int ReadSessionWords(CSStream& stream)
{
    // Read into a copy first, so a short stream does not leave the generators half restored.
    int32_t arrWords[SESSION_WORD_COUNT];
    for (int32_t& nWord : arrWords)
        if (!stream.ReadI32(nWord))
            return 0;
    for (int i = 0; i < SESSION_WORD_COUNT; ++i)
        s_arrSessionWords[i] = arrWords[i];
    return 1;
}

int WriteSessionWords(CSStream& stream)
{
    for (int32_t nWord : s_arrSessionWords)
        if (!stream.WriteI32(nWord))
            return 0;
    return 1;
}

int DrawGameRandom()
{
    // The stored word is signed, so an unsigned copy is stepped and then written back; without the
    // write-back every draw would repeat.
    uint32_t nState = static_cast<uint32_t>(s_nGameRandomSeed);
    const int nValue = StepRandomState(nState);
    s_nGameRandomSeed = static_cast<int32_t>(nState);
    return nValue;
}
