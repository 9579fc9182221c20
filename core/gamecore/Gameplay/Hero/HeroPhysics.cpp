#include "gamecore/Gameplay/Hero/HeroPhysics.h"

#include <strings.h>

#include <cstring>

#include "enginecore/Misc/Clock.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"
#include "gamecore/Gameplay/Movement/GateDoorPhysics.h"
#include "gamecore/Gameplay/Movement/LevelWaterPools.h"
#include "gamecore/Gameplay/Movement/UnitLand.h"
#include "gamecore/Gameplay/Movement/UnitPhysicsCharacters.h"
#include "gamecore/Gameplay/World/LocalHeroLevel.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/Session.h"
#include "physiclib/Wraper/PhysicLib.h"
#include "physiclib/Wraper/PhysicsCharacterHero.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"
#include "physiclib/Wraper/TerrainSoupManager.h"
#include "physiclib/Wraper/WorldScale.h"

namespace {

constexpr float SWIM_DEPTH = 102.0f;
constexpr int SQUARE_UNITS = 256;
// Within this many world units of a level's edge the terrain collision of the neighbour is wanted.
constexpr int EDGE_NEAR = 2560;
// Action states that lock the hero's steps.
constexpr int ACTION_LOCK_A = 38;
constexpr int ACTION_LOCK_B = 39;
// How often (in steps) the units and objects around the hero are looked at, walking and standing.
constexpr int SCAN_INTERVAL_WALK = 9;
constexpr int SCAN_INTERVAL_STEERED = 15;
constexpr int SCAN_INTERVAL_STAND = 24;
// The analogue deflection of a steered step when no stick or pointer gives one: the hero is steered by
// its orders here, so the step moves at the character's own undeflected pace.
constexpr float NO_DEFLECTION = -100.0f;
// A frame drawn this long after its tick (or longer) shows the unit's own place.
constexpr uint64_t DRAW_BLEND_LIMIT_MS = 1000;
// A pad axis pushed fully to one side.
constexpr float PAD_AXIS_FULL = 32767.0f;
// The length the mouse direction is drawn at before it is scaled to a unit vector.
constexpr int32_t MOUSE_DIRECTION_LENGTH = 1000;

CPhysicsCharacterHero* HeroCharacter()
{
    return CPhysicsCharacterManager::GetInstance().GetHero();
}

int LevelSize(const CWorld& level)
{
    return level.GetWidth() * SQUARE_UNITS;
}

std::string NeighbourName(const CWorld& level, int nLink)
{
    const CWorld* pNeighbour = level.GetNeighbour(nLink);
    return pNeighbour && !pNeighbour->IsClosed() ? GetLevelBaseName(pNeighbour->GetFileName().GetText()) : std::string();
}

// The hero's ground value at (x, y): the terrain 61.5 lower; a swimmer's the water's surface less its
// depth where the water stands above the ground.
float HeroGroundValue(const CWorld& level, const CPhysicsCharacterHero& hero, int x, int y)
{
    float fGround = float(level.GetAltitude(x, y));
    int32_t nWater = 0;
    if (hero.m_bSwimming) {
        if (!level.GetWaterPoolLevel(x, y, nWater))
            nWater = 0;
        fGround = (float(nWater) > fGround ? float(nWater) : fGround) - SWIM_DEPTH;
    }
    return fGround + HERO_Z_OFFSET;
}

// The tick's start: the clock of the blend, the level size, the terrain collision's level names, and the
// hero unit's values copied into the character.
void PrepareHeroPhysics(SLocalHeroPhysics& control)
{
    CPhysicsCharacterManager::GetInstance().StartTick();
    control.nTickStart = GetCpuTicks();
    if (!control.pLevel)
        return;
    const CWorld& level = *control.pLevel;
    const int nSize = LevelSize(level);
    SetPhysicsLevelSize(nSize);
    CTerrainSoupManager& soup = CTerrainSoupManager::GetInstance();
    const CSPoint3D& at = control.position;
    if (at.y < EDGE_NEAR)
        soup.SetNeighbourLevel(SOUP_SIDE_MINUS_Y, NeighbourName(level, LEVEL_LINK_NORTH).c_str());
    if (at.x < EDGE_NEAR)
        soup.SetNeighbourLevel(SOUP_SIDE_MINUS_X, NeighbourName(level, LEVEL_LINK_WEST).c_str());
    if (at.x > nSize - EDGE_NEAR - 1)
        soup.SetNeighbourLevel(SOUP_SIDE_PLUS_X, NeighbourName(level, LEVEL_LINK_EAST).c_str());
    if (at.y > nSize - EDGE_NEAR - 1)
        soup.SetNeighbourLevel(SOUP_SIDE_PLUS_Y, NeighbourName(level, LEVEL_LINK_SOUTH).c_str());
    soup.SetCurrentLevel(GetLevelBaseName(level.GetFileName().GetText()).c_str());

    CPhysicsCharacterHero* pCharacter = HeroCharacter();
    if (!pCharacter || !control.pHero)
        return;
    const CHero& hero = *control.pHero;
    pCharacter->m_nSwimLevel = hero.GetSwimLevel();
    pCharacter->m_nRaisePercent = hero.GetPosturePercent();
    pCharacter->m_bWalk = hero.IsWalkingPace();
    pCharacter->m_bActionLock = hero.GetActionState() == ACTION_LOCK_A || hero.GetActionState() == ACTION_LOCK_B;
    pCharacter->m_bSlowed = hero.IsSlowedByEffect();
    pCharacter->m_bBurden = hero.IsBurdened();
    pCharacter->m_nHitPoints = hero.GetHitPoints();
    pCharacter->m_nMaxHitPoints = hero.GetMaxHitPoints();
    pCharacter->m_nHeading = hero.GetYaw();
    pCharacter->m_nGroundKind = GetHeroGroundKind(level, control.position.x, control.position.y);
}

// The character's flags and events handed to the control after a step or a placement.
void ReadBackHeroState(SLocalHeroPhysics& control)
{
    CPhysicsCharacterHero* pCharacter = HeroCharacter();
    if (!pCharacter)
        return;
    CPhysicsCharacterHero& hero = *pCharacter;
    if (hero.m_nSwimLevel > 0) {
        if (control.bSwimming != hero.m_bSwimming)
            hero.m_nRunUp = 0;
        control.bSwimming = uint8_t(hero.m_bSwimming);
    } else {
        control.bSwimming = 0;
    }
    // A hero that follows its position commands learns its water from them on every copy alike.
    if (control.pHero && control.pHero->GetMoveCtrl() && !control.pHero->MovesByReplays() &&
        IsClassIdOf(control.pHero->GetMoveCtrl()->GetClassId(), CUnitLand::CLASS_ID))
        static_cast<CUnitLand*>(control.pHero->GetMoveCtrl())->SetFlagBits(LAND_FLAG_DEEP_WATER, hero.m_bDeepWater != 0);
    hero.DecayRunUp();
    control.bInWater = uint8_t(hero.m_bInWater);
    control.bSliding = uint8_t(hero.m_bSliding);
    control.bFalling = uint8_t(hero.m_bFalling);
    control.bHardLanding = uint8_t(hero.m_bHardLanding);
    control.bJumping = uint8_t(hero.m_bJumping);
    control.bSlopeSlowed = uint8_t(hero.m_bSlopeSlowed);
    if (hero.GetLandingTicks() > 0) {
        control.nEvents |= HERO_EVENT_LANDING;
        hero.CountDownLandingTicks(1);
    }
    if (hero.GetDamage() > 0) {
        control.nEvents = (control.nEvents & 0x7F00FFFFu) | HERO_EVENT_DAMAGE | (uint32_t(hero.GetDamage() & 0xFF) << 16);
        hero.SetDamage(0);
    }
    if (hero.GetFatalFall()) {
        control.nEvents |= HERO_EVENT_FATAL_FALL;
        hero.SetFatalFall(0);
        hero.SetLandingTicks(0);
    }
}

// Puts the character (all its positions and its controller) at a world position of the hero.
void PlaceHeroCharacter(float x, float y, float fPhysicsZ, uint8_t nHeading)
{
    CPhysicsLockScope lock;
    CPhysicsCharacterManager::GetInstance().SetCharacterPosition(
        {x * PHYSICS_PER_WORLD, y * PHYSICS_PER_WORLD, fPhysicsZ, 0}, 0, nHeading);
}

// A position the level refuses (a closed edge) keeps the unit's x and y: the character goes back there.
void RevertHeroMove(c_VECTOR& position, const CWorld& level, SLocalHeroPhysics& control)
{
    const CSPoint3D& unit = control.position;
    const CSPoint3D to = {int32_t(position.x), int32_t(position.y), int32_t(position.z)};
    if (!level.IsInClosedEdgeBand(to, true) || level.CanMoveInEdgeBand(unit, to))
        return;
    CPhysicsCharacterHero& hero = *HeroCharacter();
    hero.EndJump();
    if (position.x == float(unit.x) && position.y == float(unit.y))
        return;
    position.x = float(unit.x);
    position.y = float(unit.y);
    hero.m_fGroundValue = HeroGroundValue(level, hero, unit.x, unit.y);
    PlaceHeroCharacter(position.x, position.y, hero.m_current.z, hero.m_nHeading);
}

// After the move: the character's new place, looked up in the world; the unit follows it there.
void FinishHeroStep(CLocalHeroCtrl& ctrl)
{
    SLocalHeroPhysics& control = ctrl.Physics();
    CPhysicsCharacterManager& manager = CPhysicsCharacterManager::GetInstance();
    manager.FinishHeroMove();
    // The unit takes the tick's end: where the hero stands in the game must not hang on the frames drawn
    // between ticks (every peer and every replay computes the same turn).
    c_VECTOR position, clamped;
    if (!manager.GetHeroWorldPosition(CPhysicsCharacterManager::TICK_MILLISECONDS, position, clamped) ||
        !control.pLevel || !control.pHero)
        return;
    CHero& hero = *control.pHero;
    // The unclamped place is looked up, so that a step over the edge reaches the level beyond.
    CSPoint3D found;
    CWorld* pTarget = nullptr;
    const CSPoint3D at = {int32_t(position.x), int32_t(position.y), int32_t(position.z)};
    if (!control.pLevel->FindLevelAt(found, at, pTarget, true) || !pTarget)
        return;
    const uint8_t anDir[3] = {control.anDir[0], control.anDir[1], control.anDir[2]};
    if (pTarget == control.pLevel) {
        RevertHeroMove(position, *control.pLevel, control);
        CTerrainSoupManager::GetInstance().UpdateAroundPosition(int(position.x) / SQUARE_UNITS,
                                                              int(position.y) / SQUARE_UNITS);
        CPhysicsCharacterHero& character = *HeroCharacter();
        character.m_fGroundValue = HeroGroundValue(*control.pLevel, character, int(position.x), int(position.y));
        if (ctrl.IsAhead()) {
            // Ahead of the turns only the control moves; the hero follows its position command.
            ctrl.SetPosition({position.x, position.y, position.z}, anDir);
        } else {
            hero.SetPosition({int32_t(position.x), int32_t(position.y), int32_t(position.z)}, anDir);
            ctrl.TakePlace(hero);
        }
        ReadBackHeroState(control);
        return;
    }
    // Ahead of the turns a level move waits for its position command: the character stays at the edge
    // until the hero enters the level on every copy, and is then placed there anew (SyncFromHero).
    if (ctrl.IsAhead()) {
        ctrl.SetPositionInLevel(anDir, found, pTarget);
        return;
    }
    // Into the level beyond: the character is placed anew there, and the level becomes the current one.
    ILocalHeroLevelHost* pLevelHost = GetLocalHeroLevelHost();
    if (pLevelHost)
        pLevelHost->PrepareLevelAround(*pTarget, found);
    hero.PlaceInLevel(pTarget, found, anDir, 0, 0, 0);
    if (pLevelHost)
        pLevelHost->OnLocalHeroLevelChanged(*pTarget);
    ctrl.SyncFromHero(hero, 1);
}

// A step's start: the tick's preparation and the look around the hero. The hero's character, or null
// (then there is no step).
CPhysicsCharacterHero* BeginHeroStep(CLocalHeroCtrl& ctrl, int nScanInterval)
{
    CPhysicsCharacterHero* pCharacter = HeroCharacter();
    if (!pCharacter)
        return nullptr;
    PrepareHeroPhysics(ctrl.Physics());
    if (ctrl.Physics().pHero)
        UpdateNearbyPhysicsCharacters(nScanInterval, *ctrl.Physics().pHero);
    return pCharacter;
}

} // namespace

std::string GetLevelBaseName(const char* szFileName)
{
    if (!szFileName)
        return {};
    const char* pStart = std::strchr(szFileName, '\\');
    pStart = pStart ? pStart + 1 : szFileName;
    const char* pDot = std::strrchr(pStart, '.');
    return pDot ? std::string(pStart, pDot) : std::string(pStart);
}

int GetHeroGroundKind(const CWorld& level, int x, int y)
{
    const CDynamic4BitArray2& map = level.GetTerrain().arrStepSounds;
    if (!level.AreCellsLoaded() || map.GetWidth() == 0)
        return 0;
    int sx = x >> 6, sy = y >> 6;
    if (sx < map.GetWidth() - 1 && x - (sx << 6) > 32)
        ++sx;
    if (sy < map.GetRows() - 1 && y - (sy << 6) > 32)
        ++sy;
    const unsigned nSample = map.Get(sx, sy);
    return (nSample & 8) ? GROUND_KIND_WATER : int(nSample & 7);
}

void UpdateUnitPhysics(CLocalHeroCtrl& ctrl, int bReset, const CStoreable* pOther)
{
    SLocalHeroPhysics& control = ctrl.Physics();
    CPhysicsCharacterHero* pCharacter = HeroCharacter();
    if (!pCharacter || !control.pHero)
        return;
    if (bReset && !pOther)
        pCharacter->Reset();
    CTerrainSoupManager& soup = CTerrainSoupManager::GetInstance();
    const std::string strName = control.pLevel ? GetLevelBaseName(control.pLevel->GetFileName().GetText()) : "";
    const bool bNewLevel = strcasecmp(strName.c_str(), soup.GetCurrentLevel().c_str()) != 0;
    PrepareHeroPhysics(control);
    if (!control.pLevel)
        return;
    if (bNewLevel) {
        BuildWaterPools(*control.pLevel);
        BuildDoors(*control.pLevel);
        soup.SetCurrentLevel(strName.c_str());
    }
    // The hero is placed in its level's own frame.
    soup.SetGridPosition(0, 0);
    PlaceHeroAtUnit(control);
    ReadBackHeroState(control);
}

void DropHeroTerrainCollision()
{
    CPhysicsLockScope lock;
    CTerrainSoupManager::GetInstance().Clear();
}

void PlaceHeroAtUnit(SLocalHeroPhysics& control)
{
    CPhysicsCharacterHero* pCharacter = HeroCharacter();
    if (!pCharacter || !control.pLevel)
        return;
    const CSPoint3D& at = control.position;
    pCharacter->m_fGroundValue = HeroGroundValue(*control.pLevel, *pCharacter, at.x, at.y);
    CTerrainSoupManager::GetInstance().UpdateAroundPosition(at.x / SQUARE_UNITS, at.y / SQUARE_UNITS);
    PlaceHeroCharacter(float(at.x), float(at.y), (float(at.z) + HERO_Z_OFFSET - WORLD_Z_ORIGIN) * PHYSICS_PER_WORLD,
                       control.anDir[0]);
}

void StepHeroWalk(CLocalHeroCtrl& ctrl, int nStepX, int nStepY)
{
    CPhysicsCharacterHero* pCharacter = BeginHeroStep(ctrl, SCAN_INTERVAL_WALK);
    if (!pCharacter)
        return;
    // Steps whose parts cancel move without the run-up.
    const float fFactor = nStepX + nStepY != 0 ? pCharacter->GetRunUpFactor() : 1.0f;
    CPhysicsCharacterManager::GetInstance().MoveHero(
        {float(nStepX) * PHYSICS_PER_WORLD * fFactor, float(nStepY) * PHYSICS_PER_WORLD * fFactor, 0, 0});
    FinishHeroStep(ctrl);
}

void StepHeroSteered(CLocalHeroCtrl& ctrl, int nStepX, int nStepY, int bSlow, int bSecond)
{
    CPhysicsCharacterHero* pCharacter = BeginHeroStep(ctrl, SCAN_INTERVAL_STEERED);
    if (!pCharacter)
        return;
    pCharacter->ReduceRunUp(2);
    float x = NO_DEFLECTION, y = NO_DEFLECTION;
    GetHeroSteerDeflection(x, y);
    CPhysicsCharacterManager::GetInstance().MoveHeroSteered({float(nStepX), float(nStepY), 0, 0}, bSlow, bSecond, x, y);
    FinishHeroStep(ctrl);
}

bool GetHeroDrawPosition(const SLocalHeroPhysics& control, CSPoint3D& out)
{
    if (!control.bWalked || GetSession().m_nPauseMode != 0)
        return false;
    const uint64_t nElapsed = (GetCpuTicks() - control.nTickStart) / GetRtcPerMs();
    c_VECTOR position;
    if (nElapsed == 0 || nElapsed >= DRAW_BLEND_LIMIT_MS ||
        !CPhysicsCharacterManager::GetInstance().GetHeroDrawPosition(static_cast<float>(nElapsed), position))
        return false;
    out = {static_cast<int32_t>(position.x), static_cast<int32_t>(position.y), static_cast<int32_t>(position.z)};
    return true;
}

void GetHeroSteerDeflection(float& x, float& y)
{
    x = y = NO_DEFLECTION;
    int nX = 0, nY = 0;
    if (IsInterfacePadInUse()) {
        GetInterfacePadLeftStick(nX, nY);
        x = static_cast<float>(nX) / PAD_AXIS_FULL;
        y = static_cast<float>(nY) / PAD_AXIS_FULL;
        return;
    }
    // Without a pad the direction the movement input asks for, as a unit vector.
    uint8_t nDirection = 0;
    if (!GetInterfaceMouseMoveDirection(nDirection))
        return;
    DirectionToVector(nDirection, MOUSE_DIRECTION_LENGTH, nX, nY);
    x = static_cast<float>(nX) / MOUSE_DIRECTION_LENGTH;
    y = static_cast<float>(nY) / MOUSE_DIRECTION_LENGTH;
}

void StepHeroStand(CLocalHeroCtrl& ctrl)
{
    CPhysicsCharacterHero* pCharacter = BeginHeroStep(ctrl, SCAN_INTERVAL_STAND);
    if (!pCharacter)
        return;
    pCharacter->ReduceRunUp(2);
    CPhysicsCharacterManager::GetInstance().MoveHero({0, 0, -4.8f, 0});
    FinishHeroStep(ctrl);
}

void SetHeroPace(int bPace)
{
    if (CPhysicsCharacterHero* pCharacter = HeroCharacter())
        pCharacter->m_bPace = bPace;
}
