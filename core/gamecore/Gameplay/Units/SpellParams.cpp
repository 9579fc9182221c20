/*
 * Reads a magic card template into an SSpellParams and later picks single templates from its
 * lists. ReadSpellParams copies the lists without checking their entries; PickSpellTemplate checks
 * the one it picks, asking the magic rules when there is a choice. Callers get 0 when there is
 * nothing to use.
 */
#include "gamecore/Gameplay/Units/SpellParams.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/ParamFile.h"

namespace {

std::vector<uint32_t> ReadList(const CUpdateInfo& info, int nWord)
{
    std::vector<uint32_t> arrList;
    // A word without an array gives an empty list.
    if (const auto* pArray = info.GetArray<int32_t>(nWord)) {
        for (int i = 0; i < pArray->GetCount(); ++i)
            arrList.push_back(static_cast<uint32_t>((*pArray)[i]));
    }
    return arrList;
}

} // namespace

bool ReadSpellParams(uint32_t nCardTemplate, SSpellParams& spell)
{
    // Reset first, so a reused struct keeps nothing of an earlier spell when the card is refused.
    spell = SSpellParams();
    const CUpdateInfo* pInfo = nCardTemplate ? GetUpdateInfo(nCardTemplate) : nullptr;
    if (!pInfo || !IsClassIdOf(pInfo->GetWord(PARAMS_WORD_CLASS_ID), CLASS_ID_MAGIC_CARD))
        return false;
    spell.m_nKind = pInfo->GetInt(PARAMS_WORD_SPELL_KIND);
    spell.m_nTargetMode = pInfo->GetInt(PARAMS_WORD_SPELL_TARGET_MODE);
    spell.m_nSchool = pInfo->GetInt(PARAMS_WORD_SPELL_SCHOOL);
    spell.m_nHitDelay = pInfo->GetInt(PARAMS_WORD_SPELL_HIT_DELAY);
    spell.m_nCastAnimation = pInfo->GetInt(PARAMS_WORD_SPELL_CAST_ANIMATION);
    // List n comes from word 75 + n, so ESpellList must keep the order of the words: missiles are
    // list 4, word 79.
    for (int nList = 0; nList < SPELL_LIST_COUNT; ++nList)
        spell.m_aLists[nList] = ReadList(*pInfo, PARAMS_WORD_SPELL_CAST_VISUALS + nList);
    spell.m_szSummon = pInfo->GetString(PARAMS_WORD_SPELL_SUMMON);
    spell.m_nRemarkFlags = static_cast<uint32_t>(pInfo->GetInt(PARAMS_WORD_SPELL_REMARKS));
    return true;
}

uint32_t GetSpellRemarkFlags(const CUnit& unit, int nSlot)
{
    SSpellParams spell;
    return ReadSpellParams(unit.GetMagicSlotCard(nSlot), spell) ? spell.m_nRemarkFlags : 0;
}

uint32_t PickSpellTemplate(const SSpellParams& spell, ESpellList nList, CUnit& caster, int nSlot)
{
    const std::vector<uint32_t>& arrList = spell.m_aLists[nList];
    if (arrList.empty())
        return 0;
    const int nCount = static_cast<int>(arrList.size());
    // A single entry needs no rules call.
    const int nPick = nCount > 1 ? GetMagicRules().PickListEntry(caster, nSlot, nCount) : 0;
    if (nPick < 0 || nPick >= nCount) {
        REPORT_ERROR("Spell list %d: the rules picked entry %d of %d", static_cast<int>(nList), nPick, nCount);
        return 0;
    }
    const uint32_t nTemplate = arrList[static_cast<size_t>(nPick)];
    // A zero entry skips this check and is returned as 0 without a report.
    if (nTemplate && !GetUpdateInfo(nTemplate)) {
        REPORT_ERROR("Spell list %d names template %08X, which is not loaded", static_cast<int>(nList), nTemplate);
        return 0;
    }
    return nTemplate;
}
