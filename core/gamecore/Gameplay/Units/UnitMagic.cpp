// Casting: the magic slots as casting sees them, the tests whether a slot can be cast and at what, the
// three starts of a cast, the cast states along the cast animation, and the moment the spell goes off.
// The spell's numbers come from the magic rules; its fixed data from the card's params.
#include <algorithm>
#include <cstdlib>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/HeroTalkCtrl.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/CommandInfo.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Units/MagicRules.h"
#include "gamecore/Gameplay/Units/SpellParams.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"

namespace {

// Facing tolerances of a cast, on foot and riding (direction steps).
constexpr int CAST_FACING_TOLERANCE = 32;
constexpr int CAST_FACING_TOLERANCE_RIDING = 48;
// A rider's turn may stop 37 steps short of the aim. That lies inside the 48 steps the readiness
// check accepts for riders, so a turn that ends at this limit does not fail for facing. On foot
// the turn gets a tolerance of 0.
constexpr int CAST_TURN_TOLERANCE_RIDING = 37;
// How far ahead of the caster an untargeted point lies.
constexpr int32_t UNTARGETED_CAST_DISTANCE = 512;

// The magnitude of the turn from one direction byte to another (0 to 128).
int DirectionDifference(uint8_t nFrom, uint8_t nTo)
{
    // The difference wraps within a byte, so directions on both sides of 0 compare correctly. From
    // 250 to 10 it is 16; from 10 to 250 it is 240, which the next line folds to 16.
    const int nDiff = static_cast<uint8_t>(nTo - nFrom);
    return nDiff <= 128 ? nDiff : 256 - nDiff;
}

bool IsOnLevelOf(const CStoreable& object, const CStoreable& other)
{
    // An object with no level fails here, so two objects that both lack a level do not count as
    // being on the same one.
    return object.GetLevel() && object.HasFlag(OBJECT_FLAG_LINKED) && object.GetLevel() == other.GetLevel();
}

} // namespace

// ---- slots ----

void CUnit::EnsureMagicSlots()
{
    // Slots are created on first need and existing ones are left alone. Until then the array is
    // empty, and the size test in GetMagicSlotCard answers 0 for any slot.
    if (m_arrMagicSlots.empty())
        m_arrMagicSlots.resize(MAGIC_SLOT_COUNT);
}

int CUnit::OnMagicSlotsChanged()
{
    InvalidateStats();
    return 1;
}

// Answers 0 for an empty slot and for an index out of range, including the -1 that m_nCastSlot
// holds when no cast is on. Only the first card in a slot counts.
uint32_t CUnit::GetMagicSlotCard(int nSlot) const
{
    if (nSlot < 0 || nSlot >= MAGIC_SLOT_COUNT || static_cast<size_t>(nSlot) >= m_arrMagicSlots.size())
        return 0;
    const CInventoryItems& arrCards = m_arrMagicSlots[static_cast<size_t>(nSlot)].m_arrCards;
    return arrCards.empty() ? 0 : arrCards.front().m_nTemplateId;
}

int32_t CUnit::GetMagicSlotCost(int nSlot)
{
    return GetMagicSlotCard(nSlot) ? GetMagicRules().SlotCost(*this, nSlot) : 0;
}

int32_t CUnit::GetMagicSlotRange(int nSlot)
{
    SSpellParams spell;
    if (!ReadSpellParams(GetMagicSlotCard(nSlot), spell) || spell.m_nTargetMode != SPELL_TARGETED)
        return 0;
    return GetMagicRules().SlotRange(*this, nSlot);
}

// The card's animation number is added to a base that depends on whether the unit rides, so the
// same slot gives another animation after mounting or dismounting. The answer is -1 when the slot
// has no readable spell or the spell has no animation.
int CUnit::CastAnimationOf(int nSlot) const
{
    SSpellParams spell;
    if (!ReadSpellParams(GetMagicSlotCard(nSlot), spell) || spell.m_nCastAnimation <= 0)
        return -1;
    return spell.m_nCastAnimation + (GetMount() ? CAST_ANIMATION_BASE_RIDING : CAST_ANIMATION_BASE);
}

// Cost and cooldown are optional tests because ExecuteCast asks again after it has spent the
// points and set the cooldown. With both switched on there, a cast could refuse itself.
int CUnit::CanUseMagicSlot(int nSlot, bool bCheckCost, bool bCheckCooldown)
{
    SSpellParams spell;
    if (!ReadSpellParams(GetMagicSlotCard(nSlot), spell))
        return 0;
    if (bCheckCost && GetMagicSlotCost(nSlot) > GetMagicPoints())
        return 0;
    if (bCheckCooldown && m_nMagicCooldown > 0)
        return 0;
    const int nAnim = CastAnimationOf(nSlot);
    if (nAnim < 0 || !HasCombatAnimation(*this, nAnim))
        return 0;
    IMagicRules& rules = GetMagicRules();
    if (GetMount()) {
        int32_t anRiding[5] = {};
        rules.RidingAnswers(*this, anRiding);
        if (!anRiding[0])
            return 0;
    }
    if (!rules.SlotUsable(*this, nSlot))
        return 0;
    if (spell.m_nKind == SPELL_SUMMON) {
        const uint32_t nCard = GetMagicSlotCard(nSlot);
        // Summoned units are counted by card, not by slot, so the same card placed in two slots
        // counts against the limit of either. With a limit of 2, two entries of this card refuse a
        // third cast.
        const auto nAlive = std::count_if(m_arrSummoned.begin(), m_arrSummoned.end(),
                                          [nCard](const CMagicSummonedUnit& entry) { return entry.m_nCard == nCard; });
        if (nAlive >= rules.SummonLimit(*this, nSlot))
            return 0;
    }
    // An untargeted effect is tested with the caster as its own target, so the caster must be
    // linked into a level and pass the effect rules. The other kinds skip this test.
    if (spell.m_nTargetMode == SPELL_UNTARGETED && spell.m_nKind == SPELL_EFFECT && !CheckMagicTarget(this, nSlot))
        return 0;
    return 1;
}

void CUnit::AddMagicSlotCommands(CCommandInfoArray& arrCommands, int32_t nGroup)
{
    for (int nSlot = 0; nSlot < static_cast<int>(m_arrMagicSlots.size()); ++nSlot) {
        const uint32_t nCard = GetMagicSlotCard(nSlot);
        SSpellParams spell;
        if (!ReadSpellParams(nCard, spell) || spell.m_nKind == SPELL_BOOSTER)
            continue;
        const int nType = spell.m_nTargetMode == SPELL_TARGETED ? COMMAND_CAST_SLOT_AT_TARGET : COMMAND_CAST_SLOT;
        SScriptCommandMeta meta;
        GetScriptCommandMeta(GetScript(), nType, meta);
        CCommandInfo entry;
        entry[COMMAND_INFO_TYPE] = nType;
        // The cost counts here but the cooldown does not: a command stays enabled while the
        // cooldown runs, although the starts of a cast refuse it until then.
        entry[COMMAND_INFO_DISABLED] = CanUseMagicSlot(nSlot, true, false) ? 0 : 1;
        entry[COMMAND_INFO_VALUE] = meta.nDisplayValue;
        entry[COMMAND_INFO_ARG_A] = nSlot;
        entry[COMMAND_INFO_ARG_B] = static_cast<int32_t>(nCard);
        entry[COMMAND_INFO_GROUP] = nGroup + nSlot;
        arrCommands.AddOrMerge(entry);
    }
}

int CUnit::IsUntargetedMagicSlot(int nSlot) const
{
    SSpellParams spell;
    return ReadSpellParams(GetMagicSlotCard(nSlot), spell) && spell.m_nTargetMode == SPELL_UNTARGETED ? 1 : 0;
}

int CUnit::CanCastAtTarget(int nSlot, CStoreable* pTarget)
{
    SSpellParams spell;
    if (!ReadSpellParams(GetMagicSlotCard(nSlot), spell) || spell.m_nTargetMode != SPELL_TARGETED)
        return 0;
    return CheckMagicTarget(pTarget, nSlot) ? 1 : 0;
}

// A null target means a cast at a point or at nothing; it skips the object tests and is left to
// the rules. A summon accepts whatever passes the level test. Kinds without a case, such as
// SPELL_HERO, answer 0, so CanCastAtTarget refuses them even when their card is targeted.
int CUnit::CheckMagicTarget(CStoreable* pTarget, int nSlot)
{
    if (pTarget && !IsOnLevelOf(*pTarget, *this))
        return 0;
    SSpellParams spell;
    ReadSpellParams(GetMagicSlotCard(nSlot), spell);
    IMagicRules& rules = GetMagicRules();
    switch (spell.m_nKind) {
    case SPELL_MISSILE:
        if (pTarget && (!pTarget->IsHittable() || pTarget == this))
            return 0;
        return rules.MissileTargetValid(*this, nSlot, pTarget);
    case SPELL_SUMMON: return 1;
    case SPELL_EFFECT:
        if (pTarget && !IsUnitObject(pTarget))
            return 0;
        return rules.EffectTargetValid(*this, nSlot, pTarget);
    default: return 0;
    }
}

// Cost and cooldown are not looked at here; UpdateCastTurn tests them before it asks. Without a
// target the answer comes before distance, missile and facing are examined.
int CUnit::CheckCastReadiness(int nSlot, CStoreable* pTarget)
{
    if (!CanUseMagicSlot(nSlot, false, false) || !CanCastAtTarget(nSlot, pTarget))
        return CAST_NOT_READY;
    if (!pTarget)
        return CAST_READY_NO_TARGET;
    const bool bAlive = pTarget->IsAlive(nullptr, 0);
    if (!bAlive || GetObjectLevelDistance(this, pTarget) > GetMagicRules().SlotRange(*this, nSlot))
        return CAST_NOT_READY;
    SSpellParams spell;
    ReadSpellParams(GetMagicSlotCard(nSlot), spell);
    if (spell.m_nKind == SPELL_MISSILE) {
        const std::vector<uint32_t>& arrMissiles = spell.m_aLists[SPELL_LIST_MISSILES];
        if (arrMissiles.empty() || !IsClassIdOf(GetTemplateClassId(arrMissiles.front()), CLASS_ID_MISSILE))
            return CAST_NOT_READY;
    }
    const CSPoint3D& to = pTarget->GetPosition();
    const uint8_t nDirection = DirectionTo(*this, to);
    const int nTolerance = GetMount() ? CAST_FACING_TOLERANCE_RIDING : CAST_FACING_TOLERANCE;
    // With a yaw of 0 and the target at direction 40, a unit on foot is not facing (40 > 32),
    // while a rider is ready (40 <= 48).
    return DirectionDifference(GetYaw(), nDirection) > nTolerance ? CAST_NOT_FACING : CAST_READY;
}

// ---- starts ----

bool CUnit::StartCastAnimation(int nAnim)
{
    SCombatMarkers markers;
    if (!BuildAnimationMarkers(*this, nAnim, markers))
        return false;
    PlayCombatAnimation(nAnim, markers);
    return true;
}

int CUnit::StartSelfCast(int nSlot)
{
    if (!CanUseMagicSlot(nSlot, true, true))
        return 0;
    // A usable slot that is not untargeted answers 1 with no state changed, so a 1 alone does not
    // tell that a cast is running.
    if (!IsUntargetedMagicSlot(nSlot))
        return 1;
    SSpellParams spell;
    ReadSpellParams(GetMagicSlotCard(nSlot), spell);
    // Room for the summons is sought before anything starts. On failure the cast fields are
    // cleared, but the action state and the queued commands stay as they were.
    if (spell.m_nKind == SPELL_SUMMON &&
        !FindSummonPlaces(nullptr, {0, 0, 0}, GetMagicRules().SummonCount(*this, nSlot), false)) {
        ClearCast(false);
        return 0;
    }
    m_nAimDirection = GetYaw();
    m_nCastSlot = static_cast<int8_t>(nSlot);
    m_cAttackAux = 0;
    // The card is remembered beside the slot so that CastSlotHoldsCard can tell during the
    // animation whether the slot was emptied or refilled.
    m_nCastCard = GetMagicSlotCard(nSlot);
    StartCastAnimation(CastAnimationOf(nSlot));
    if (GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_SHOWS_MARK)
        m_nFlags |= OBJECT_FLAG_MARKED;
    SetActionStateOnly(ACTION_STATE_CAST_SELF);
    return 1;
}

// Only records the slot, target and aim and enters the turning state. The card is remembered and
// the animation started later, by UpdateCastTurn, once the caster has turned.
int CUnit::StartTargetCast(int nSlot, CStoreable* pTarget, int32_t x, int32_t y, uint8_t nDirection, int8_t nExtra)
{
    if (!CanUseMagicSlot(nSlot, true, true) || !CanCastAtTarget(nSlot, pTarget))
        return 0;
    m_nCastSlot = static_cast<int8_t>(nSlot);
    m_nAimDirection = nDirection;
    m_cAttackAux = nExtra;
    NoteCombatContact(pTarget);
    SetCombatTarget(pTarget);
    if (pTarget) {
        // A living target is aimed at where it stands. For one no longer alive the given x and y
        // are used with the surface height there, unless both are 0, which stands for no point
        // given.
        if (pTarget->IsAlive(nullptr, 0) || (x == 0 && y == 0)) {
            m_ptActionPoint = pTarget->GetPosition();
        } else {
            int bInWater = 0;
            const CWorld* pLevel = pTarget->GetLevel();
            m_ptActionPoint = {x, y, pLevel ? pLevel->GetSurfaceHeight(x, y, bInWater) : 0};
        }
        // With a target, the direction passed in is replaced by the one to the action point.
        m_nAimDirection = DirectionTo(*this, m_ptActionPoint);
    } else if (CWorld* pLevel = GetLevel()) {
        // The point lies ahead along the cast direction, on the ground.
        CSPoint3D point = GetPosition();
        AddVectorInDirection(point, m_nAimDirection, UNTARGETED_CAST_DISTANCE);
        ClampPointToLevel(point, *pLevel);
        int bInWater = 0;
        // Half the caster's mesh height is added to the surface: with ground at 100 and a mesh
        // height of 180 the point lies at 190.
        point.z = pLevel->GetSurfaceHeight(point.x, point.y, bInWater) + GetMeshHeight() / 2;
        m_ptActionPoint = point;
    }
    SetActionStateOnly(ACTION_STATE_CAST_TURN);
    // A hero takes the first turning step at once, so on return the cast may already be playing
    // its animation or have been aborted; the answer is 1 either way.
    if (IsClassIdOf(GetClassId(), CLASS_ID_HERO))
        UpdateCastTurn();
    return 1;
}

// Passing the null target test requires a targeted spell whose rules accept having no target yet.
// No aim is set: the unit only takes up the pose, which UpdateReadyCast then holds.
int CUnit::StartReadyCast(int nSlot)
{
    if (!CanUseMagicSlot(nSlot, true, true) || !CanCastAtTarget(nSlot, nullptr))
        return 0;
    m_nCastSlot = static_cast<int8_t>(nSlot);
    m_nCastCard = GetMagicSlotCard(nSlot);
    StartCastAnimation(CastAnimationOf(nSlot));
    SetActionStateOnly(ACTION_STATE_CAST_READY);
    return 1;
}

// ---- states ----

bool CUnit::CastSlotHoldsCard() const
{
    // The test against 0 matters: after ClearCast the card is 0, and an empty slot also answers 0,
    // so the two would otherwise match.
    return m_nCastCard != 0 && GetMagicSlotCard(m_nCastSlot) == m_nCastCard;
}

void CUnit::UpdateCastTurn()
{
    CStoreable* pTarget = m_pCombatTarget.Get();
    // The slot, the points, the cooldown and the target can change while the unit turns, so they
    // are tested again on every call.
    if (!GetMagicSlotCard(m_nCastSlot) || !CanUseMagicSlot(m_nCastSlot, true, true) ||
        !CanCastAtTarget(m_nCastSlot, pTarget)) {
        AbortCast();
        return;
    }
    if (pTarget) {
        // The action point follows a living target and stays at its last place once the target
        // dies. The direction is still worked out anew, as the caster may have moved.
        if (pTarget->IsAlive(nullptr, 0))
            m_ptActionPoint = pTarget->GetPosition();
        m_nAimDirection = DirectionTo(*this, m_ptActionPoint);
    }
    if (!TurnToward(m_nAimDirection, GetMount() ? CAST_TURN_TOLERANCE_RIDING : 0))
        return;
    const int nReadiness = CheckCastReadiness(m_nCastSlot, pTarget);
    const bool bHero = IsClassIdOf(GetClassId(), CLASS_ID_HERO);
    // Units other than heroes go on only when ready or merely not facing, so CAST_READY_NO_TARGET
    // ends their cast here. A hero goes on whatever the answer.
    if (!bHero && nReadiness != CAST_READY && nReadiness != CAST_NOT_FACING) {
        AbortCast();
        return;
    }
    SSpellParams spell;
    ReadSpellParams(GetMagicSlotCard(m_nCastSlot), spell);
    if (spell.m_nKind == SPELL_SUMMON &&
        !FindSummonPlaces(pTarget, m_ptActionPoint, GetMagicRules().SummonCount(*this, m_nCastSlot), false)) {
        AbortCast();
        return;
    }
    m_nCastCard = GetMagicSlotCard(m_nCastSlot);
    StartCastAnimation(CastAnimationOf(m_nCastSlot));
    if (GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_SHOWS_MARK)
        m_nFlags |= OBJECT_FLAG_MARKED;
    SetActionStateOnly(ACTION_STATE_CAST_TARGET);
}

void CUnit::FireCastEvents()
{
    const bool bTargeted = GetActionState() == ACTION_STATE_CAST_TARGET;
    // The marker index advances on each pass, so several markers reached at once are handled in
    // order within one call.
    while (AtMarker()) {
        if (bTargeted)
            NoteCombatContact(m_pCombatTarget.Get());
        const int nCount = static_cast<int>(m_arrMarkerFrames.size());
        const int i = m_nMarkerIndex;
        // If the slot's card has changed since the start, the markers are still used up, but
        // nothing is shown or cast.
        if (CastSlotHoldsCard()) {
            if (nCount == 1 || i == 0)
                SpawnCastVisual(m_nCastSlot);
            // The number of markers decides what each one does. One marker does everything at
            // once. With two, the first shows both visuals and the second casts. With three, they
            // show the caster's visual, show the target's visual and cast, in that order.
            if (nCount == 1 || (nCount == 2 && i == 0) || (nCount == 3 && i == 1)) {
                SSpellParams spell;
                ReadSpellParams(m_nCastCard, spell);
                if (spell.m_nKind == SPELL_SUMMON) {
                    // The loop runs over a copy of the places, so it stays valid even if
                    // m_arrCastPlaces changes during the calls.
                    for (const CSPoint3D& place : std::vector<CSPoint3D>(m_arrCastPlaces))
                        SpawnTargetVisual(m_nCastSlot, nullptr, place);
                } else if (bTargeted) {
                    SpawnTargetVisual(m_nCastSlot, m_pCombatTarget.Get(), m_ptActionPoint);
                }
            }
            if (nCount == 1 || (nCount == 2 && i == 1) || (nCount == 3 && i == 2)) {
                if (bTargeted)
                    ExecuteCast(m_nCastSlot, m_pCombatTarget.Get(), m_ptActionPoint);
                else
                    ExecuteCast(m_nCastSlot, nullptr, {0, 0, 0});
            }
        }
        if (++m_nMarkerIndex >= nCount)
            ClearMarkers();
    }
}

void CUnit::UpdateRunningCast()
{
    FireCastEvents();
    // The events just fired may have moved the unit out of its cast. Stepping the animation or
    // ending the cast would then disturb the new state.
    if (GetActionState() != ACTION_STATE_CAST_SELF && GetActionState() != ACTION_STATE_CAST_TARGET)
        return;
    if (StepAnimFrame())
        return;
    // The notice must come before EndCast, which resets the slot to -1 and drops the combat
    // target.
    NotifyHeroEvent(m_nCastSlot, GetActionState() == ACTION_STATE_CAST_TARGET ? m_pCombatTarget.Get() : nullptr);
    EndCast();
}

void CUnit::NotifyHeroEvent(int nSlot, CStoreable* /*pTarget*/)
{
    if (CHeroTalkCtrl* pTalk = GetLocalTalkCtrl())
        pTalk->OnFoeCast(nSlot, *this);
}

void CUnit::NotifyHeroSees()
{
    if (CHeroTalkCtrl* pTalk = GetLocalTalkCtrl())
        pTalk->OnUnitHitLanded(this);
}

void CUnit::UpdateReadyCast()
{
    const bool bStaysUp = CastSlotHoldsCard() && CanUseMagicSlot(m_nCastSlot, true, true) &&
                          CanCastAtTarget(m_nCastSlot, nullptr);
    // At a marker the frame is not stepped, because the test stops at AtMarker, and the marker is
    // not used up here. The pose therefore freezes there until the slot, card, points, cooldown or
    // rules no longer allow the cast.
    if (bStaysUp && (AtMarker() || StepAnimFrame()))
        return;
    ClearMarkers();
    AbortCast();
}

// Without bFull only the cast's own fields and the mark are cleared. The full form also goes idle,
// ends the script's wait and runs queued commands. These come last, so a cast they start is not
// wiped by the clearing above.
void CUnit::ClearCast(bool bFull)
{
    m_nCastSlot = -1;
    m_nCastCard = 0;
    m_arrCastPlaces.clear();
    m_nFlags &= ~OBJECT_FLAG_MARKED;
    if (!bFull)
        return;
    SetActionStateOnly(ACTION_STATE_IDLE);
    if (GetScript())
        GetScript()->m_nWait = 0;
    if (HasActions())
        ExecuteQueuedCommands(0);
}

void CUnit::EndCast()
{
    ClearMarkers();
    if (GetActionState() == ACTION_STATE_CAST_TARGET) {
        // A held missile that is still in a level gets its hit applied where it is before it is
        // released. This must precede ClearCast, whose queued commands may begin the next action.
        if (m_pHeldMissile && m_pHeldMissile->GetLevel())
            static_cast<CMissile*>(m_pHeldMissile.Get())->ApplyHit(m_pHeldMissile->GetPosition(), nullptr, true, true);
        m_pHeldMissile.Release();
        DropCombatTarget();
    }
    ClearCast(true);
}

void CUnit::ContinueCast(CScriptCall* pNext)
{
    const int8_t nState = GetActionState();
    if (nState == ACTION_STATE_CAST_READY && pNext && pNext->m_nKind == ACTION_CAST_TARGET) {
        // The held spell is let go by the targeted cast that follows.
        StopChainAction();
        pNext->SetWord(7, 1);
        return;
    }
    if (nState == ACTION_STATE_CAST_TURN) {
        ReleaseMountTurn();
        m_nCastCard = 0;
        m_nCastSlot = -1;
        SetActionStateOnly(ACTION_STATE_IDLE);
        return;
    }
    if (nState != ACTION_STATE_CAST_READY) {
        ReleaseMountTurn();
        DropHeldMissile();
        DropCombatTarget();
    }
    ClearMarkers();
    // The partial clear is followed by setting the idle state directly, so the script's wait and
    // the queued commands are left alone, unlike in EndCast and AbortCast.
    ClearCast(false);
    SetActionStateOnly(ACTION_STATE_IDLE);
}

// The full clear can run queued commands and so start another action; callers must not go on with
// the old cast afterwards.
void CUnit::AbortCast()
{
    DropCombatTarget();
    InvalidateStats();
    ClearCast(true);
}

// ---- the spell goes off ----

int CUnit::ExecuteCast(int nSlot, CStoreable* pTarget, const CSPoint3D& point)
{
    IMagicRules& rules = GetMagicRules();
    // Points are spent and the cooldown is set before the target is tested, so a cast that fails
    // below still costs both. Points may have dropped since the start, hence the limit: a cost of
    // 30 with 20 points left spends 20.
    if (const int32_t nCost = rules.SlotCost(*this, nSlot); nCost > 0)
        SpendMagicPoints(std::min(nCost, GetMagicPoints()));
    const int32_t nAnimationLeft = GetAnimFrames() - GetAnimFrame();
    // The cooldown lasts at least as long as the rest of the animation. With a params value of 20
    // and frame 25 of 60 it becomes 35. The clamp keeps it within the 16-bit field.
    m_nMagicCooldown = static_cast<int16_t>(
        std::clamp<int32_t>(std::max<int32_t>(GetParamsWord(PARAMS_WORD_UNIT_CAST_COOLDOWN), nAnimationLeft), 0, 32767));
    CSPoint3D at = point;
    // A point of all zeros means no point, which is what FireCastEvents passes for a self cast.
    // Such a cast without a target must then be of an untargeted slot.
    const bool bHasPoint = point.x != 0 || point.y != 0 || point.z != 0;
    if (pTarget) {
        at = pTarget->GetPosition();
        if (!CanUseMagicSlot(nSlot, false, false) || !CanCastAtTarget(nSlot, pTarget))
            return 0;
    } else if (bHasPoint) {
        if (!CanUseMagicSlot(nSlot, false, false) || !CanCastAtTarget(nSlot, nullptr))
            return 0;
    } else if (!CanUseMagicSlot(nSlot, false, false) || !IsUntargetedMagicSlot(nSlot)) {
        return 0;
    }
    SSpellParams spell;
    ReadSpellParams(GetMagicSlotCard(nSlot), spell);
    int nResult = 0;
    switch (spell.m_nKind) {
    case SPELL_MISSILE: nResult = CastMissileSpell(nSlot, pTarget, at); break;
    case SPELL_SUMMON: nResult = CastSummonSpell(nSlot); break;
    case SPELL_HERO: nResult = CastHeroSpell(nSlot, pTarget, at); break;
    case SPELL_EFFECT: nResult = CastEffectSpell(nSlot, pTarget, at, pTarget || bHasPoint); break;
    default: return 0;
    }
    // Only a spell that reports success is counted and passed to the rules. The function itself
    // returns 1 even when the spell reports 0; its own 0 means a failed test or a kind without a
    // case.
    if (nResult) {
        ++GetMagicCounts().m_nSpellsCast;
        rules.SpellCast(*this, nSlot, pTarget);
    }
    return 1;
}

CSPoint3D CUnit::GetCastLaunchPoint(int nAnim) const
{
    CSPoint3D point = GetPosition();
    int32_t anOffset[3];
    if (!FindAnimationEventPoint(*this, nAnim, anOffset)) {
        // A mesh that marks no point for the cast: the spell leaves from the middle of the caster's height.
        point.z += GetMeshHeight() / 2;
        return point;
    }
    // The marked offset is turned only in the ground plane by the caster's yaw; its height is
    // added unchanged.
    RotateByDirection(GetYaw(), anOffset[0], anOffset[1]);
    point.x += anOffset[0];
    point.y += anOffset[1];
    point.z += anOffset[2];
    return point;
}
