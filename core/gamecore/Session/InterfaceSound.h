#pragma once
// What the interface toolkit asks of the sound engine: a counted handle for a cue name, and plays of
// such handles as interface sounds (one-shot, or looped until stopped). One interface and one global
// pointer: the game installs the sound engine's at start-up, tests their own; without one the interface
// makes cues of no name and plays nothing. Main thread only.
#include "enginecore/StdLib/Ref.h"

class IInterfaceSound {
public:
    virtual ~IInterfaceSound() = default;
    // A new handle (one reference) of a cue, or null when the cue is unknown and bFallback is 0; with
    // bFallback an unknown cue takes the default cue.
    virtual CSRefBase* MakeCue(const char* szName, int bFallback) = 0;
    virtual void Play(CSRefBase* pCue) = 0;
    virtual void PlayLooped(CSRefBase* pCue) = 0;
    virtual void StopLooped(CSRefBase* pCue) = 0;
};

IInterfaceSound* GetInterfaceSound();
// Installs the sound (null: none); returns the one installed before.
IInterfaceSound* SetInterfaceSound(IInterfaceSound* pSound);

// The installed sound's answers; a null cue plays nothing.
CSRefBase* MakeInterfaceCue(const char* szName, int bFallback);
void PlayInterfaceCue(CSRefBase* pCue);
void PlayLoopedInterfaceCue(CSRefBase* pCue);
void StopLoopedInterfaceCue(CSRefBase* pCue);
