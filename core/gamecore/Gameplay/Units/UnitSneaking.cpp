// Sneaking (states 25 and 26), laying a trap (state 24) and being held by one.
#include <algorithm>
#include <memory>

#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/LinesOfSight.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/RouteSearch.h"
#include "gamecore/Gameplay/Movement/UnitTeleport.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Trap.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// Rules command giving the laid trap's two bonus values.
constexpr int RULES_TRAP_BONUSES = 51;
// Rules command giving a sneaking unit's three percentages: of the range, view angle and close range
// within which it is found.
constexpr int RULES_SNEAK_FACTORS = 52;
// A trap needs this much room on the walking grid, ground within this height of the layer's.
constexpr int TRAP_PLACE_RADIUS = 64;
constexpr int TRAP_GROUND_RANGE = 96;
// Game rules word: the distance ahead (beyond the unit's radius and the trap's room) a trap is laid.
constexpr int RULES_WORD_TRAP_DISTANCE = 36;
// A unit caught by a trap is set down within this distance of it.
constexpr int TRAP_HOLD_SEARCH = 128;

// Out-values of a rules command live in engine memory, which the script can address.
struct STrapBonuses {
    int32_t anValues[2] = {};
};
struct SSneakFactorsOut {
    // Starts at 100 percent, so GetSneakFactors reports unchanged factors when the unit isn't
    // sneaking, when no rules instance exists, or when the script leaves a value alone.
    int32_t anValues[3] = {100, 100, 100};
};

// Level width and height count squares of 256 units, so a width of 4 allows x from 0 to 1023. The
// height z passes through unchanged.
CSPoint3D ClampIntoLevel(const CWorld& level, CSPoint3D point)
{
    point.x = std::clamp<int32_t>(point.x, 0, level.GetWidth() * 256 - 1);
    point.y = std::clamp<int32_t>(point.y, 0, level.GetHeight() * 256 - 1);
    return point;
}

} // namespace

// ---- sneaking ----

void CUnit::SetSneaking(bool bOn)
{
    // The rules are asked in both directions, so they can also refuse standing up. StopSneaking
    // goes round this check for callers that must end sneaking at once.
    if (!GetCombatRules().CheckAction(*this, RULES_ACTION_SNEAK, 0, nullptr))
        return;
    if (IsSneaking() == bOn || !HasCombatAnimation(*this, ANIM_SNEAK_IDLE))
        return;
    // With a stand-up animation the sneaking flag stays set until UpdateStandUpAction sees its
    // last frame; half height and sneak factors therefore hold while the unit rises. Without one,
    // sneaking ends here.
    if (!bOn) {
        if (HasCombatAnimation(*this, ANIM_STAND_UP)) {
            PlayActionAnimation(ANIM_STAND_UP);
            SetActionStateOnly(ACTION_STATE_STAND_UP);
        } else {
            EndSneakingState();
        }
        return;
    }
    // Entering works the other way round from leaving: the flag is set before the crouch animation
    // starts, so the unit counts as sneaking from its first frame.
    m_nUnitFlags |= UNIT_SNEAKING;
    InvalidateStats();
    UpdateMoveSpeed();
    m_mesh.UpdateUnitParts();
    if (HasCombatAnimation(*this, ANIM_CROUCH)) {
        PlayActionAnimation(ANIM_CROUCH);
        SetActionStateOnly(ACTION_STATE_CROUCH);
    }
}

// Ends sneaking without asking the rules or playing an animation. It does nothing for a unit that
// isn't sneaking, so it can be called without a test.
void CUnit::StopSneaking()
{
    if (IsSneaking())
        EndSneakingState();
}

void CUnit::EndSneakingState()
{
    m_nUnitFlags &= ~UNIT_SNEAKING;
    InvalidateStats();
    UpdateMoveSpeed();
    RefreshAnimTable();
    m_mesh.UpdateUnitParts();
}

void CUnit::UpdateCrouchAction()
{
    if (!StepAnimFrame())
        FinishSpecialAction();
}

void CUnit::UpdateStandUpAction()
{
    if (StepAnimFrame())
        return;
    // StopSneaking rather than EndSneakingState, since something else may have cleared the flag
    // while the animation ran.
    StopSneaking();
    FinishSpecialAction();
}

void CUnit::GetSneakFactors(int& nRange, int& nAngle, int& nClose) const
{
    // Allocated on the heap because the script gets the addresses of the three values and writes
    // its answers through them.
    const auto pOut = std::make_unique<SSneakFactorsOut>();
    if (IsSneaking() && GetRulesInstance())
        CallRules(RULES_SNEAK_FACTORS, {RulesWord(this), RulesWord(pOut->anValues), RulesWord(pOut->anValues + 1),
                                        RulesWord(pOut->anValues + 2)});
    nRange = pOut->anValues[0];
    nAngle = pOut->anValues[1];
    nClose = pOut->anValues[2];
}

int CUnit::GetHeight() const
{
    // Halving is whole-number division: a height of 181 becomes 90.
    const int nHeight = CUnitBase::GetHeight();
    return IsSneaking() ? nHeight / 2 : nHeight;
}

// ---- laying a trap ----

void CUnit::PrepareTrap(uint32_t nTemplate, uint32_t nValue)
{
    // Only stores the choice; StartLayTrap reads it for the rules check and PlaceTrap when the
    // trap is made. A template of 0 means no trap is prepared, and both then refuse.
    m_nTrapParams = nTemplate;
    m_nTrapValue = nValue;
}

int CUnit::StartLayTrap(int32_t x, int32_t y, int32_t z)
{
    CWorld* pLevel = GetLevel();
    if (!m_nTrapParams || !pLevel ||
        !GetCombatRules().CheckAction(*this, RULES_ACTION_LAY_TRAP, static_cast<int>(m_nTrapValue), nullptr))
        return 0;
    // The trap needs free room on the grid, ground close to the unit's own height and a clear line
    // to the point. A failed test returns 0 before any state changes, so the prepared trap is kept
    // for another try.
    if (!IsPlaceFreeOnGridSimple(*pLevel, x, y, TRAP_PLACE_RADIUS) ||
        !CheckGroundHeightDiff(x, *this, y, -TRAP_GROUND_RANGE, TRAP_GROUND_RANGE) || !IsLineClearToPoint(y, x, *this, this))
        return 0;
    const int nAnim = IsSneaking() ? ANIM_LAY_TRAP_SNEAKING : ANIM_LAY_TRAP;
    if (!HasCombatAnimation(*this, nAnim))
        return 0;
    // PlaceTrap reads this point later, when the animation reaches its marker, so it must stay
    // unchanged until then.
    m_ptActionPoint = {x, y, z};
    PlayActionAnimation(nAnim);
    SetActionStateOnly(ACTION_STATE_LAY_TRAP);
    return 1;
}

int CUnit::StartLayTrapAhead()
{
    const CWorld* pLevel = GetLevel();
    if (!pLevel)
        return 0;
    CSPoint3D ahead;
    // The trap's room clears the unit's own body: with a rules distance of 32 and a radius of 40,
    // the point lies 32 + 40 + 64 = 136 units ahead.
    OffsetByDirection(ahead, GetPosition(), GetYaw(),
                      GetGameRulesParams().GetInt(RULES_WORD_TRAP_DISTANCE) + GetRadius() + TRAP_PLACE_RADIUS);
    // Near the border the point is pulled back inside, so it may end up closer to the unit than
    // the sum above. StartLayTrap still tests it like any other point.
    ahead = ClampIntoLevel(*pLevel, ahead);
    return StartLayTrap(ahead.x, ahead.y, ahead.z);
}

void CUnit::UpdateLayTrap()
{
    // The marker is passed before the trap is placed, so the loop moves on even if PlaceTrap makes
    // nothing. After the last marker the list is cleared, which ends the loop.
    while (AtMarker()) {
        if (++m_nMarkerIndex >= static_cast<int>(m_arrMarkerFrames.size()))
            ClearMarkers();
        PlaceTrap();
    }
    if (StepAnimFrame())
        return;
    // Drops a prepared trap that the animation's markers didn't lay, so it can't carry over into a
    // later action.
    ClearPreparedTrap();
    FinishSpecialAction();
}

int CUnit::CreateTrapObject(uint32_t nTemplate, uint32_t /*nValue*/, CRef<CStoreable>& object)
{
    CGeneric* pMade = CreateObjectFromParamsBound(nTemplate);
    if (!pMade)
        return 0;
    // PlaceTrap casts the result to CTrap without a further check, so the class must be proven
    // here.
    if (!IsClassIdOf(pMade->GetClassId(), CLASS_ID_TRAP)) {
        // A template from data that names no trap lays nothing.
        pMade->Release();
        REPORT_ERROR("Template %u laid as a trap is no trap", nTemplate);
        return 0;
    }
    object.Attach(static_cast<CStoreable*>(pMade));
    return 1;
}

void CUnit::PlaceTrap()
{
    CWorld* pLevel = GetLevel();
    CRef<CStoreable> made;
    if (!m_nTrapParams || !pLevel || !CreateTrapObject(m_nTrapParams, m_nTrapValue, made))
        return;
    auto* pTrap = static_cast<CTrap*>(made.Get());
    // The angle runs from the trap to the unit, so the trap faces the one who laid it.
    const uint8_t anDir[3] = {GetAngleFromTo(m_ptActionPoint.x, m_ptActionPoint.y, GetPosition().x, GetPosition().y), 0, 0};
    pTrap->PlaceInLevel(pLevel, m_ptActionPoint, anDir, 0, 0, 0);
    if (pTrap->GetTerrainFitFlags())
        pTrap->FitToGround(0);
    const auto pBonuses = std::make_unique<STrapBonuses>();
    CallRules(RULES_TRAP_BONUSES, {RulesWord(this), RulesWord(pBonuses->anValues), RulesWord(pBonuses->anValues + 1)});
    // The script's second value goes in first. UpdateEffectTrail passes its power in that place
    // and its hold value in the next.
    pTrap->Activate(this, pBonuses->anValues[1], pBonuses->anValues[0]);
    ++GetRidingCounts().m_nTrapsLaid;
    ClearPreparedTrap();
}

// ---- held by a trap ----

void CUnit::HoldInTrap(bool bHold, int16_t nTurns, const CSPoint3D& trapPoint)
{
    SetParalysis(nTurns);
    // Has to follow SetParalysis: with bHold false the paralysed flag ends up clear whatever that
    // call did to it.
    if (!bHold)
        m_nUnitFlags &= ~UNIT_PARALYSED;
    CSPoint3D place;
    // If no free place is found, the unit stays where it was and is still put through the reaction
    // below.
    if (CWorld* pLevel = GetLevel();
        pLevel && FindFreePlaceNearUnit(*this, place, *pLevel, TRAP_HOLD_SEARCH, trapPoint, 0))
        TeleportUnit(*this, pLevel, place, GetDirection(), 1, 0, 0, 1);
    // The running action is wound up before the held animation starts; done afterwards,
    // FinishSpecialAction would end the new reaction state instead. A mounted unit gets no held
    // animation.
    ContinueAction(nullptr, 0);
    FinishSpecialAction();
    if (!GetMount() && HasCombatAnimation(*this, ANIM_HELD_BY_TRAP)) {
        PlayActionAnimation(ANIM_HELD_BY_TRAP);
        StartAnimationMovement(ANIM_HELD_BY_TRAP, -1);
        SetActionStateOnly(ACTION_STATE_REACTION);
    }
}
