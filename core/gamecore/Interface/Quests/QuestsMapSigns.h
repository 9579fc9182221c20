#pragma once
// The animated sign effects of the quests map: every "Particles\Interface\MapSigns\MapSign<n>.prt" is
// the effect of sign n, in four copies a quarter of its cycle apart, one per mark phase, so that marks of
// one sign do not pulse in step; "MapSignHeroQ.prt" is the hero's, one past the last sign (without it the
// hero takes the highest sign). Only signs that were drawn are animated. Main thread only.
#include "gamecore/Interface/Widgets/MapSignFiles.h"

#include <cstdint>
#include <vector>

class CParticlesEmiter;

constexpr int QUESTS_MAP_SIGN_PHASES = MAP_SIGN_COPIES;

class CQuestsMapSigns {
public:
    CQuestsMapSigns() = default;
    ~CQuestsMapSigns() { Free(); }
    CQuestsMapSigns(const CQuestsMapSigns&) = delete;
    CQuestsMapSigns& operator=(const CQuestsMapSigns&) = delete;

    // Loads every sign effect found (freeing those loaded before).
    void Load();
    void Free();
    // The sign's effect in the phase (0..3); null when the sign has none.
    CParticlesEmiter* Get(int nSign, int nPhase) const;
    // The pixels the sign's effect covers: the rectangle of its interface hit mask; false when the sign
    // has no effect or the effect no mask (the sizes are then left alone).
    bool GetSize(int nSign, int& nWidth, int& nHeight) const;
    // The hero's sign: its own effect's index, else the highest sign; -1 without effects.
    int GetHeroSign() const;
    // Draws the sign's effect centred on (x, y) pixels, turned by nDirection, and marks the sign drawn;
    // false when the sign has no effect.
    bool Draw(int nSign, int nPhase, int x, int y, uint8_t nDirection);
    // Advances the drawn signs' effects by the interface-clock steps since the last call, at most 3 (none
    // on the first call).
    void Animate(uint32_t nNow);
    int GetSignCount() const { return int(m_arrSigns.size()); }

private:
    bool LoadSign(int nIndex, const char* szFile);

    std::vector<MapSignCopies> m_arrSigns;
    std::vector<int> m_arrDrawn;
    int m_nHeroSign = -1;
    CMapSignClock m_clock;
};
