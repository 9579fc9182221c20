/*
 * Builds the boxes of water and lava that the hero's physics tests against, from the water records
 * of the terrain. The pools live in one static list to which the hero's character holds a pointer,
 * so the list is refilled in place and changed only under the physics lock. The console command
 * writes to the same list.
 */
#include "gamecore/Gameplay/Movement/LevelWaterPools.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/Gameplay/World/World.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"
#include "physiclib/Wraper/WorldScale.h"

namespace {

constexpr float PHYSICS_PER_SQUARE = 40.0f;
constexpr int GROW_SQUARES = 2;
// Half the depth of a pool's box, and how far its top lies under the water height.
constexpr float POOL_HALF_DEPTH = 250.0f;
constexpr float POOL_TOP_DROP = 8.0f;
constexpr float POOL_BUOYANCY = 1000.0f;
constexpr float MAX_BUOYANCY = 4096.0f;

std::vector<PhysWaterPool> s_arrPools;

bool NamesLava(const char* szName)
{
    // A null name counts as empty and so as water; upper case makes the match ignore case.
    std::string upper = szName ? szName : "";
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper.find("LAVA") != std::string::npos;
}

// The console's buoyancy of every pool, above 0 up to 4096; 1 when in range.
int SetPoolBuoyancyCommand(const char* szValue)
{
    float fValue = 0.0f;
    // The range test is negated as a whole so that a NaN, which fails every comparison, is refused
    // too.
    if (!szValue || std::sscanf(szValue, "%f", &fValue) != 1 || !(fValue > 0.0f && fValue <= MAX_BUOYANCY))
        return 0;
    CPhysicsLockScope lock;
    // Touches only the pools that exist now; the next BuildWaterPools starts again from the
    // default.
    for (PhysWaterPool& pool : s_arrPools)
        pool.fBuoyancy = fValue;
    return 1;
}

bool RegisterWaterPoolCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Physics.SetWaterPoolBuoyancy", SetPoolBuoyancyCommand, "sets the buoyancy of a water pool"),
    };
    return RegisterConsoleDecls(decls);
}

// The initializer does the registering at program start; the value itself is not read.
[[maybe_unused]] const bool s_bWaterPoolCommandsRegistered = RegisterWaterPoolCommands();

} // namespace

bool MakePhysWaterPool(const CWaterPool& record, PhysWaterPool& pool)
{
    const int x0 = record.m_nShorts[0], y0 = record.m_nShorts[1];
    const int x1 = record.m_nShorts[2], y1 = record.m_nShorts[3];
    if (x0 == x1 || y0 == y1)
        return false;
    // Squares 10 to 20 grow to 8 to 22, which is 320 to 880 physics units: centre 600, half size
    // 280.
    const float fLeft = static_cast<float>(x0 - GROW_SQUARES) * PHYSICS_PER_SQUARE;
    const float fTop = static_cast<float>(y0 - GROW_SQUARES) * PHYSICS_PER_SQUARE;
    const float fRight = static_cast<float>(x1 + GROW_SQUARES) * PHYSICS_PER_SQUARE;
    const float fBottom = static_cast<float>(y1 + GROW_SQUARES) * PHYSICS_PER_SQUARE;
    // The box hangs down from its top, so the centre lies one half depth below the lowered water
    // height.
    pool.centre = {(fLeft + fRight) * 0.5f, (fTop + fBottom) * 0.5f,
                   (static_cast<float>(record.m_nDepth) - WORLD_Z_ORIGIN) * PHYSICS_PER_WORLD - POOL_TOP_DROP -
                       POOL_HALF_DEPTH,
                   0};
    pool.halfSize = {std::abs(fRight - fLeft) * 0.5f, std::abs(fBottom - fTop) * 0.5f, POOL_HALF_DEPTH, 0};
    pool.bLava = NamesLava(record.m_strName1.GetText());
    pool.fBuoyancy = POOL_BUOYANCY;
    return true;
}

void BuildWaterPools(const CWorld& level)
{
    CPhysicsLockScope lock;
    s_arrPools.clear();
    const CArray<CWaterPool>& arrRecords = level.GetTerrain().arrWaterPools;
    for (int i = 0; i < arrRecords.GetSize(); ++i) {
        PhysWaterPool pool;
        if (MakePhysWaterPool(arrRecords[i], pool))
            s_arrPools.push_back(pool);
    }
    // The character keeps the address of the list, not a copy, so later rebuilds and buoyancy
    // changes reach it without another call.
    if (CPhysicsCharacterHero* pHero = CPhysicsCharacterManager::GetInstance().GetHero())
        pHero->m_pWaterPools = &s_arrPools;
}

const std::vector<PhysWaterPool>& GetLevelWaterPools()
{
    return s_arrPools;
}
