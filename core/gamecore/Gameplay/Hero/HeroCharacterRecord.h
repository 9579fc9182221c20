#pragma once
// A player's character as a network game configuration carries it: the character parameters' flags, a
// second value and the guild name. The hero's gameplay data and parameter map join it with the hero.
#include <cstdint>

#include "enginecore/StdLib/StringW.h"

class CSStream;

struct SHeroCharacterRecord {
    int32_t m_nFlags = 0;
    int32_t m_nValue = 0;
    CSStringW m_strGuildName;

    // Stored form: the two words, then the guild name.
    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};
