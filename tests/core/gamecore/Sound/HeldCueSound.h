#pragma once
// A game sound whose cues at objects play on until the test ends them (or, without hold, end at once),
// for tests of what waits for a cue's end.
#include "SilentGameSound.h"

#include <set>

class CHeldCueSound : public CSilentGameSound {
public:
    uint32_t PlayCueAtObject(const char*, CGameSoundObject*, int, int, int) override
    {
        if (m_bHold)
            m_arrPlaying.insert(++m_nLast);
        else
            ++m_nLast;
        ++m_nPlayed;
        return m_nLast;
    }
    bool IsCuePlaying(uint32_t nCue) override { return m_arrPlaying.count(nCue) != 0; }
    void StopCue(uint32_t nCue) override { m_arrPlaying.erase(nCue); }
    void ReleaseCue(uint32_t nCue) override { m_arrPlaying.erase(nCue); }
    void EndCues() { m_arrPlaying.clear(); }

    bool m_bHold = true;
    int m_nPlayed = 0;
    std::set<uint32_t> m_arrPlaying;
    uint32_t m_nLast = 0;
};
