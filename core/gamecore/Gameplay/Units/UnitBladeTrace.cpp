// Blade traces of free swings: each turn the two segments of a held weapon's blade are placed for the
// animation frame, and the quad each segment swept since the last turn is tested against the objects
// around it. Every object is struck once per swing (m_arrHitObjects).
#include <algorithm>
#include <iterator>
#include <vector>

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/LinesOfSight.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "gamecore/Gameplay/Units/Equipment.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Gameplay/Units/WeaponReach.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/MeshParamsStore.h"

namespace {

// Slots of a weapon's mesh that bound its blade: 30 to 31 the first segment, 32 to 33 the second.
constexpr int BLADE_SLOT_FIRST = 30;
constexpr int BLADE_SEGMENTS = 2;
// The cells a swept quad may touch reach this far beyond its corners.
constexpr int32_t QUAD_CELL_MARGIN = 181;
// A passive object without combat takes blade hits when its params name a hit material (word 13, low
// five bits).
constexpr int PARAMS_WORD_HIT_MATERIAL = 13;
constexpr uint32_t HIT_MATERIAL_MASK = 0x1f;

SBladeTrace g_lastBladeTrace;
const SBladeTrace* g_pActiveBladeSweep = nullptr;

// Offset into m_aBladeSegments of the stored point nPoint (0, 1) of a hand's segment.
int SegmentOffset(int nHand, int nSegment, int nPoint)
{
    return ((nHand * BLADE_SEGMENTS + nSegment) * 2 + nPoint) * 3;
}

// Whether the frame lies in the window of the markers of one sign: from the first to the last of them;
// -1 when the swing has none of that sign.
int MarkerWindow(const std::vector<int16_t>& arrFrames, const std::vector<int8_t>& arrKinds, bool bNegative,
                 int nFrame)
{
    int nFirst = -1, nLast = -1;
    for (size_t i = 0; i < arrFrames.size() && i < arrKinds.size(); ++i) {
        if ((arrKinds[i] < 0) != bNegative)
            continue;
        if (nFirst < 0)
            nFirst = arrFrames[i];
        nLast = arrFrames[i];
    }
    if (nFirst < 0)
        return -1;
    return nFrame >= nFirst && (nFirst == nLast || nFrame <= nLast) ? 1 : 0;
}

// How big an object is for the sweep radius: a unit's body radius, else its footprint's.
int32_t ObjectSize(const CStoreable& object)
{
    if (IsClassIdOf(object.GetClassId(), CLASS_ID_UNIT_BASE))
        return static_cast<const CUnitBase&>(object).GetRadius();
    const CGameMeshParams* pFootprint = object.GetFootprintParams();
    return pFootprint ? pFootprint->radius : 0;
}

bool TakesBladeHits(const CStoreable& object)
{
    return object.IsHittable() || (IsClassIdOf(object.GetClassId(), CLASS_ID_PASSIVE) &&
                                   (object.GetParamsWord(PARAMS_WORD_HIT_MATERIAL) & HIT_MATERIAL_MASK) != 0);
}

struct SQuadSweep {
    CUnit* pUnit;
    int32_t nRadius;
    std::vector<CStoreable*> arrCandidates;
};

bool NoteQuadCandidate(CStoreable* pObject, void* pContext)
{
    auto& sweep = *static_cast<SQuadSweep*>(pContext);
    CUnit& unit = *sweep.pUnit;
    if (pObject == &unit || pObject == unit.GetMount() || !pObject->IsAlive(nullptr, 0) || !TakesBladeHits(*pObject))
        return true;
    if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE) &&
        (pObject->GetParamsWord(PARAMS_WORD_UNIT_FLAGS) & UNIT_PARAMS_MOUNT) &&
        static_cast<CUnitBase*>(pObject)->GetRider())
        return true;
    if (ApproxDistance2D(unit.GetPosition(), pObject->GetPosition()) > ObjectSize(*pObject) + sweep.nRadius)
        return true;
    sweep.arrCandidates.push_back(pObject);
    return true;
}

// The cells of the quad's bounding rectangle, widened, within the level's grid.
SCellRange QuadCells(const CWorld& level, const CSPoint3D (&aCorners)[4])
{
    int32_t nMinX = aCorners[0].x, nMaxX = aCorners[0].x, nMinY = aCorners[0].y, nMaxY = aCorners[0].y;
    for (const CSPoint3D& p : aCorners) {
        nMinX = std::min(nMinX, p.x), nMaxX = std::max(nMaxX, p.x);
        nMinY = std::min(nMinY, p.y), nMaxY = std::max(nMaxY, p.y);
    }
    SCellRange range;
    range.nFirstX = std::max(0, (nMinX - QUAD_CELL_MARGIN) >> OBJECT_CELL_SHIFT);
    range.nLastX = std::min(GetCellColumns(level) - 1, (nMaxX + QUAD_CELL_MARGIN) >> OBJECT_CELL_SHIFT);
    range.nFirstY = std::max(0, (nMinY - QUAD_CELL_MARGIN) >> OBJECT_CELL_SHIFT);
    range.nLastY = std::min(GetCellRows(level) - 1, (nMaxY + QUAD_CELL_MARGIN) >> OBJECT_CELL_SHIFT);
    return range;
}

} // namespace

const SBladeTrace& GetLastBladeTrace()
{
    return g_lastBladeTrace;
}

const SBladeTrace* GetActiveBladeSweep()
{
    return g_pActiveBladeSweep;
}

CActiveBladeSweep::CActiveBladeSweep(const SBladeTrace& trace)
{
    g_pActiveBladeSweep = &trace;
}

CActiveBladeSweep::~CActiveBladeSweep()
{
    g_pActiveBladeSweep = nullptr;
}

bool CUnit::IsBladeMode() const
{
    return m_nHoldTurns < 1 && (m_nUnitFlags & UNIT_FREE_ATTACK) && !GetMount() && m_nAttackType >= 1 &&
           m_nAttackType <= 7 && FindUnitWeaponHitTable(*this) != nullptr;
}

bool CUnit::TraceBladeHits(int nFrame)
{
    const int nRight = MarkerWindow(m_arrMarkerFrames, m_arrMarkerKinds, false, nFrame);
    const int nLeft = MarkerWindow(m_arrMarkerFrames, m_arrMarkerKinds, true, nFrame);
    const bool bRightOpen = nRight != 0;
    const bool bLeftOpen = nLeft < 0 ? bRightOpen : nLeft != 0;
    bool bStruck = false;
    for (int nHand = 0; nHand < 2; ++nHand) {
        CWeapon* pWeapon = GetWeaponByKey(nHand);
        if (!pWeapon || !(nHand == 0 ? bRightOpen : bLeftOpen))
            continue;
        for (int nSegment = 0; nSegment < BLADE_SEGMENTS && GetLevel(); ++nSegment)
            bStruck |= TraceBladeSegment(BLADE_SLOT_FIRST + 2 * nSegment, nFrame, *pWeapon, nHand);
    }
    return bStruck;
}

bool CUnit::TraceBladeSegment(int nSlot, int nFrame, CWeapon& weapon, int nHand)
{
    const CGameMeshParams* pWeaponMesh = weapon.GetEntityHolder().GetMeshParams();
    const CUnitWeaponHitSlotPosParams* pTable = FindUnitWeaponHitTable(*this);
    if (!pWeaponMesh || !pTable)
        return false;
    CSPoint3D aCurrent[2];
    for (int i = 0; i < 2; ++i) {
        int32_t anLocal[3] = {}, anPlaced[3] = {};
        if (!GetSlotPosition(*pWeaponMesh, nSlot + i, 0, anLocal) ||
            !FindWeaponHitSlotPos(*pTable, static_cast<uint8_t>(nHand), static_cast<uint8_t>(GetAnimIndex()),
                                  static_cast<int16_t>(GetAnimFrom() + nFrame), anLocal, anPlaced))
            return false;
        RotateByDirection(GetYaw(), anPlaced[0], anPlaced[1]);
        aCurrent[i] = {GetPosition().x + anPlaced[0], GetPosition().y + anPlaced[1], GetPosition().z + anPlaced[2]};
    }
    const int nSegment = (nSlot - BLADE_SLOT_FIRST) / 2;
    int32_t* pStored = &m_aBladeSegments[SegmentOffset(nHand, nSegment, 0)];
    const bool bKnown = pStored[0] != 0 || pStored[1] != 0;
    const CSPoint3D aPrevious[2] = {{pStored[0], pStored[1], pStored[2]}, {pStored[3], pStored[4], pStored[5]}};
    for (int i = 0; i < 2; ++i) {
        pStored[3 * i] = aCurrent[i].x;
        pStored[3 * i + 1] = aCurrent[i].y;
        pStored[3 * i + 2] = aCurrent[i].z;
    }
    return bKnown && TraceSweptQuad(nHand, weapon, aPrevious[0], aPrevious[1], aCurrent[0], aCurrent[1]);
}

bool CUnit::TraceSweptQuad(int nHand, CWeapon& weapon, const CSPoint3D& p1, const CSPoint3D& p2, const CSPoint3D& c1,
                           const CSPoint3D& c2)
{
    CWorld* pLevel = GetLevel();
    if (!pLevel)
        return false;
    const CSPoint3D aCorners[4] = {p1, p2, c1, c2};
    SQuadSweep sweep{this, 0, {}};
    for (const CSPoint3D& p : aCorners)
        sweep.nRadius = std::max(sweep.nRadius, ApproxDistance2D(GetPosition(), p));
    g_lastBladeTrace = {nHand, {p1, p2, c1, c2}};
    VisitObjectsInCells(*pLevel, QuadCells(*pLevel, aCorners), false, NoteQuadCandidate, &sweep);

    const CSPoint3D hit = {(c1.x + c2.x) / 2, (c1.y + c2.y) / 2, (c1.z + c2.z) / 2};
    bool bStruck = false;
    // A body falling from one of these blows is pushed along the blade's path.
    const CActiveBladeSweep active(g_lastBladeTrace);
    for (CStoreable* pObject : sweep.arrCandidates) {
        const bool bStruckBefore = std::any_of(m_arrHitObjects.begin(), m_arrHitObjects.end(),
                                               [pObject](const CRef<CStoreable>& held) { return held.Get() == pObject; });
        if (bStruckBefore || GetLevel() != pLevel || !IsBladeReachable(*pObject))
            continue;
        const bool bUnit = IsClassIdOf(pObject->GetClassId(), CLASS_ID_UNIT_BASE);
        const bool bMet = bUnit ? CircleTouchesTriangle(pObject->GetPosition(), ObjectSize(*pObject), p1, p2, c1) ||
                                      CircleTouchesTriangle(pObject->GetPosition(), ObjectSize(*pObject), c1, p2, c2)
                                : pObject->ContainsPoint(c1, true) || pObject->ContainsPoint(c2, true);
        if (!bMet)
            continue;
        CRef<CStoreable> held;
        held.Share(pObject);
        if (pObject->IsHittable())
            ResolveBlow(&weapon, pObject, hit);
        else
            weapon.ApplyBlow(pObject);
        if (pObject->IsAlive(nullptr, 0))
            m_arrHitObjects.push_back(held);
        bStruck = true;
    }
    return bStruck;
}

bool CUnit::IsBladeReachable(const CStoreable& object) const
{
    if (!IsWithinStrikeHeight(&object, this, ApproxDistance2D(GetPosition(), object.GetPosition())))
        return false;
    // The blade may not reach through a wall: the line from three quarters of the unit's height to the
    // same height above the object must be clear.
    const int32_t nRaise = GetMeshHeight() * 3 / 4;
    CSPoint3D from = GetPosition(), to = object.GetPosition(), stop;
    from.z += nRaise;
    to.z += nRaise;
    return IsSegmentClearOfObjects(*GetLevel(), from, to, stop, &object);
}
