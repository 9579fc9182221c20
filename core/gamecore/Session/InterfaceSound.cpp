/*
 * Passes cue requests to the installed sound engine through one global pointer. Cues come from
 * MakeInterfaceCue, and its null result may go straight to the play and stop functions, which
 * ignore it.
 */
#include "gamecore/Session/InterfaceSound.h"

#include <utility>

namespace {
IInterfaceSound* s_pInterfaceSound = nullptr;
}  // namespace

IInterfaceSound* GetInterfaceSound()
{
    return s_pInterfaceSound;
}

IInterfaceSound* SetInterfaceSound(IInterfaceSound* pSound)
{
    // Swaps the pointer without deleting the former sound.
    return std::exchange(s_pInterfaceSound, pSound);
}

CSRefBase* MakeInterfaceCue(const char* szName, int bFallback)
{
    return s_pInterfaceSound ? s_pInterfaceSound->MakeCue(szName, bFallback) : nullptr;
}

void PlayInterfaceCue(CSRefBase* pCue)
{
    if (s_pInterfaceSound && pCue)
        s_pInterfaceSound->Play(pCue);
}

void PlayLoopedInterfaceCue(CSRefBase* pCue)
{
    if (s_pInterfaceSound && pCue)
        s_pInterfaceSound->PlayLooped(pCue);
}

void StopLoopedInterfaceCue(CSRefBase* pCue)
{
    if (s_pInterfaceSound && pCue)
        s_pInterfaceSound->StopLooped(pCue);
}
