/*
 * Decides when and for which nearby objects pending sounds are played. Tick counts updates down
 * and starts a scan, Scan walks the object cells around the listener, and each root object found
 * there has its pack state ticked together with its attached objects. ComputeRadius must run again
 * when the loaded levels change, since Scan only reads the stored radius.
 */
#include "gamecore/Sound/SoundPackScan.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/Sound/SoundPacks.h"
#include "gamecore/Sound/SoundWorld.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace {
constexpr int CELL_UNITS = 1024;
constexpr int MIN_SCAN_RADIUS = 3200;
constexpr int MAX_RADIUS_STEP = 19;
// Updates between two scans: the countdown restarts here.
constexpr int SCAN_COUNTDOWN = 5;

int s_nClosedHouseVolume;
int s_nOutdoorVolume;

bool RegisterSoundPackScanConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Sound.ObjectVolumeInClosedHouse", s_nClosedHouseVolume, 64, 0, 256,
                   "volume of outdoor object sounds heard from inside a house (256 is full)"),
        ConsoleVar("Sound.ObjectVolume", s_nOutdoorVolume, 64, 0, 256,
                   "volume of house object sounds heard from outside (256 is full)"),
    };
    return RegisterConsoleDecls(decls);
}
[[maybe_unused]] const bool s_bSoundPackScanConsoleEntriesRegistered = RegisterSoundPackScanConsoleEntries();

void TickObject(ISoundWorld& world, CGameSoundObject* pObject, int nVolume)
{
    if (SSoundPackState* pState = world.GetSoundPackState(pObject))
        TickPackState(*pState, pObject, nVolume);
}

// An object and what sounds with it.
void TickWithAttached(ISoundWorld& world, CGameSoundObject* pObject, int nVolume)
{
    TickObject(world, pObject, nVolume);
    world.VisitAttached(pObject, [&](CGameSoundObject* pAttached) { TickObject(world, pAttached, nVolume); });
}
} // namespace

void CSoundPackScan::Tick(int nX, int nY)
{
    if (TakePackTickRequest())
        m_nCountdown = 0;
    // From 5, five calls return here and the sixth scans; a countdown of 0 scans in the same call.
    if (m_nCountdown-- > 0)
        return;
    m_nCountdown = SCAN_COUNTDOWN;
    Scan(nX, nY);
}

void CSoundPackScan::ComputeRadius(CWorld* pDropped)
{
    m_nRadius = GetSoundWorld().GetLargestSoundDistance(pDropped) + CELL_UNITS;
}

// The listener's cell, then ring after ring around it, as far as the radius reaches (at most 19 rings).
void CSoundPackScan::Scan(int nX, int nY)
{
    ISoundWorld& world = GetSoundWorld();
    const int nRadius = std::max(m_nRadius, MIN_SCAN_RADIUS);
    // A radius of 6024 gives 5 rings; the floor of 3200 gives 3.
    const int nRings = std::min(nRadius / CELL_UNITS, MAX_RADIUS_STEP);
    // The shift divides by the cell size and rounds down below zero too: -1 falls in cell -1, not
    // 0.
    const int nCellX = nX >> 10;
    const int nCellY = nY >> 10;
    const bool bHeroInHouse = world.IsHeroInHouse();
    std::set<CGameSoundObject*> setVisited;
    auto visit = [&](CGameSoundObject* pObject) {
        CGameSoundObject* pRoot = world.GetRootOwner(pObject);
        // Several objects may lead to one root; it and its attachments are ticked once per scan.
        if (!pRoot || !setVisited.insert(pRoot).second)
            return;
        const int nVolume = world.SharesHeroEnclosure(pRoot) ? 256 : bHeroInHouse ? s_nClosedHouseVolume : s_nOutdoorVolume;
        TickWithAttached(world, pRoot, nVolume);
    };
    world.VisitCellObjects(nCellX, nCellY, visit);
    for (int nRing = 1; nRing <= nRings; ++nRing) {
        for (int dy = -nRing; dy <= nRing; ++dy) {
            // Top and bottom rows take every cell, the rows between only their two ends, so no
            // cell is visited twice: ring 2 has 5 + 5 + 3 * 2 = 16 cells.
            const int nStep = (dy == -nRing || dy == nRing) ? 1 : 2 * nRing;
            for (int dx = -nRing; dx <= nRing; dx += nStep)
                world.VisitCellObjects(nCellX + dx, nCellY + dy, visit);
        }
    }
}
