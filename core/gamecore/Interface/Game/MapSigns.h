#pragma once
// The round map's sign effects, loaded from the sign folder when the map is made. A looping effect
// (one that repeats its cycle) runs in four copies a quarter of a cycle apart, so that signs of one
// number do not pulse in step; a one-shot effect is kept as its definition and started once for each
// sign that asks for it, playing until it ends. "MapSignHero.prt" marks the hero. Only the signs drawn
// in the last frame advance. A missing file leaves its number (or the hero) without a sign. Main thread
// only; the map owns it.
#include "gamecore/Interface/Widgets/MapSignFiles.h"

#include <cstdint>
#include <vector>

class CParticlesEmiter;
class CParticlesMesh;

class CMapSigns {
public:
    // A one-shot sign playing at a terrain square of a level.
    struct SPlaying {
        CParticlesEmiter* pEffect = nullptr;
        int nLevel = -1;
        int nSquareX = 0, nSquareY = 0;
    };

    CMapSigns() = default;
    ~CMapSigns() { Release(); }
    CMapSigns(const CMapSigns&) = delete;
    CMapSigns& operator=(const CMapSigns&) = delete;

    // Loads every sign file and the hero's sign, releasing what was loaded before.
    void Load();
    void Release();

    // Copy nCopy (0..3) of a looping sign; null when the sign has none.
    CParticlesEmiter* GetLooping(int nSign, int nCopy) const;
    bool IsOneShot(int nSign) const;
    CParticlesEmiter* GetHeroSign() const { return m_pHeroSign; }
    const std::vector<SPlaying>& GetPlaying() const { return m_arrPlaying; }

    // Starts a one-shot sign at a square of a level; false when the sign has no one-shot effect.
    bool Play(int nSign, int nLevel, int nSquareX, int nSquareY);
    // One pass of the map's timer at a real-time tick: nothing when the tick has not changed; else the
    // ticks since the last pass (at most 3, none on the first) advance the copies of the signs drawn
    // and the one-shot signs, of which those that end are removed; then the hero's sign advances once.
    void Advance(uint32_t nTick);

    // Marks every sign undrawn, as a frame's drawing starts.
    void BeginFrame();
    // Draws copy nCopy of a looping sign centred on (x, y) pixels and marks the sign drawn; false when
    // it has no such copy.
    bool DrawLooping(int nSign, int nCopy, int x, int y);
    // Draws the hero's sign turned by a direction byte; false without one.
    bool DrawHero(int x, int y, uint8_t nDirection);
    bool IsDrawn(int nSign) const;

private:
    void LoadSign(int nSign, const char* szFile);

    // The copies of the looping signs, by number (all null: none or one-shot).
    std::vector<MapSignCopies> m_arrLooping;
    // Counted definitions of the one-shot signs, by number (null: none or looping).
    std::vector<CParticlesMesh*> m_arrOneShot;
    std::vector<int> m_arrDrawn;
    std::vector<SPlaying> m_arrPlaying;
    CParticlesEmiter* m_pHeroSign = nullptr;
    CMapSignClock m_clock;
};
