#pragma once
// A game sound that plays nothing and notes the cues played at objects ("name/mode") and at points
// ("name/mode at x,y,z near-far"), for tests of what scripts play.
#include "SilentGameSound.h"

#include <string>
#include <vector>

class CCueRecordingSound : public CSilentGameSound {
public:
    int PlayNamedWaveAtObject(const char* szName, CGameSoundObject*, int, int, int nSlot) override
    {
        m_arrPlayed.push_back(std::string(szName) + "/" + std::to_string(nSlot));
        return 1;
    }
    int PlayNamedWaveAtPosition(const char* szName, int x, int y, int z, int nMin, int nMax, int nSlot) override
    {
        m_arrPlayed.push_back(std::string(szName) + "/" + std::to_string(nSlot) + " at " + std::to_string(x) + "," +
                              std::to_string(y) + "," + std::to_string(z) + " " + std::to_string(nMin) + "-" +
                              std::to_string(nMax));
        return 1;
    }

    std::vector<std::string> m_arrPlayed;
};
