/*
 * Runs a trap through its states, which live as bits in m_nFlags. Activate arms it, OnTouched
 * swaps the armed bit for the triggered one, and UpdateTurn then calls UpdateTriggered until the
 * closing frames, the hold count and the opening frames are done and the bit is cleared. A
 * single-use trap leaves the level inside OnTouched instead. Tint, mode, power and hold turns are
 * read through GetBlockWord, which hides whether the trap has its own block. FindTrapNear stands
 * apart and searches the cells around a point.
 */
#include "gamecore/Gameplay/Trap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/Missile.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Session/ParamFile.h"

namespace {

constexpr int TRAP_MODE_SINGLE_USE = 1;
// 14 + 32 = 46. OnTouched passes the missile a bare pointer to word 14, so the missile's words
// must end with the trap's and not beyond.
static_assert(TRAP_WORD_MISSILE_BLOCK + MISSILE_BLOCK_WORDS == TRAP_BLOCK_WORDS, "the missile block ends the trap's");
constexpr uint32_t TRAP_MODE_MASK = 0xf;
// Mode word bit handed to the caught unit: it is marked as held while the trap holds it.
constexpr int32_t TRAP_MODE_HOLDS = 0x10;
// The search for a trap near a point: the smallest reach, and how near a cell's edge a point must lie
// for the neighbouring cell to be searched too.
constexpr int TRAP_SEARCH_MIN_REACH = 67;
constexpr int TRAP_SEARCH_EDGE = 64;

// These words hold params ids, which are stored by name and not by number. Store and Load both ask
// here, so they agree on the form of each word.
bool IsParamsIdWord(int nWord)
{
    return nWord == TRAP_WORD_MISSILE || nWord == TRAP_WORD_PICK_UP_EFFECT;
}

} // namespace

REGISTER_STOREABLE_CLASS(CTrap, CLASS_ID_TRAP);

unsigned CTrap::GetClassId() const
{
    return CLASS_ID_TRAP;
}

void CTrap::Store(CSArchive& archive)
{
    CPassive::Store(archive);
    archive.WriteI32(m_arrBlock.empty() ? 0 : 1);
    for (int i = 0; i < static_cast<int>(m_arrBlock.size()); ++i) {
        if (IsParamsIdWord(i))
            WriteUpdateIdAsName(static_cast<uint32_t>(m_arrBlock[i]), archive);
        else
            archive.WriteI32(m_arrBlock[i]);
    }
    archive.WriteI32(m_nItemCount);
    m_strItemName.Write(archive);
    archive.WriteObjectRef(m_pOwner.Get());
    archive.WriteI32(m_nPowerBonus);
    archive.WriteU16(static_cast<uint16_t>(m_nHoldBonus));
    archive.WriteObjectRef(m_pVictim.Get());
    archive.WriteU16(static_cast<uint16_t>(m_nHoldTurns));
    archive.WriteU16(static_cast<uint16_t>(m_nLifetime));
}

void CTrap::Load(CSArchive& archive)
{
    CPassive::Load(archive);
    int32_t bBlock = 0;
    archive.ReadI32(bBlock);
    // The flag only says whether there is a block; its size is fixed, so any nonzero flag gives 46
    // words. They start at zero, and the loop leaves the rest so once the archive has failed.
    m_arrBlock.assign(bBlock ? TRAP_BLOCK_WORDS : 0, 0);
    for (int i = 0; i < static_cast<int>(m_arrBlock.size()) && archive.IsOk(); ++i) {
        if (IsParamsIdWord(i)) {
            uint32_t nId = 0;
            ReadUpdateIdByName(archive, nId);
            m_arrBlock[i] = static_cast<int32_t>(nId);
        } else {
            archive.ReadI32(m_arrBlock[i]);
        }
    }
    archive.ReadI32(m_nItemCount);
    m_strItemName.Read(archive);
    m_pOwner.Release();
    m_pVictim.Release();
    LoadElement(archive, m_pOwner);
    archive.ReadI32(m_nPowerBonus);
    uint16_t nWord = 0;
    archive.ReadU16(nWord);
    m_nHoldBonus = static_cast<int16_t>(nWord);
    LoadElement(archive, m_pVictim);
    archive.ReadU16(nWord);
    m_nHoldTurns = static_cast<int16_t>(nWord);
    archive.ReadU16(nWord);
    m_nLifetime = static_cast<int16_t>(nWord);
}

void CTrap::BindParams(uint32_t nParamsId)
{
    CPassive::BindParams(nParamsId);
    // Frame 1 is the resting pose of an unarmed trap. With fewer than two frames the pose stays as
    // CPassive left it.
    if (GetFrameCount() >= 2)
        SetStaticFrame(GetFrame(1));
}

bool CTrap::IsListedWhenDrawn() const
{
    return true;
}

int32_t CTrap::GetBlockWord(int nWord) const
{
    // Checked before either source is read: word -1 would otherwise fetch params word 29, just
    // outside the default block.
    if (nWord < 0 || nWord >= TRAP_BLOCK_WORDS)
        return 0;
    if (m_arrBlock.empty())
        return static_cast<int32_t>(GetParamsWord(TRAP_PARAMS_WORD_BLOCK + nWord));
    return m_arrBlock[static_cast<size_t>(nWord)];
}

void CTrap::SetFromItem(const uint8_t* pBlock, int32_t nCount, const CSStringW& strName)
{
    // The caller must supply 46 * 4 = 184 readable bytes. They are copied as bytes, so the source
    // needs no alignment. With null, m_arrBlock is left as it is.
    if (pBlock) {
        m_arrBlock.assign(TRAP_BLOCK_WORDS, 0);
        std::memcpy(m_arrBlock.data(), pBlock, m_arrBlock.size() * sizeof(int32_t));
    }
    m_nItemCount = nCount;
    m_strItemName = strName;
    // Comes after the copy because GetTint takes its colour from the block.
    ApplyTint();
}

bool CTrap::GetTint(uint32_t& nArgb) const
{
    nArgb = static_cast<uint32_t>(GetBlockWord(TRAP_WORD_TINT));
    return true;
}

void CTrap::SpawnPickUpEffect()
{
    const auto nEffect = static_cast<uint32_t>(GetBlockWord(TRAP_WORD_PICK_UP_EFFECT));
    ShowEffectAt(nEffect, GetLevel(), GetPosition(), GetYaw(), GetShownCountdown() != 0, IsDrawnLately());
}

void CTrap::Activate(CStoreable* pOwner, int nPowerBonus, int nHoldBonus)
{
    m_pOwner.Share(pOwner);
    m_nFlags |= TRAP_ARMED;
    m_nPowerBonus = nPowerBonus;
    m_nHoldBonus = static_cast<int16_t>(nHoldBonus);
    // Same limit as in BindParams: only a trap that took the resting pose has to change to the
    // armed one, frame 0.
    if (GetFrameCount() > 1)
        SetStaticFrame(GetFrame(0));
    PlaySoundSlot(0, false);
}

CUnitBase* CTrap::FindObjectsInRadius()
{
    return (m_nFlags & TRAP_ARMED) ? CPassive::FindObjectsInRadius() : nullptr;
}

int CTrap::OnTouched(CUnitBase* pUnit)
{
    // The class test must stay ahead of the cast to CUnit that GetRider needs. A touch that does
    // not count returns 1, as does a trap that stays; 0 is returned only after the trap has left
    // the level.
    if (!(m_nFlags & TRAP_ARMED) || !IsClassIdOf(pUnit->GetClassId(), CLASS_ID_UNIT) ||
        !pUnit->HasFlag(OBJECT_FLAG_ALIVE) || pUnit == m_pOwner.Get() || static_cast<CUnit*>(pUnit)->GetRider())
        return 1;
    ++GetPassiveActivity().nTrapsSprung;
    // Only the low four bits choose the kind: a mode word of 0x11 gives 1, single use, although
    // the hold bit 0x10 is set too.
    const bool bSingleUse = (static_cast<uint32_t>(GetBlockWord(TRAP_WORD_MODE)) & TRAP_MODE_MASK) == TRAP_MODE_SINGLE_USE;
    const uint32_t nMissile = static_cast<uint32_t>(GetBlockWord(TRAP_WORD_MISSILE));
    if (nMissile) {
        CRef<CMissile> missile;
        missile.Attach(new CMissile());
        if (missile) {
            if (GetShownCountdown())
                missile->SetShownCountdown(GetShownCountdown());
            // The straight-up bit is cleared first and set again only for a single-use trap, so
            // the trap decides it whatever the new missile starts with.
            missile->SetFlags((missile->GetFlags() & ~MISSILE_STATE_STRAIGHT_UP) | MISSILE_STATE_FROM_TRAP |
                              (bSingleUse ? MISSILE_STATE_STRAIGHT_UP : 0));
            const uint8_t anDir[3] = {GetYaw(), 0, 0};
            // A trap of its own block hands the missile its rules values and the words after them as the
            // missile's block; with the default block the missile's params speak.
            const int32_t* pOverride = m_arrBlock.empty() ? nullptr : m_arrBlock.data() + TRAP_WORD_MISSILE_BLOCK;
            missile->LaunchFromObject(pOverride, nMissile, GetLevel(),
                                      m_pOwner.Get(), GetBlockWord(TRAP_WORD_POWER) + m_nPowerBonus, pUnit,
                                      pUnit->GetPosition(), GetPosition(), anDir);
        }
    }
    if (bSingleUse) {
        // Leaves before the hold code, so a single-use trap never takes a victim.
        RemoveFromLevel(1);
        return 0;
    }
    m_nFlags = (m_nFlags & ~TRAP_ARMED) | TRAP_TRIGGERED;
    // Word 9 plus the bonus, for example 5 + 2 = 7. The unit and the trap both get the low 16
    // bits, so they start from the same count.
    const int nHold = GetBlockWord(TRAP_WORD_HOLD) + m_nHoldBonus;
    // The unit was alive at the top, so this matters when something since then, such as the
    // missile launch, has killed it. The zero count then lets the trap open as soon as its closing
    // frames end.
    if (pUnit->HasFlag(OBJECT_FLAG_ALIVE)) {
        static_cast<CUnit*>(pUnit)->HoldInTrap((GetBlockWord(TRAP_WORD_MODE) & TRAP_MODE_HOLDS) != 0,
                                               static_cast<int16_t>(nHold), GetPosition());
        m_pVictim.Share(pUnit);
        m_nHoldTurns = static_cast<int16_t>(nHold & 0xffff);
    } else {
        m_pVictim.Release();
        m_nHoldTurns = 0;
    }
    if (GetFrameCount() > 2) {
        m_nFlags |= TRAP_CLOSING;
        SetAnimState(GetFrame(0), GetFrame(2), 0);
    }
    PlaySoundSlot(1, false);
    return 1;
}

void CTrap::UpdateTriggered()
{
    if ((m_nFlags & TRAP_CLOSING) && StepAnimFrame() == 0)
        m_nFlags &= ~TRAP_CLOSING;
    // The count runs on below zero while frames still play. The test further down is for more than
    // 0, so -3 means the hold is over just as 0 does.
    --m_nHoldTurns;
    CStoreable* pVictim = m_pVictim.Get();
    // A victim that died, left the cells or changed level ends the hold early.
    if (pVictim && (!pVictim->HasFlag(OBJECT_FLAG_ALIVE) || !pVictim->HasFlag(OBJECT_FLAG_LINKED) ||
                    pVictim->GetLevel() != GetLevel())) {
        m_pVictim.Release();
        m_nHoldTurns = 0;
    }
    if (m_nHoldTurns > 0 || (m_nFlags & TRAP_CLOSING))
        return;
    // The first pass after the hold starts the opening frames and plays the sound; later passes
    // only step the frames. Without a third frame the trap is done at once.
    if (!(m_nFlags & TRAP_OPENING)) {
        if (GetFrameCount() < 3) {
            m_nFlags &= ~TRAP_TRIGGERED;
        } else {
            m_nFlags |= TRAP_OPENING;
            SetAnimState(GetFrame(2), GetFrame(1), 0);
        }
        PlaySoundSlot(2, false);
    } else if (StepAnimFrame() == 0) {
        m_nFlags &= ~(TRAP_TRIGGERED | TRAP_OPENING);
    }
    // The victim is kept until the opening is finished, so GetVictim still names it during those
    // frames.
    if (!(m_nFlags & TRAP_TRIGGERED))
        m_pVictim.Release();
}

int CTrap::UpdateTurn()
{
    // The lifetime does not run while the trap is triggered. A lifetime of 1 ends on this turn,
    // and 0 never reaches the decrement.
    if (m_nFlags & TRAP_TRIGGERED) {
        UpdateTriggered();
        if (!(m_nFlags & TRAP_TRIGGERED) && (m_nFlags & TRAP_REMOVE_AFTER_USE)) {
            SpawnDeathFollower();
            RemoveFromLevel(1);
            return 0;
        }
    } else if (m_nLifetime > 0 && --m_nLifetime == 0) {
        SpawnDeathFollower();
        RemoveFromLevel(1);
        return 0;
    }
    // A dead owner is let go, but a hero stays the owner, so OnTouched still spares him should he
    // live again.
    if (m_pOwner && !m_pOwner->HasFlag(OBJECT_FLAG_ALIVE) && !IsClassIdOf(m_pOwner->GetClassId(), CLASS_ID_HERO))
        m_pOwner.Release();
    return CPassive::UpdateTurn();
}

namespace {

// The point's cell on one axis, widened to the neighbour whose edge lies within the margin.
void CellsNear(int nCoordinate, int nCells, int& nFirst, int& nLast)
{
    const int c = nCoordinate >> OBJECT_CELL_SHIFT;
    const int nCellSize = 1 << OBJECT_CELL_SHIFT;
    // The cell size is a power of two, so the mask gives the offset inside the cell. Offsets 0 to
    // 64 add the lower neighbour and the last 65 the upper one, both clamped to the level.
    const int nInCell = nCoordinate & (nCellSize - 1);
    nFirst = nLast = c;
    if (nInCell <= TRAP_SEARCH_EDGE)
        nFirst = std::max(c - 1, 0);
    else if (nInCell >= nCellSize - 1 - TRAP_SEARCH_EDGE)
        nLast = std::min(c + 1, nCells - 1);
}

} // namespace

CTrap* FindTrapNear(CWorld& level, const CSPoint3D& point)
{
    struct SQuery {
        CSPoint3D point;
        CTrap* pFound;
    } query{point, nullptr};
    SCellRange range;
    CellsNear(point.x, GetCellColumns(level), range.nFirstX, range.nLastX);
    CellsNear(point.y, GetCellRows(level), range.nFirstY, range.nLastY);
    // The visitor returns true to go on and false once a trap is found, so the result is the first
    // hit and not the nearest. A touch radius of 20 is raised to 67, while 100 stays 100.
    VisitObjectsInCells(level, range, false, [](CStoreable* pObject, void* pContext) {
        auto& q = *static_cast<SQuery*>(pContext);
        if (!IsClassIdOf(pObject->GetClassId(), CLASS_ID_TRAP))
            return true;
        auto* pTrap = static_cast<CTrap*>(pObject);
        const CSPoint3D& at = pTrap->GetPosition();
        if (ApproxLength2D(std::abs(at.x - q.point.x), std::abs(at.y - q.point.y)) <=
            std::max(pTrap->GetTouchRadius(), TRAP_SEARCH_MIN_REACH))
            q.pFound = pTrap;
        return q.pFound == nullptr;
    }, &query);
    return query.pFound;
}
