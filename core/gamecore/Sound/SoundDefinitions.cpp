/*
 * Reads one sound template from the params table by its id and fills the caller's entry, as a
 * single definition or as a list of template ids per slot, depending on the kind word.
 */
#include "gamecore/Sound/SoundDefinitions.h"

#include "gamecore/Session/ParamFile.h"

#include <algorithm>

bool CParamsSoundDefinitions::GetEntry(uint32_t nParamsId, SSoundParamsEntry& entryOut)
{
    // Cleared before the lookup, so a failed call leaves a default entry and a reused one keeps no
    // slot ids from before.
    entryOut = SSoundParamsEntry();
    const CUpdateInfo* pInfo = nParamsId ? GetUpdateInfo(nParamsId) : nullptr;
    if (!pInfo)
        return false;
    switch (pInfo->GetInt(SOUND_PARAMS_WORD_KIND)) {
    case SOUND_PARAMS_KIND_PLAIN: {
        const char* szCue = pInfo->GetString(SOUND_PARAMS_WORD_CUE);
        if (!szCue || !*szCue)
            return false;
        SSoundDefinition& definition = entryOut.m_definition;
        definition.m_strCue = szCue;
        // Kept within 0 to 255: 300 becomes 255, -5 becomes 0.
        definition.m_nVolume = std::clamp(pInfo->GetInt(SOUND_PARAMS_WORD_VOLUME), 0, 255);
        definition.m_nMinDistance = std::max(pInfo->GetInt(SOUND_PARAMS_WORD_MIN_DISTANCE), 0);
        definition.m_nMaxDistance = std::max(pInfo->GetInt(SOUND_PARAMS_WORD_MAX_DISTANCE), 0);
        definition.m_nFlags = static_cast<uint32_t>(pInfo->GetInt(SOUND_PARAMS_WORD_FLAGS));
        definition.m_nByte = static_cast<uint8_t>(pInfo->GetInt(SOUND_PARAMS_WORD_BYTE));
        return true;
    }
    case SOUND_PARAMS_KIND_COMPOUND:
        entryOut.m_bCompound = true;
        // A list of 40 ids gives 32 entries. Zero ids are added too, so an entry's position
        // remains its slot number.
        for (int i = 0; i < std::min(pInfo->GetIntListCount(), SOUND_PARAMS_MAX_SLOTS); ++i)
            entryOut.m_arrSlotIds.push_back(static_cast<uint32_t>(pInfo->GetIntListEntry(i)));
        return true;
    default:
        return false;
    }
}
