#pragma once
// The rules script's text commands, which the hero screens, item tool-tips and the HUD show. The script
// writes into texts the bridge owns, one set per command, which lie in the guest arena so that compiled
// code can assign them; each text loses one trailing line feed before the caller gets its copy. Without a
// rules instance, an object or the command, the texts come back empty and the outputs stay as they were,
// unless a wrapper names a fallback. Main thread only.
#include <array>
#include <cstdint>

#include "enginecore/StdLib/StringW.h"

class CUnit;

// Command 71 with nine values: an item's tool-tip text.
CSStringW RulesCommand71Text(const std::array<uint32_t, 9>& values);
// Command 73 (object, value): a line of the hero statistics.
CSStringW RulesCommand73(const void* pObject, int32_t nValue);
// Command 74 (object): two texts of the hero statistics.
void RulesCommand74(const void* pObject, CSStringW& strFirst, CSStringW& strSecond);
// Command 76 (object): the reputation text.
CSStringW RulesCommand76(const void* pObject);
// Command 77 (hero, target, the target's info record, the target's name): the HUD's description of the
// target, the object whose bars the HUD shows and their three values (points, borrowed points, maximum);
// all stay empty and 0 without the command.
struct SRulesHudTarget {
    CSStringW m_strInfo;
    int32_t m_nObject = 0;
    std::array<int32_t, 3> m_anValues{};
};
SRulesHudTarget RulesCommand77Text(uint32_t nHero, uint32_t nTarget, uint32_t nParams, uint32_t nName);
// Command 78 (object, unit, value): two values of the HUD; they stay as they are without the command.
void RulesCommand78(const void* pObject, const void* pUnit, int32_t nValue, int32_t& nFirst, int32_t& nSecond);
// Command 79 (object, statistic, two outs, two texts); without it command 75 gives the first text and
// the second is empty.
void RulesCommand79Or75(const void* pObject, int32_t nStatistic, int32_t& nFirst, int32_t& nSecond,
                        CSStringW& strFirst, CSStringW& strSecond);
// The points line of an attribute: command 81 (object, index, two texts); without it command 72 gives
// the second text and the first is "translateParamPointsFormat" with the unit's attribute (0 beyond the
// four attributes).
void RulesParamPointsText(int32_t nIndex, const CUnit* pUnit, CSStringW& strFirst, CSStringW& strSecond);
