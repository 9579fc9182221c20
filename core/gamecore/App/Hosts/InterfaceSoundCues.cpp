/*
 * Carries the interface toolkit's sound calls to the sound engine through one shared object,
 * s_cues. Handles made by MakeCue come back to the play and stop calls, which cast them to waves.
 */
#include "gamecore/App/Hosts/InterfaceSoundCues.h"

#include "gamecore/Sound/CueReference.h"
#include "gamecore/Sound/MusicTrack.h"
#include "gamecore/Sound/SoundEngine.h"
#include "gamecore/Sound/SoundPlay.h"

namespace {

// Every handle this side hands out is a cue reference.
CWave* AsWave(CSRefBase* pCue)
{
    // Unchecked cast: only handles from MakeCue may be passed.
    return static_cast<CWave*>(pCue);
}

CInterfaceSoundCues s_cues;

} // namespace

CSRefBase* CInterfaceSoundCues::MakeCue(const char* szName, int bFallback)
{
    return CreateWave(szName, bFallback);
}

void CInterfaceSoundCues::Play(CSRefBase* pCue)
{
    XACT::PlayInterfaceWave(AsWave(pCue));
}

void CInterfaceSoundCues::PlayLooped(CSRefBase* pCue)
{
    XACT::PlayLoopedInterfaceWave(AsWave(pCue));
}

void CInterfaceSoundCues::StopLooped(CSRefBase* pCue)
{
    XACT::StopLoopedInterface(AsWave(pCue));
}

int CInterfaceSoundCues::GetMusicVolume()
{
    return XACT::GetCategoryVolume(SOUND_SLOT_MUSIC);
}

void CInterfaceSoundCues::PlayVideoTrack(const char* szTrack)
{
    // Whatever track is playing stops first.
    XACT::StopTrack();
    XACT::PlayTrack(szTrack, 0, 1);
}

void CInterfaceSoundCues::StopVideoTrack()
{
    XACT::StopTrack();
}

void InstallInterfaceSoundCues()
{
    SetInterfaceSound(&s_cues);
}

void RemoveInterfaceSoundCues()
{
    // Clears the registration only while it is still ours, so another installed implementation
    // survives.
    if (GetInterfaceSound() == &s_cues)
        SetInterfaceSound(nullptr);
}
