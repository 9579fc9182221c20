#pragma once
// The interface toolkit's sounds as the sound engine plays them: a cue handle is a cue reference
// (CreateWave), its plays are the engine's interface plays, a video's music is a music track. The shell
// installs it with the sound at start-up and takes it out at shutdown. Main thread only.
#include "gamecore/Session/InterfaceSound.h"

class CInterfaceSoundCues : public IInterfaceSound {
public:
    CSRefBase* MakeCue(const char* szName, int bFallback) override;
    void Play(CSRefBase* pCue) override;
    void PlayLooped(CSRefBase* pCue) override;
    void StopLooped(CSRefBase* pCue) override;
    int GetMusicVolume() override;
    void PlayVideoTrack(const char* szTrack) override;
    void StopVideoTrack() override;
};

void InstallInterfaceSoundCues();
void RemoveInterfaceSoundCues();
