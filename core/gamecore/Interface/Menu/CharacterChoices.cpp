/*
 * Answers the customisation's questions by looking up template and look records by id and reading
 * their words and arrays. Templates lead to the other records: one word holds the list of look
 * ids, another the id of the animation table. Nothing is cached, so each call reads the records
 * afresh. A missing record gives empty lists, zero counts or false instead of an error.
 */
#include "gamecore/Interface/Menu/CharacterChoices.h"

#include "enginecore/Misc/Translator.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/Character/CharacterParams.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/HeroGameplayData.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Hero/ItemMeasures.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Graph/CharacterScalers.h"
#include "gamecore/Session/ParamFile.h"

#include <algorithm>
#include <string>

namespace {

// Indexes of the colour lists of a look that the record's hair, skin and eye colours choose from.
constexpr int COLOUR_LIST_SKIN = 0;
constexpr int COLOUR_LIST_EYES = 2;
constexpr int COLOUR_LIST_HAIR = 4;
// Added to the first model list word to reach the hair models, as the colour list indexes are
// added to the first colour list word.
constexpr int LOOK_PART_HAIR = 1;
// An animation entry: a leading value, then the first and the last frame.
constexpr int ANIMATION_ENTRY_VALUES = 3;
constexpr int UNDESCRIBED_SKILLS[] = {0, 1, 3, 9};
constexpr int DESCRIBED_SKILLS = 5;

// Id 0 means no record, so it is answered with null before any lookup; the callers test for null.
const CUpdateInfo* Info(uint32_t nId)
{
    return nId ? GetUpdateInfo(nId) : nullptr;
}

// Only the length matters here, so the list is tried as texts, signed and unsigned numbers in
// turn. A word that holds none of them counts as 0.
int ListCount(const CUpdateInfo* pInfo, int nWord)
{
    if (!pInfo)
        return 0;
    if (const auto* pTexts = pInfo->GetArray<CSStringA>(nWord))
        return pTexts->GetCount();
    if (const auto* pInts = pInfo->GetArray<int32_t>(nWord))
        return pInts->GetCount();
    if (const auto* pWords = pInfo->GetArray<uint32_t>(nWord))
        return pWords->GetCount();
    return 0;
}

// Writes all nCount values whatever the record holds: with 4 wanted and 2 stored, the last two
// become 0. Callers can therefore pass an uninitialised array.
void ReadInts(const CUpdateInfo& info, int nWord, int32_t* pOut, int nCount)
{
    const auto* pList = info.GetArray<int32_t>(nWord);
    for (int i = 0; i < nCount; ++i)
        pOut[i] = pList && i < pList->GetCount() ? (*pList)[i] : 0;
}

// An unknown id gives the bare prefix "translate" as the key.
std::string NameKey(uint32_t nId)
{
    const CUpdateInfo* pInfo = Info(nId);
    return std::string("translate") + (pInfo ? pInfo->GetName().GetText() : "");
}

} // namespace

uint32_t GetHeroKindFlags(uint32_t nTemplateId)
{
    return static_cast<uint32_t>(GetTemplateWord(nTemplateId, UNIT_WORD_CREATURE_FLAGS));
}

void ListHeroTemplates(uint32_t nKindMask, int nRace, bool bFirstOnly, CSArray<uint32_t>& arrTemplates)
{
    arrTemplates.RemoveAll();
    const CArray<CItemInfo>& arrGroups = GetItemGroups();
    for (int nGroup = 1; nGroup < arrGroups.GetSize(); ++nGroup) {
        if (arrGroups[nGroup].m_nWordB != 0)
            continue;
        for (int i = 0; i < arrGroups[nGroup].m_arrTemplates.GetSize(); ++i) {
            // The group is the upper half of the id and the position in it the lower: group 3,
            // position 5 gives 0x00030005. GetHeroTemplateName takes the id apart in the same way.
            const uint32_t nId = (uint32_t(nGroup) << 16) | uint32_t(i);
            const uint32_t nFlags = GetHeroKindFlags(nId);
            if (!IsClassIdOf(GetTemplateClassId(nId), CLASS_ID_HERO) || !(nFlags & nKindMask))
                continue;
            // The race bits hold the race plus one, so race 0 matches the value 1. A negative
            // nRace skips the test and accepts every race.
            if (nRace >= 0 && (nFlags & HERO_KIND_RACE_MASK) != uint32_t(nRace + 1))
                continue;
            arrTemplates.Add(nId);
            if (bFirstOnly)
                return;
        }
    }
}

CSStringW GetHeroTemplateName(uint32_t nTemplateId, bool bKindSuffix)
{
    std::string strKey = NameKey(nTemplateId);
    // Clearing the lower half gives the group's first template: 0x00030005 becomes 0x00030000.
    const uint32_t nFirstId = nTemplateId & 0xFFFF0000u;
    // The fallback is taken only when it has a text itself. If neither has one, the template's own
    // key goes to the translator.
    if (!CTranslator::HasText(strKey.c_str()) && nTemplateId != nFirstId && CTranslator::HasText(NameKey(nFirstId).c_str()))
        strKey = NameKey(nFirstId);
    CSStringW strName;
    TranslateHook(strName, strKey.c_str());
    if (!bKindSuffix)
        return strName;
    const uint32_t nFlags = GetHeroKindFlags(nTemplateId);
    // The RPG kind is tested first, so a template with both network flags gets the RPG suffix.
    const char* szSuffix = (nFlags & HERO_KIND_NETWORK_RPG)   ? "translateHeroTypeSuffixRPG"
                           : (nFlags & HERO_KIND_NETWORK_PVP) ? "translateHeroTypeSuffixPVP"
                                                              : nullptr;
    if (szSuffix) {
        CSStringW strSuffix;
        TranslateHook(strSuffix, szSuffix);
        strName += strSuffix;
    }
    return strName;
}

void CopyHeroTemplateValues(uint32_t nTemplateId, SCharacterCreationParams& params)
{
    // An unknown template leaves the record untouched; a known one without the arrays sets the
    // attributes and skills to 0.
    const CUpdateInfo* pInfo = Info(nTemplateId);
    if (!pInfo)
        return;
    params.m_nAttributePoints = static_cast<int32_t>(pInfo->GetWord(HERO_WORD_ATTRIBUTE_POINTS));
    params.m_nSkillPoints = static_cast<int32_t>(pInfo->GetWord(HERO_WORD_SKILL_POINTS));
    ReadInts(*pInfo, HERO_WORD_BASE_ATTRIBUTES, params.m_anBaseAttributes, 4);
    ReadInts(*pInfo, HERO_WORD_BASE_SKILLS, params.m_anBaseSkills, HERO_SKILLS);
}

void ListBodyMeshes(uint32_t nTemplateId, CSArray<uint32_t>& arrBodies)
{
    arrBodies.RemoveAll();
    const CUpdateInfo* pInfo = Info(nTemplateId);
    const auto* pLooks = pInfo ? pInfo->GetArray<int32_t>(UNIT_WORD_LOOKS) : nullptr;
    for (int i = 0; pLooks && i < pLooks->GetCount(); ++i)
        arrBodies.Add(static_cast<uint32_t>((*pLooks)[i]));
}

void ListDescribedSkills(uint32_t nTemplateId, CSArray<int>& arrSkills)
{
    arrSkills.RemoveAll();
    const CUpdateInfo* pInfo = Info(nTemplateId);
    if (!pInfo)
        return;
    int32_t anSkills[HERO_SKILLS];
    ReadInts(*pInfo, HERO_WORD_BASE_SKILLS, anSkills, HERO_SKILLS);
    // Stops as soon as five are found. If skills 0 to 9 all have the value 1, the result is 2, 4,
    // 5, 6 and 7, and 8 is not reached.
    for (int nSkill = 0; nSkill < HERO_SKILLS && arrSkills.GetSize() < DESCRIBED_SKILLS; ++nSkill)
        if (anSkills[nSkill] >= 1 && std::find(std::begin(UNDESCRIBED_SKILLS), std::end(UNDESCRIBED_SKILLS), nSkill) ==
                                         std::end(UNDESCRIBED_SKILLS))
            arrSkills.Add(nSkill);
}

SBodyChoiceCounts GetBodyChoiceCounts(uint32_t nBodyId)
{
    const CUpdateInfo* pLook = Info(nBodyId);
    SBodyChoiceCounts counts;
    counts.nHair = ListCount(pLook, LOOK_WORD_MODEL_LISTS + LOOK_PART_HAIR);
    counts.nHairColour = ListCount(pLook, LOOK_WORD_COLOUR_LISTS + COLOUR_LIST_HAIR);
    counts.nSkinColour = ListCount(pLook, LOOK_WORD_COLOUR_LISTS + COLOUR_LIST_SKIN);
    counts.nEyeColour = ListCount(pLook, LOOK_WORD_COLOUR_LISTS + COLOUR_LIST_EYES);
    return counts;
}

bool ReadBodyScalers(uint32_t nBodyId, int nSet, CSArray<CSStringA>& arrNames, CSArray<float, float>& arrValues)
{
    const CUpdateInfo* pLook = Info(nBodyId);
    // Any set number other than 0 selects the body's scalers.
    const char* szFile = pLook ? pLook->GetString(nSet == 0 ? LOOK_WORD_HEAD_SCALERS : LOOK_WORD_BODY_SCALERS) : nullptr;
    if (!szFile || !*szFile)
        return false;
    // Read into local arrays first, so a file that fails halfway leaves the caller's arrays as
    // they were.
    CSArray<float, float> arrDefaults;
    CSArray<CSStringA> arrRead;
    if (!ReadScalerTemplateList(szFile, arrDefaults, arrRead))
        return false;
    arrNames = arrRead;
    arrValues = arrDefaults;
    return true;
}

bool GetHeroAnimationRange(uint32_t nTemplateId, int nAnimation, int& nFirst, int& nLast)
{
    // Set before any test, so a false result leaves both at -1, which SPreviewAnimation reads as
    // no animation.
    nFirst = nLast = -1;
    const CUpdateInfo* pTable = Info(static_cast<uint32_t>(GetTemplateWord(nTemplateId, UNIT_WORD_ANIMATION_PARAMS)));
    // Animation n is stored in word n + 1, which must lie below the parameter count: animation 204
    // needs a table with at least 206.
    const auto* pEntry = pTable && nAnimation >= 0 && nAnimation + 1 < pTable->GetParamCount()
                             ? pTable->GetArray<int32_t>(nAnimation + 1)
                             : nullptr;
    if (!pEntry || pEntry->GetCount() < ANIMATION_ENTRY_VALUES)
        return false;
    // The leading value is skipped: an entry of 7, 10, 40 gives the frames 10 to 40.
    nFirst = (*pEntry)[1];
    nLast = (*pEntry)[2];
    return true;
}
