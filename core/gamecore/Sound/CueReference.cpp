/*
 * Resolves cue names to engine indices and lengths, and builds counted references from them.
 * CreateWave relies on FindCue, which shares one upper-casing lookup with FindTrackCue; they
 * differ in what an unknown name or null mode yields. Engine queries run under the sound lock and
 * allow for a missing engine.
 */
#include "gamecore/Sound/CueReference.h"

#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundWorld.h"
#include "platform/audio/AudioEngine.h"

#include <cstdio>
#include <string>

namespace {
// The engine's index of a name, compared in upper case; any length is taken.
uint16_t LookUpCue(const char* szName, const char* szNotFoundFormat, std::string& strUpper)
{
    strUpper = SoundBankUpperName(szName);
    uint16_t nIndex = SOUND_INDEX_NONE;
    {
        CSoundLock lock;
        if (CAudioEngine* pEngine = XACT::GetEngine())
            nIndex = pEngine->GetCueIndex(strUpper.c_str());
    }
    // The message goes out after the lock's scope has ended. Cutting the name to 511 characters
    // leaves room for the format's own text in the 600-byte line.
    if (nIndex == SOUND_INDEX_NONE && XACT::GetVerbose()) {
        char szLine[600];
        std::snprintf(szLine, sizeof(szLine), szNotFoundFormat, strUpper.substr(0, 511).c_str());
        GetSoundWorld().PrintMessage(szLine);
    }
    return nIndex;
}
} // namespace

CWave* CreateWave(const char* szName, int bFallback)
{
    CWave* pWave = new CWave;
    pWave->m_strName = szName ? szName : "";
    pWave->m_bFallback = bFallback;
    pWave->m_nCueIndex = XACT::FindCue(pWave->m_strName.GetText(), bFallback);
    pWave->m_fCueLength = 1.0f;
    if (pWave->m_nCueIndex == SOUND_INDEX_NONE) {
        pWave->Release();
        return nullptr;
    }
    // Looked up by the wave's own name, so an unknown name that took the default cue gets 1
    // second, not the default cue's length.
    pWave->m_fCueLength = XACT::GetCueLength(pWave->m_strName.GetText());
    return pWave;
}

namespace XACT {

uint16_t FindCue(const char* szName, int bFallback)
{
    if (!IsInitialized())
        return SOUND_INDEX_NONE;
    if (IsNullMode())
        return 0;
    std::string strUpper;
    const uint16_t nIndex = LookUpCue(szName, "CUE_FX not found: [%s]", strUpper);
    if (nIndex != SOUND_INDEX_NONE)
        return nIndex;
    return bFallback ? GetDefaultFxCue() : SOUND_INDEX_NONE;
}

uint16_t FindTrackCue(const char* szName)
{
    if (!IsInitialized() || IsNullMode())
        return SOUND_INDEX_NONE;
    std::string strUpper;
    const uint16_t nIndex = LookUpCue(szName, "CUE_TRACK not found: [%s]", strUpper);
    return nIndex != SOUND_INDEX_NONE ? nIndex : GetDefaultTrackCue();
}

float GetCueLength(const char* szName)
{
    CSoundLock lock;
    CAudioEngine* pEngine = GetEngine();
    if (!pEngine)
        return 1.0f;
    const uint16_t nIndex = pEngine->GetCueIndex(SoundBankUpperName(szName).c_str());
    const float fLength = nIndex != SOUND_INDEX_NONE ? pEngine->GetCueLength(nIndex) : 0.0f;
    // A cue of 2.0 s gives 2.25; an unknown cue or one of zero length gives 1.0, so the result is
    // positive.
    return fLength > 0.0f ? fLength + 0.25f : 1.0f;
}

} // namespace XACT
