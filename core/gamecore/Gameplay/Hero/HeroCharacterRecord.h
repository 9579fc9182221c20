#pragma once
// A player's character: its gameplay snapshot, its string attributes, money, tally and name, with the
// character parameters' flags, a second value and the guild name that a network game configuration
// carries for it. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"

class CSStream;

using CCharacterAttributeMap = CMap<CSStringA, const char*, CSStringA, const char*>;

struct SHeroCharacterRecord {
    SHeroCharacterRecord() { m_mapAttributes.InitHashTable(17); }

    CHeroGameplayData m_Data;
    CCharacterAttributeMap m_mapAttributes;
    int32_t m_nMoney = 0;
    int32_t m_nTally = 0;
    CSStringW m_strName;

    int32_t m_nFlags = 0;
    int32_t m_nValue = 0;
    CSStringW m_strGuildName;

    // The network configuration's form: the two words, then the guild name.
    bool Read(CSStream& stream);
    bool Write(CSStream& stream) const;
};
