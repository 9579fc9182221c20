#pragma once
// The particle files of the map signs, shared by the round map and the quests map: every
// "Particles\Interface\MapSigns\MapSign<n>.prt" is the effect of sign n. Main thread only.
#include "enginecore/StdLib/StringA.h"

#include <array>
#include <cstdint>
#include <vector>

class CParticlesEmiter;
class CParticlesMesh;

constexpr const char* MAP_SIGN_FOLDER = "Particles\\Interface\\MapSigns";
// A looping sign runs in this many copies, a quarter of its cycle apart, so that signs of one number
// do not pulse in step.
constexpr int MAP_SIGN_COPIES = 4;
using MapSignCopies = std::array<CParticlesEmiter*, MAP_SIGN_COPIES>;
// Sign numbers beyond this are no signs of the map (a mistyped file name must not size a table).
constexpr int MAX_MAP_SIGN_NUMBER = 1023;

// n of "MapSign<n>.prt" (no case in the extension); -1 for any other name.
int MapSignNumberOf(const char* szFile);

struct SMapSignFile {
    int nNumber = -1;
    CSStringA strFile;  // the name inside the sign folder
};
// The numbered sign files of the folder, in the order the file system lists them.
std::vector<SMapSignFile> FindMapSignFiles();

// The effect of a file of the sign folder, counted (the caller releases it); null when the file is
// missing, for which the loader would stand in an empty effect.
CParticlesMesh* LoadMapSignMesh(const char* szFile);
// A running copy of the effect from the effect pool; null (reported) when the pool is full.
CParticlesEmiter* StartMapSignEffect(CParticlesMesh& mesh);
// The copies of an effect, copy k advanced by k quarters of its cycle (null where the pool was full).
MapSignCopies StartMapSignCopies(CParticlesMesh& mesh);
// Destroys the copies' effects (returning them to the pool) and clears the slots.
void DestroyMapSignCopies(MapSignCopies& apCopies);
// Advances every copy of the signs marked drawn (by number) by nSteps updates.
void AdvanceDrawnMapSigns(const std::vector<MapSignCopies>& arrSigns, const std::vector<int>& arrDrawn, int nSteps);
// Draws the effect centred on (x, y) pixels, turned by a direction byte (0 points down the screen,
// 64 to the right, as directions run in a level drawn north up).
void DrawMapSignEffect(CParticlesEmiter& effect, int x, int y, uint8_t nDirection);

// The animation steps of the signs between two readings of a clock: the ticks since the last reading,
// at most 3 so that a long stall does not race the effects, and none at the first reading.
class CMapSignClock {
public:
    int StepsTo(uint32_t nNow);
    // Whether nNow is the reading taken last (nothing has moved since).
    bool IsAt(uint32_t nNow) const { return m_bTimed && nNow == m_nLast; }
    void Reset() { m_bTimed = false; }

private:
    uint32_t m_nLast = 0;
    bool m_bTimed = false;
};
