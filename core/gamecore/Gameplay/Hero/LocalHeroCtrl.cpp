#include "gamecore/Gameplay/Hero/LocalHeroCtrl.h"

#include <algorithm>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/Hero/HeroPhysics.h"
#include "gamecore/Gameplay/Movement/UnitHero.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/World/World.h"
#include "physiclib/Wraper/HeroPhysicsState.h"
#include "physiclib/Wraper/PhysicsCharacterManager.h"

REGISTER_STOREABLE_CLASS(CLocalHeroCtrl, CLocalHeroCtrl::CLASS_ID);

namespace {

IHeroReplaySink* s_pSink = nullptr;

} // namespace

void SetHeroReplaySink(IHeroReplaySink* pSink)
{
    s_pSink = pSink;
}

IHeroReplaySink* GetHeroReplaySink()
{
    return s_pSink;
}

void CLocalHeroCtrl::Store(CSArchive& archive)
{
    archive.WriteI32(m_nNextStamp);
    archive.WriteI32(m_nRecorded);
    StoreHeroPhysicsState(archive);
}

void CLocalHeroCtrl::Load(CSArchive& archive)
{
    archive.ReadI32(m_nNextStamp);
    archive.ReadI32(m_nRecorded);
    if (!RestoreHeroPhysicsState(archive))
        REPORT_ERROR("The hero control's record ends before the physics statistics");
}

void CLocalHeroCtrl::RecordTurn(CHero& hero)
{
    if (!hero.GetLevel())
        return;
    SHeroReplay replay;
    replay.nNumber = m_nRecorded;
    replay.position = hero.GetPosition();
    std::copy(std::begin(hero.GetDirection()), std::end(hero.GetDirection()), replay.anDir);
    replay.nLevel = hero.GetLevel()->GetLevelNumber();
    replay.nLimit = LOCAL_REPLAY_LIMIT;
    replay.nPlacement = hero.GetPlacementCount();
    replay.nStamp = m_nNextStamp++;
    ++m_nRecorded;
    CRef<CCommand> pRecord(new CCommand(COMMAND_HERO_REPLAY));
    if (!pRecord)
        return;
    WriteHeroReplay(*pRecord, replay);
    if (s_pSink)
        s_pSink->SendHeroReplay(hero, *pRecord);
}

namespace {

// The physics walks the hero while it has a character and stands on its own feet in a level.
bool IsPhysicsWalked(const CHero& hero)
{
    return CPhysicsCharacterManager::GetInstance().GetHero() && hero.GetLevel() && !hero.IsRidingOrDead();
}

} // namespace

void CLocalHeroCtrl::TakePlace(CHero& hero)
{
    m_physics.pHero = &hero;
    m_physics.pLevel = hero.GetLevel();
    const CSPoint3D& position = hero.GetPosition();
    m_physics.position = position;
    m_physics.afPosition[0] = float(position.x);
    m_physics.afPosition[1] = float(position.y);
    m_physics.afPosition[2] = float(position.z);
    std::copy(std::begin(hero.GetDirection()), std::end(hero.GetDirection()), m_physics.anDir);
}

void CLocalHeroCtrl::SyncFromHero(CHero& hero, int bForce)
{
    m_physics.bWalked = 0;
    const SLocalHeroPhysics before = m_physics;
    TakePlace(hero);
    const bool bChanged = before.pLevel != m_physics.pLevel || before.position.x != m_physics.position.x ||
                          before.position.y != m_physics.position.y || before.position.z != m_physics.position.z ||
                          !std::equal(std::begin(before.anDir), std::end(before.anDir), m_physics.anDir);
    if (!IsPhysicsWalked(hero))
        return;
    if (bChanged || bForce)
        UpdateUnitPhysics(*this, 1, nullptr);
    else
        // Each turn starts from the unit's whole-unit place, so that a game loaded from a save (which
        // keeps only that place) goes on exactly as the game that was saved.
        PlaceHeroAtUnit(m_physics);
}

bool CLocalHeroCtrl::WalkStep(CHero& hero, const CSPoint3D& to, const uint8_t (&anDir)[3])
{
    if (!IsPhysicsWalked(hero) || m_physics.pLevel != hero.GetLevel())
        return false;
    std::copy(std::begin(anDir), std::end(anDir), m_physics.anDir);
    const CSPoint3D& from = hero.GetPosition();
    StepHeroWalk(*this, to.x - from.x, to.y - from.y);
    m_physics.bWalked = 1;
    return true;
}

bool CLocalHeroCtrl::ShiftStep(CHero& hero, int32_t dx, int32_t dy)
{
    if (!IsPhysicsWalked(hero) || m_physics.pLevel != hero.GetLevel())
        return false;
    const int8_t nAction = hero.GetActionState();
    StepHeroSteered(*this, dx, dy, nAction == ACTION_STATE_SIDE_STEP, nAction == ACTION_STATE_SWING);
    m_physics.bWalked = 1;
    return true;
}

void CLocalHeroCtrl::OnStep(int nStep)
{
    if (m_physics.bSwimming)
        SetHeroPace(nStep % 2 == 0 ? 1 : 0);
}

void CLocalHeroCtrl::FinishTurn(CHero& hero)
{
    if (!m_physics.bWalked && IsPhysicsWalked(hero) && m_physics.pLevel == hero.GetLevel()) {
        // Anything else that moved the hero this turn places its character first.
        SyncFromHero(hero, 0);
        StepHeroStand(*this);
    }
    TakePlace(hero);
}
