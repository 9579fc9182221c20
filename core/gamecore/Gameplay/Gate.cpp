/*
 * Runs a gate through closed, opening, open and closing, with a waiting state before each motion
 * while units stand in the way. Operate starts a motion or switches at once, and UpdateTurn
 * carries it on, frame by frame, to FinishOpening or FinishClosing. The state lives in flag bits
 * that also decide which boxes block, so state and lock changes in play go through Rewrite, which
 * lifts the footprint and writes it again. ClearGateArea finds the units in the space the leaf
 * needs and sends or pushes them out. Access is a separate matter: CheckAccess asks and remembers
 * the player, while TryOpen looks only at the lock.
 */
#include "gamecore/Gameplay/Gate.h"

#include <algorithm>
#include <vector>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Hero/Hero.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/Command.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/Movement/BlockingObjects.h"
#include "gamecore/Gameplay/Movement/GateDoorPhysics.h"
#include "gamecore/Gameplay/Movement/UnitTeleport.h"
#include "gamecore/Gameplay/ObjectDistances.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/CommandTypeTable.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/GamePlayers.h"
#include "gamecore/Session/Session.h"

namespace {

// A gate with fewer state frames has no animation and switches at once in Operate.
constexpr int ANIMATED_STATE_FRAMES = 3;
// Units are tried at 32, 64 and so on up to 256 units away, eight distances in all.
constexpr int PUSH_STEP = 32;
constexpr int PUSH_LIMIT = 256;
// How far from each point on the way out a free place for a unit is looked for.
constexpr int GATE_FREE_PLACE_SEARCH = 320;
// How far in front of and behind a gate its sides are probed for houses.
constexpr int HOUSE_PROBE_DISTANCE = 64;

} // namespace

REGISTER_STOREABLE_CLASS(CGate, CLASS_ID_GATE);

unsigned CGate::GetClassId() const
{
    return CLASS_ID_GATE;
}

void CGate::Store(CSArchive& archive)
{
    CPassive::Store(archive);
    // Load reads these four in the same order and widths, so a change here has to be made there
    // too.
    archive.WriteI32(m_nGuardScript);
    archive.WriteU32(m_nPlayerMask);
    archive.WriteU16(static_cast<uint16_t>(m_nAutoClose));
    archive.WriteU16(static_cast<uint16_t>(m_nPassFrame));
}

void CGate::Load(CSArchive& archive)
{
    CPassive::Load(archive);
    archive.ReadI32(m_nGuardScript);
    archive.ReadU32(m_nPlayerMask);
    uint16_t nWord = 0;
    archive.ReadU16(nWord);
    // The cast back to a signed word restores negative values: a pass frame of -1 is stored as
    // 65535 and returns as -1.
    m_nAutoClose = static_cast<int16_t>(nWord);
    archive.ReadU16(nWord);
    m_nPassFrame = static_cast<int16_t>(nWord);
}

void CGate::BindParams(uint32_t nParamsId)
{
    CPassive::BindParams(nParamsId);
    // The gate starts closed, with the frame to match. The bit is cleared directly, without
    // touching the footprint.
    m_nFlags &= ~GATE_OPEN;
    if (GetStateFrameCount() >= ANIMATED_STATE_FRAMES)
        SetStaticFrame(GetStateFrame(0));
}

void CGate::OnPlayerLeft(int nPlayer)
{
    CPassive::OnPlayerLeft(nPlayer);
    // Takes the remembered access away, so that it does not pass to whoever uses the slot next.
    // The mask keeps the shift within the 32 bits.
    m_nPlayerMask &= ~(1u << (nPlayer & 31));
}

void CGate::OnPlayerSlotCleared(int nPlayer)
{
    CPassive::OnPlayerSlotCleared(nPlayer);
    m_nPlayerMask &= ~(1u << (nPlayer & 31));
}

namespace {

// A unit in the middle of a jump, a flight or a walk.
bool IsInMovingAction(const CUnitBase& unit)
{
    // The class is tested first because the cast is valid only for a CUnit.
    return IsClassIdOf(unit.GetClassId(), CLASS_ID_UNIT) && static_cast<const CUnit&>(unit).IsInMovingAction();
}

} // namespace

CHouse* CGate::FindHouseOnSide(int nSide) const
{
    CWorld* pLevel = GetLevel();
    if (!pLevel)
        return nullptr;
    // The probe is set 64 units along y as if the gate were unturned, side 1 being the front, and
    // then turned around the gate by its yaw.
    CSPoint3D probe = {GetPosition().x, GetPosition().y + nSide * HOUSE_PROBE_DISTANCE, GetPosition().z};
    RotatePointAround(probe, GetPosition(), GetYaw());
    ClampPointToLevel(probe, *pLevel);
    return FindHouseAtPoint(*pLevel, probe, nullptr);
}

bool CGate::IsShownIn(const CHouse* pHouse, bool bKeep) const
{
    if (!HasFlag(GATE_HOUSE_ENTRANCE))
        return CPassive::IsShownIn(pHouse, bKeep);
    // Houses are compared by their root, so the entrance also shows in other parts of the same
    // building. Without a house given this test is passed.
    if (pHouse && (!GetHouse() || GetHouse()->GetRootHouse() != pHouse->GetRootHouse()))
        return false;
    if (IsHiddenByLevelState())
        return false;
    // bKeep overrides only the hidden flag, not the two tests above.
    return bKeep || !HasFlag(OBJECT_FLAG_HIDDEN);
}

void CGate::UpdateLinkedObject()
{
    CPassive::UpdateLinkedObject();
    if (GetSession().m_nGameKind != GAME_KIND_STILL || (GetPassiveFlags() & PASSIVE_NO_HOUSE_LINK))
        return;
    CHouse* pFront = FindHouseOnSide(1);
    CHouse* pBack = FindHouseOnSide(-1);
    if (!pFront && !pBack)
        return;
    // Houses on both sides make the gate an inner door, a house on one side an entrance, and that
    // choice drives IsShownIn. With two houses the front one gets the link.
    m_nFlags |= pFront && pBack ? GATE_HOUSE_INTERIOR : GATE_HOUSE_ENTRANCE;
    SetLinkedObject(pFront ? pFront : pBack);
    OnLinkedObjectChanged();
}

bool CGate::IsLocked() const
{
    // GATE_UNLOCKED cancels only the lock that comes with the passive flags; GATE_LOCKED wins over
    // it when both are set.
    return ((GetPassiveFlags() & PASSIVE_LOCKED) && !(m_nFlags & GATE_UNLOCKED)) || (m_nFlags & GATE_LOCKED);
}

bool CGate::AcceptsHitKind(uint32_t nBoxFlags, int nFlag, int* pOut) const
{
    if (pOut)
        *pOut = 0;
    if (!(nBoxFlags & GATE_BOX_LEAF)) {
        // The swept space blocks only while the leaf is in it or moving through it.
        if (!(nBoxFlags & GATE_BOX_SWEPT))
            return true;
        return (m_nFlags & (GATE_OPEN | GATE_OPENING | GATE_CLOSING)) != 0;
    }
    // An open leaf blocks nothing. This also holds while the gate waits to close, since GATE_OPEN
    // stays set until the closing starts.
    if (m_nFlags & GATE_OPEN)
        return false;
    if (nFlag == 0 || IsLocked())
        return true;
    // A closed door that may be opened: the walking map leaves its squares free and names the gate.
    if (pOut)
        *pOut = 1;
    return false;
}

void CGate::UpdateFootprintAndDoor(bool bSet)
{
    WriteFootprint(bSet, GetPosition(), GetDirection());
    // The door physics is synced only once the footprint is back, so in Rewrite it sees the new
    // flags and not the old ones.
    if (bSet)
        SyncGateDoor(*this);
}

void CGate::Rewrite(uint32_t nClear, uint32_t nSet)
{
    // The footprint is lifted under the old flags and written under the new ones, because
    // AcceptsHitKind answers from them; changing them first could leave squares of the old state
    // behind.
    UpdateFootprintAndDoor(false);
    // Setting comes after clearing, so a bit named in both ends up set, which SetLocked and
    // SetUnlocked rely on.
    m_nFlags = (m_nFlags & ~nClear) | nSet;
    UpdateFootprintAndDoor(true);
}

uint32_t CGate::GetMotionBoxKinds(bool bOpening, bool bClosing) const
{
    const CGameMeshParams* pMesh = GetFootprintParams();
    uint32_t nKinds = 0;
    for (int i = 0; pMesh && i < pMesh->boxes.GetSize(); ++i) {
        const uint32_t nBox = GetBoxKindBits(pMesh->boxes[i]);
        // Opening needs the swept space free, closing the place of the leaf itself.
        nKinds |= (bOpening ? nBox & GATE_BOX_SWEPT : 0) | (bClosing ? nBox & GATE_BOX_LEAF : 0);
    }
    return nKinds;
}

bool CGate::IsInBoxes(const CUnitBase& unit, const CSPoint3D& at, uint32_t nKinds) const
{
    int nDistance = 0, nTop = 0, nIndex = 0, nSide = 0;
    // The unit's radius serves as the range, so a unit whose centre is outside but whose body
    // reaches in counts too. Height is ignored and the measured values are dropped.
    return FindFootprintBoxAtPoint(at, *this, unit.GetRadius(), false, false, nDistance, nTop, nIndex, nSide, nKinds);
}

bool CGate::ClearGateArea(bool bOpening, bool bClosing, bool bPush)
{
    CWorld* pLevel = GetLevel();
    const uint32_t nKinds = GetMotionBoxKinds(bOpening, bClosing);
    // An empty mask has to end here: FindFootprintBoxAtPoint would take 0 as a request for the
    // solid boxes.
    if (!pLevel || !nKinds)
        return true;
    const SFootprintRect rect = GetFootprintRect(GetYaw(), GetFootprintParams()->unionBox, GetPosition(), *pLevel);
    const SCellRange range{rect.nLeft >> OBJECT_CELL_SHIFT, rect.nRight >> OBJECT_CELL_SHIFT,
                           rect.nTop >> OBJECT_CELL_SHIFT, rect.nBottom >> OBJECT_CELL_SHIFT};
    struct SQuery {
        const CGate* pGate;
        uint32_t nKinds;
        std::vector<CRef<CStoreable>> arrUnits;
    } query{this, nKinds, {}};
    VisitObjectsInCells(*pLevel, range, false, [](CStoreable* pObject, void* pContext) {
        auto& q = *static_cast<SQuery*>(pContext);
        if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE))
            return true;
        auto& unit = static_cast<CUnitBase&>(*pObject);
        if (CanBePushedAside(unit) && unit.GetChainMoveCtrl() && q.pGate->IsInBoxes(unit, unit.GetPosition(), q.nKinds)) {
            q.arrUnits.emplace_back();
            q.arrUnits.back().Share(pObject);
        }
        return true;
    }, &query);
    // The units are moved once the walk is over: a move changes the cell lists being walked.
    for (CRef<CStoreable>& unit : query.arrUnits)
        MoveOutOfBoxes(static_cast<CUnitBase&>(*unit), nKinds, bPush);
    // Tells whether the space was free before the units were moved. Even after a successful push
    // the answer is false, so a waiting gate starts its motion on a later turn.
    return query.arrUnits.empty();
}

void CGate::MoveOutOfBoxes(CUnitBase& unit, uint32_t nKinds, bool bPush) const
{
    CWorld* pLevel = unit.GetLevel();
    // Without a push only units that are not heroes are sent away: a player walks his hero himself, and
    // a unit in the middle of a jump or a flight lands where it lands.
    if (!pLevel || (!bPush && (IsClassIdOf(unit.GetClassId(), CLASS_ID_HERO) || IsInMovingAction(unit))))
        return;
    // Each unit leaves in the direction it already stands in from the gate, so it is not led
    // through the opening.
    const uint8_t nAway = GetDirectionToObject(*this, &unit);
    for (int nDistance = PUSH_STEP; nDistance <= PUSH_LIMIT; nDistance += PUSH_STEP) {
        CSPoint3D candidate;
        OffsetByDirection(candidate, unit.GetPosition(), nAway, nDistance);
        ClampPointToLevel(candidate, *pLevel);
        CSPoint3D place;
        // The search reaches 320 units around the candidate and may come back into the gate, so
        // the place found is tested against the same boxes. If no distance works, the unit stays
        // where it is.
        if (!FindFreePlaceNearUnit(unit, place, *pLevel, GATE_FREE_PLACE_SEARCH, candidate, 0) ||
            IsInBoxes(unit, place, nKinds))
            continue;
        if (bPush) {
            const uint8_t anDir[3] = {unit.GetYaw(), 0, 0};
            TeleportUnit(unit, pLevel, place, anDir, 0, 0, 0, 1);
            return;
        }
        CRef<CCommand> order(new CCommand(COMMAND_MOVE_TO));
        if (!order)
            return;
        order->SetPlace(place.x, place.y, place.z);
        unit.IssueCommand(order.Get(), 0, 1, 0);
        return;
    }
}

void CGate::Operate(bool bOpen, bool bImmediate, bool bAutoClose, bool bLongDelay)
{
    const int nFrames = GetStateFrameCount();
    // Switching at once sets the new state first and then pushes the units out of the boxes it
    // needs.
    if (bImmediate || nFrames < ANIMATED_STATE_FRAMES) {
        if (!bOpen) {
            Rewrite(GATE_MOTION_BITS, 0);
            ClearGateArea(false, true, true);
            if (nFrames >= ANIMATED_STATE_FRAMES)
                SetStaticFrame(GetStateFrame(0));
            m_nAutoClose = 0;
            return;
        }
        // Counted only on the change from not open, so opening an open gate again adds nothing.
        if (!(m_nFlags & GATE_OPEN))
            ++GetPassiveActivity().nDoorsOpened;
        Rewrite(GATE_MOTION_BITS, GATE_OPEN);
        ClearGateArea(true, false, true);
        if (nFrames >= ANIMATED_STATE_FRAMES)
            SetStaticFrame(GetStateFrame(2));
    } else if (!bOpen) {
        // A gate that is closed, closing or only waiting to do so has nothing to start, except
        // that one still marked open goes on below.
        if (!(m_nFlags & (GATE_OPEN | GATE_OPENING | GATE_WAIT_OPEN)))
            return;
        SetAnimState(GetStateFrame(2), GetStateFrame(1), 0);
        // The pass frame is an offset from the start of the animation: with state frame 2 at 20
        // and state frame 4 at 26 it is 6. A gate without that state frame gets -1.
        m_nPassFrame = static_cast<int16_t>(nFrames >= 5 ? GetStateFrame(4) - GetStateFrame(2) : -1);
        // Only a gate that is already passable has to wait for units; one caught before that point
        // turns straight to closing. While waiting it keeps GATE_OPEN, so the leaf does not block
        // yet.
        if ((m_nFlags & GATE_OPEN) && !ClearGateArea(false, true, false)) {
            Rewrite(GATE_OPENING | GATE_WAIT_OPEN | GATE_CLOSING, GATE_WAIT_CLOSE);
        } else {
            Rewrite(GATE_OPEN | GATE_OPENING | GATE_WAIT_OPEN | GATE_WAIT_CLOSE, GATE_CLOSING);
            PlaySoundSlot(1, false);
        }
        m_nAutoClose = 0;
        return;
    } else if (!(m_nFlags & (GATE_OPEN | GATE_OPENING | GATE_WAIT_OPEN))) {
        SetAnimState(GetStateFrame(0), GetStateFrame(2), 0);
        m_nPassFrame = static_cast<int16_t>(nFrames >= 4 ? GetStateFrame(3) - GetStateFrame(0) : -1);
        ++GetPassiveActivity().nDoorsOpened;
        if (ClearGateArea(true, false, false)) {
            Rewrite(GATE_WAIT_OPEN | GATE_CLOSING | GATE_WAIT_CLOSE, GATE_OPENING);
            PlaySoundSlot(0, false);
        } else {
            Rewrite(GATE_OPENING | GATE_CLOSING | GATE_WAIT_CLOSE, GATE_WAIT_OPEN);
        }
    }
    const int nDelay = static_cast<int32_t>(GetParamsWord(bLongDelay ? GATE_WORD_AUTO_CLOSE_LONG : GATE_WORD_AUTO_CLOSE));
    // The delay is counted down once per UpdateTurn, and 0 means the gate does not close by
    // itself.
    m_nAutoClose = static_cast<int16_t>(bAutoClose && nDelay > 0 ? nDelay : 0);
}

bool CGate::TryOpen()
{
    if ((m_nFlags & GATE_OPEN) && !(m_nFlags & (GATE_CLOSING | GATE_WAIT_CLOSE)))
        return true;
    if (IsLocked())
        return false;
    // A leaf already moving shut is not turned around, yet the answer is still true: it means the
    // gate is not locked, not that it is open.
    if (!(m_nFlags & (GATE_CLOSING | GATE_WAIT_CLOSE)) || (m_nFlags & GATE_WAIT_CLOSE))
        Operate(true, false, true, true);
    return true;
}

bool CGate::OpenFor(CStoreable* pUser)
{
    // Access is asked first, so a script may run and the player be remembered even if the lock
    // then keeps the gate shut.
    return CheckAccess(pUser) && TryOpen();
}

int CGate::RequestPassage()
{
    if ((m_nFlags & GATE_OPEN) && !(m_nFlags & (GATE_CLOSING | GATE_WAIT_CLOSE)))
        return 0;
    // 1 tells that the gate is not locked but not yet standing open; 0 is returned both for an
    // open gate and for a locked one.
    return TryOpen() ? 1 : 0;
}

void CGate::SetLocked(bool bOn)
{
    // The lock changes how a closed leaf answers the walking map, so the footprint has to be
    // written again even though the leaf does not move.
    Rewrite(GATE_LOCKED, bOn ? GATE_LOCKED : 0);
}

void CGate::SetUnlocked(bool bOn)
{
    Rewrite(GATE_UNLOCKED, bOn ? GATE_UNLOCKED : 0);
}

void CGate::FinishOpening()
{
    Rewrite(GATE_OPENING, GATE_OPEN);
    // Pushes out units that came into the swept space after the motion had started.
    ClearGateArea(true, false, true);
}

void CGate::FinishClosing()
{
    Rewrite(GATE_CLOSING, 0);
    ClearGateArea(false, true, true);
}

int CGate::UpdateTurn()
{
    CStoreable::UpdateTurn();
    if ((m_nFlags & PASSIVE_STATE_NEEDS_UPDATE) && UpdatePassiveState() == 0)
        return 0;
    const int nStep = GetAnimFrame();
    if (m_nFlags & GATE_OPENING) {
        // At the pass frame the gate becomes passable while the leaf is still moving. That turn
        // takes no animation step; the next one finds GATE_OPEN set and goes on.
        if (m_nPassFrame >= 0 && m_nPassFrame == nStep && !(m_nFlags & GATE_OPEN))
            Rewrite(0, GATE_OPEN);
        else if (nStep >= GetAnimFrames())
            FinishOpening();
        else
            StepAnimFrame();
        return 1;
    }
    if (m_nFlags & GATE_WAIT_OPEN) {
        if (ClearGateArea(true, false, false)) {
            Rewrite(GATE_WAIT_OPEN, GATE_OPENING);
            // While units are in the way the leaf moves only a little, up to the pass frame or a
            // quarter of the animation: frame 10 of 40.
            PlaySoundSlot(0, false);
        } else if (nStep < (m_nPassFrame >= 0 ? m_nPassFrame : GetAnimFrames() / 4)) {
            StepAnimFrame();
        }
        return 1;
    }
    if (!(m_nFlags & (GATE_CLOSING | GATE_WAIT_CLOSE))) {
        // Reached only with no motion or wait under way, so the delay starts to run when the gate
        // is fully open.
        if (m_nAutoClose >= 1 && (m_nFlags & GATE_OPEN) && --m_nAutoClose == 0)
            Operate(false, false, false, false);
        return 1;
    }
    if (!(m_nFlags & GATE_WAIT_CLOSE)) {
        if (StepAnimFrame() == 0)
            FinishClosing();
        return 1;
    }
    // Up to the pass frame the leaf may move without asking, since the gate still counts as open.
    // After that the space has to be clear before GATE_OPEN is dropped and the leaf blocks.
    if (m_nPassFrame >= 0 && nStep < std::min<int>(m_nPassFrame, GetAnimFrames()) && (m_nFlags & GATE_OPEN)) {
        StepAnimFrame();
    } else if (ClearGateArea(false, true, false)) {
        Rewrite(GATE_WAIT_CLOSE | GATE_OPEN, GATE_CLOSING);
        PlaySoundSlot(1, false);
    } else if (nStep < (m_nPassFrame >= 0 ? m_nPassFrame : GetAnimFrames() / 2)) {
        StepAnimFrame();
    }
    return 1;
}

int CGate::OnCellDeactivated()
{
    // A motion under way is finished at once, with its last frame and the push that belongs to it.
    // Gates that are still waiting are left as they are.
    if ((m_nFlags & GATE_OPENING) && !(m_nFlags & GATE_WAIT_OPEN)) {
        SetAnimFrame(GetAnimFrames());
        FinishOpening();
    } else if ((m_nFlags & GATE_CLOSING) && !(m_nFlags & GATE_WAIT_CLOSE)) {
        SetAnimFrame(GetAnimFrames());
        FinishClosing();
    }
    return CPassive::OnCellDeactivated();
}

bool CGate::CheckAccess(CStoreable* pUser)
{
    const bool bFirstTime = !(m_nFlags & GATE_USED);
    // The last argument tells whether this player still has to be let in; a refusal returns before
    // anything is recorded.
    if (!AskForAccess({m_nGuardScript, SCRIPT_EVENT_GATE_ACCESS, RULES_GATE_ACCESS}, pUser, bFirstTime,
                      !IsPlayerAllowed(pUser)))
        return false;
    m_nFlags |= GATE_USED;
    const int nPlayer = GetPlayerIndexOfHero(pUser);
    // Only a hero's player is remembered. Another user that is let in marks the gate as used but
    // leaves the mask alone.
    if (nPlayer >= 0)
        m_nPlayerMask |= 1u << (nPlayer & 31);
    return true;
}

bool CGate::IsPlayerAllowed(const CStoreable* pUser) const
{
    const int nPlayer = GetPlayerIndexOfHero(pUser);
    // An index below 0 is never allowed, so a user without one is put through the full question
    // each time.
    return nPlayer >= 0 && (m_nPlayerMask & (1u << (nPlayer & 31)));
}
