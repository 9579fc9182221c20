#pragma once
// A cue reference, CWave: names one cue of the sound bank and carries its index and its length in
// seconds. Everything that makes a sound first makes a reference with CreateWave and hands it to a
// play operation (SoundPlay.h); callers that play the same sound often keep theirs. References are
// counted and shared by every instance that plays them. Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>

// What a cue reference hands to every instance that plays it.
class CWavePlayParams : public CSRefBase {
public:
    float m_fCueLength = 0.0f; // seconds
};

class CWave : public CWavePlayParams {
public:
    CSStringA m_strName;
    uint16_t m_nCueIndex = 0xFFFF;
    int m_bFallback = 0;
};

// A new reference (count 1), or null when the cue is unknown and bFallback is 0 (or the engine is not
// initialised). In null mode every name is taken, with cue index 0. With bFallback an unknown name
// takes the cue "XXXDEFAULT" and keeps its own name.
CWave* CreateWave(const char* szName, int bFallback);

namespace XACT {
// Cue index of a name (any case); an unknown one gives "XXXDEFAULT" with bFallback, else 0xFFFF.
uint16_t FindCue(const char* szName, int bFallback);
// Cue index of a music track; an unknown name gives "RPGDEFAULT".
uint16_t FindTrackCue(const char* szName);
// Seconds of a cue: the length of its longest wave plus 0.25 s; 1.0 when unknown.
float GetCueLength(const char* szName);
} // namespace XACT
