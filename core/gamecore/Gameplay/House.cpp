/*
 * Joins neighbouring buildings into one house and finds out which gates lie inside it and which
 * lead out. LinkAfterLoad probes around the floor boxes, merges neighbours under a root and only
 * then sorts the gates, because the sorting asks the root for its parts. The root holds the lists
 * of parts and gates, and each merged part points back to the root. These counted references form
 * cycles, so they have to be dropped explicitly. When no viewer's house is given, the root's
 * entrance gates decide whether an interior is hidden.
 */
#include "gamecore/Gameplay/House.h"

#include <algorithm>
#include <vector>

#include "3dengineex/Entity/EntityModel.h"
#include "enginecore/StdLib/Archive.h"
#include "enginecore/StdLib/ClassRegistry.h"
#include "enginecore/StdLib/ElementStream.h"
#include "enginecore/StdLib/ReadNotes.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/DirectionGeometry.h"
#include "gamecore/Graph/GameMeshParams.h"

namespace {

// How far beyond a floor's side, and beside a gate, a probe looks for the building.
constexpr int PROBE_DISTANCE = 64;

void ClampIntoLevel(CSPoint3D& point, const CWorld& level)
{
    // A square is 256 units wide, so a level 100 squares wide allows x from 0 to 25599. A probe
    // beyond the edge is moved onto the last valid point.
    point.x = std::clamp(point.x, 0, level.GetWidth() * 256 - 1);
    point.y = std::clamp(point.y, 0, level.GetHeight() * 256 - 1);
}

template <class T> bool Contains(const CArray<CRef<T>>& arr, const T* pObject)
{
    return std::any_of(arr.begin(), arr.end(), [pObject](const CRef<T>& ref) { return ref.Get() == pObject; });
}

template <class T> void AppendUnique(CArray<CRef<T>>& arr, T* pObject)
{
    if (Contains(arr, pObject))
        return;
    CRef<T> ref;
    ref.Share(pObject);
    arr.Add(std::move(ref));
}

// Removes the entries that live in the level, keeping the others in order.
template <class T> void RemoveInLevel(CArray<CRef<T>>& arr, const CWorld* pLevel)
{
    // Runs backwards, so that a removal does not shift entries that are still to be looked at.
    for (int i = arr.GetSize() - 1; i >= 0; --i) {
        if (arr[i] && arr[i]->GetLevel() == pLevel)
            arr.RemoveAt(i);
    }
}

// Hands the gates of a building part to the root: linked, marked and listed once.
void MoveGates(CArray<CRef<CGate>>& arrFrom, CArray<CRef<CGate>>& arrTo, CHouse& root, uint32_t nMark)
{
    for (CRef<CGate>& gate : arrFrom) {
        gate->SetLinkedObject(&root);
        // The mark is added to the gate's other flags, which stay as they are.
        gate->SetFlags(gate->GetFlags() | nMark);
        AppendUnique(arrTo, gate.Get());
    }
    // Emptied only after the loop, so each gate is already held by the root's list when this one
    // lets go.
    arrFrom.RemoveAll();
}

} // namespace

REGISTER_STOREABLE_CLASS(CHouse, CLASS_ID_HOUSE);

namespace {

CReadNotes<CHouse>& ReadHouses()
{
    static CReadNotes<CHouse> s_houses;
    return s_houses;
}

} // namespace

void BeginNotingReadHouses()
{
    ReadHouses().Begin();
}

void EndNotingReadHouses(bool bUnlink)
{
    std::vector<CRef<CHouse>> arrHeld;
    // These are the houses that Load noted. Unlinking them breaks the references between root and
    // parts, which would otherwise keep each other alive.
    for (CHouse* pHouse : ReadHouses().End()) {
        if (bUnlink)
            arrHeld.emplace_back().Share(pHouse);
    }
    // Held while every link goes, so that none goes while the others are still unlinked.
    for (const CRef<CHouse>& pHouse : arrHeld)
        pHouse->ClearLinkedObject();
}

CHouse::~CHouse()
{
    // The notes keep plain pointers, so a house that goes while noted must be taken out, or End
    // would hand back a dead one.
    ReadHouses().Forget(this);
}

SHouseActivity& GetHouseActivity()
{
    static SHouseActivity s_activity;
    return s_activity;
}

unsigned CHouse::GetClassId() const
{
    return CLASS_ID_HOUSE;
}

void CHouse::Store(CSArchive& archive)
{
    // Load reads in this same order: base, root, parts, interior gates, entrance gates. A change
    // here needs the same change there.
    CPassive::Store(archive);
    archive.WriteObjectRef(m_pRoot.Get());
    m_arrParts.Store(archive);
    m_arrInteriorGates.Store(archive);
    m_arrEntranceGates.Store(archive);
}

void CHouse::Load(CSArchive& archive)
{
    // Noted before anything is read, so that a house whose reading breaks off is covered too.
    ReadHouses().Note(this);
    CPassive::Load(archive);
    m_pRoot.Release();
    LoadElement(archive, m_pRoot);
    m_arrParts.Load(archive);
    m_arrInteriorGates.Load(archive);
    m_arrEntranceGates.Load(archive);
}

void CHouse::DropLinks()
{
    // Only this house's side goes: other houses that list it and gates linked to it keep their
    // references.
    m_pRoot.Release();
    m_arrParts.RemoveAll();
    m_arrInteriorGates.RemoveAll();
    m_arrEntranceGates.RemoveAll();
}

void CHouse::ReleaseEntity(int nMode)
{
    CPassive::ReleaseEntity(nMode);
    DropLinks();
}

void CHouse::ClearLinkedObject()
{
    DropLinks();
}

void CHouse::OnLevelRemoved(CWorld* pLevel)
{
    CPassive::OnLevelRemoved(pLevel);
    // The house lets go of everything in the removed level, while links to objects of other levels
    // stay.
    if (m_pRoot && m_pRoot->GetLevel() == pLevel)
        m_pRoot.Release();
    RemoveInLevel(m_arrParts, pLevel);
    RemoveInLevel(m_arrInteriorGates, pLevel);
    RemoveInLevel(m_arrEntranceGates, pLevel);
}

void CHouse::PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                          int nFlag)
{
    // The base places the house first, because the marking reads its level, position and yaw.
    CPassive::PlaceInLevel(pLevel, position, anDir, a, b, nFlag);
    MarkHouseSquares();
}

void CHouse::MarkHouseSquares()
{
    CWorld* pLevel = GetLevel();
    const CGameMeshParams* pParams = GetFootprintParams();
    if (!pLevel || !pParams)
        return;
    const SFootprintRect bounds = GetFootprintRect(GetYaw(), pParams->unionBox, GetPosition(), *pLevel);
    // The shift by 8 turns world units into squares: a left edge of 300 gives square 1 and a right
    // edge of 800 gives square 3.
    for (int y = bounds.nTop >> 8; y <= bounds.nBottom >> 8; ++y) {
        for (int x = bounds.nLeft >> 8; x <= bounds.nRight >> 8; ++x) {
            const SFootprintRect square = {x * 256, y * 256, x * 256 + 255, y * 256 + 255};
            // The bounds enclose all boxes at once, so an L-shaped building also covers squares
            // that no box touches; each square is therefore tested against the single boxes.
            const bool bMeets = std::any_of(pParams->boxes.begin(), pParams->boxes.end(), [&](const SMeshParamsBox& box) {
                return BoxIntersectsRect(square, box, GetPosition(), GetYaw());
            });
            if (bMeets)
                pLevel->MarkHouseSquare(x, y);
        }
    }
}

void CHouse::LinkAfterLoad()
{
    LinkAdjacentParts();
    CollectGates();
}

void CHouse::LinkAdjacentParts()
{
    CWorld* pLevel = GetLevel();
    const CGameMeshParams* pParams = GetFootprintParams();
    if (!pLevel || !pParams)
        return;
    for (const SMeshParamsBox& box : pParams->boxes) {
        if (!(GetBoxKindBits(box) & FOOTPRINT_BOX_HOUSE_AREA))
            continue;
        // Three probes beyond each side, at the quarter points: x0 side, x1 side, y0 side, y1 side.
        int32_t anProbes[12][2];
        for (int k = 1; k <= 3; ++k) {
            // For y0 = 0 and y1 = 400 the probes lie at 100, 200 and 300. Three per side also find
            // a neighbour that touches only a piece of that side.
            const int32_t y = box.y0 + (box.y1 - box.y0) * k / 4;
            const int32_t x = box.x0 + (box.x1 - box.x0) * k / 4;
            anProbes[k - 1][0] = box.x0 - PROBE_DISTANCE, anProbes[k - 1][1] = y;
            anProbes[k + 2][0] = box.x1 + PROBE_DISTANCE, anProbes[k + 2][1] = y;
            anProbes[k + 5][0] = x, anProbes[k + 5][1] = box.y0 - PROBE_DISTANCE;
            anProbes[k + 8][0] = x, anProbes[k + 8][1] = box.y1 + PROBE_DISTANCE;
        }
        for (const auto& probe : anProbes) {
            int32_t x = probe[0], y = probe[1];
            // The probe is still in the mesh's own axes, so it is turned with the house before the
            // position is added.
            RotateBoxPoint(x, y, box, GetYaw());
            CSPoint3D point = {GetPosition().x + x, GetPosition().y + y, GetPosition().z};
            ClampIntoLevel(point, *pLevel);
            CHouse* pOther = FindHouseAtPoint(*pLevel, point, this);
            if (!pOther || pOther == this)
                continue;
            CHouse& otherRoot = *pOther->GetRootHouse();
            // MergeInto puts its first house under the second. A house that already has a root
            // brings the neighbour's root under it; when neither has one, this house becomes the
            // root.
            if (m_pRoot)
                MergeInto(otherRoot, *m_pRoot);
            else if (otherRoot.m_pRoot)
                MergeInto(*this, *otherRoot.m_pRoot);
            else
                MergeInto(otherRoot, *this);
        }
    }
}

void CHouse::MergeInto(CHouse& a, CHouse& root)
{
    // Several probes may hit the same neighbour, so a merge that is already done must change
    // nothing.
    if (&a == &root || Contains(root.m_arrParts, &a))
        return;
    // Holds a while its own lists move: root's list may hold its last other reference.
    CRef<CHouse> hold;
    hold.Share(&a);
    AppendUnique(root.m_arrParts, &a);
    a.m_pRoot.Share(&root);
    for (CRef<CHouse>& part : a.m_arrParts) {
        // Parts of a are pointed straight at the new root, which keeps the grouping one level
        // deep: if a had part b, both a and b end up in root's list.
        part->m_pRoot.Share(&root);
        AppendUnique(root.m_arrParts, part.Get());
    }
    a.m_arrParts.RemoveAll();
    MoveGates(a.m_arrInteriorGates, root.m_arrInteriorGates, root, GATE_HOUSE_INTERIOR);
    MoveGates(a.m_arrEntranceGates, root.m_arrEntranceGates, root, GATE_HOUSE_ENTRANCE);
}

void CHouse::CollectGates()
{
    CWorld* pLevel = GetLevel();
    const CGameMeshParams* pParams = GetFootprintParams();
    if (!pLevel || !pParams)
        return;
    const SFootprintRect bounds = GetFootprintRect(GetYaw(), pParams->unionBox, GetPosition(), *pLevel);
    SCellRange range;
    range.nFirstX = bounds.nLeft >> OBJECT_CELL_SHIFT;
    range.nLastX = bounds.nRight >> OBJECT_CELL_SHIFT;
    range.nFirstY = bounds.nTop >> OBJECT_CELL_SHIFT;
    range.nLastY = bounds.nBottom >> OBJECT_CELL_SHIFT;
    VisitObjectsInCells(*pLevel, range, false, [](CStoreable* pObject, void* pContext) {
        // The cells reach beyond the building, so gates of other houses may turn up here too;
        // ClassifyGate ignores those with neither side in this house.
        if (IsClassIdOf(pObject->GetClassId(), CLASS_ID_GATE))
            static_cast<CHouse*>(pContext)->ClassifyGate(*static_cast<CGate*>(pObject));
        return true;
    }, this);
}

void CHouse::ClassifyGate(CGate& gate)
{
    // Asked of the root, since after a merge only its list names the parts.
    CHouse& root = *GetRootHouse();
    CWorld* pLevel = gate.GetLevel();
    if (!pLevel)
        return;
    int nInside = 0;
    for (int nSide : {1, -1}) {
        const CHouse* pHouse = gate.FindHouseOnSide(nSide);
        if (pHouse && root.IsPartOf(pHouse))
            ++nInside;
    }
    // Both sides in the house make an inner door, one side makes an entrance, and with none the
    // gate is left alone.
    if (nInside == 2)
        root.AddGate(root.m_arrInteriorGates, gate, GATE_HOUSE_INTERIOR);
    else if (nInside == 1)
        root.AddGate(root.m_arrEntranceGates, gate, GATE_HOUSE_ENTRANCE);
}

void CHouse::AddGate(CArray<CRef<CGate>>& arrGates, CGate& gate, uint32_t nMark)
{
    // A gate can be met from several parts of one house; the second time it is already listed,
    // linked and marked.
    if (Contains(arrGates, &gate))
        return;
    AppendUnique(arrGates, &gate);
    gate.SetLinkedObject(this);
    gate.SetFlags(gate.GetFlags() | nMark);
}

bool CHouse::IsPartOf(const CHouse* pOther) const
{
    return pOther == this || Contains(m_arrParts, pOther);
}

bool CHouse::AreAllGatesClosed() const
{
    // A house without entrance gates counts as closed, because none_of is true for an empty list.
    // Call it on the root, as merged parts have handed their gates over.
    return std::none_of(m_arrEntranceGates.begin(), m_arrEntranceGates.end(),
                        [](const CRef<CGate>& gate) { return gate->HasFlag(GATE_MOTION_BITS); });
}

bool CHouse::IsShownIn(const CHouse* pViewer, bool bInterior) const
{
    // A null viewer passes. Any other must be this house or its root; a sibling part does not
    // count.
    if (pViewer && pViewer != this && pViewer != m_pRoot.Get())
        return false;
    const bool bHiddenByState = IsHiddenByLevelState();
    // An interior depends on the level state alone. The object's own hidden flag matters only for
    // the remaining case, when bInterior is false and the level state does not hide the house.
    if (bInterior || bHiddenByState)
        return bInterior && !bHiddenByState;
    return !HasFlag(OBJECT_FLAG_HIDDEN);
}

void CHouse::SetSubMeshShown(const char* szMesh, bool bShow)
{
    c_ENTITY* pEntity = m_entity.GetFinishedEntity();
    // The cast needs a model entity, and its meshes can be listed only once the object is loaded;
    // before that the call changes nothing.
    if (pEntity && pEntity->GetType() == ENTITY_MODEL && static_cast<c_ENTITY_MODEL*>(pEntity)->IsObjectLoaded())
        static_cast<c_ENTITY_MODEL*>(pEntity)->SetMeshListed(szMesh, bShow ? 1 : 0);
}

void CHouse::UpdateInteriorVisibility(const CHouse* pViewer)
{
    const bool bHide = pViewer ? (pViewer != this && pViewer != m_pRoot.Get()) : GetRootHouse()->AreAllGatesClosed();
    // Does nothing when the flag already matches, so the counter below counts only changes from
    // hidden to shown. Without an entity the flag stays too, and a later call can still make the
    // change.
    if (!m_entity.HasEntity() || bHide == HasFlag(HOUSE_INTERIOR_HIDDEN))
        return;
    m_nFlags = bHide ? m_nFlags | HOUSE_INTERIOR_HIDDEN : m_nFlags & ~HOUSE_INTERIOR_HIDDEN;
    SetSubMeshShown(HOUSE_MESH_INTERIOR, !bHide);
    if (!bHide)
        ++GetHouseActivity().nInteriorsShown;
}

void CHouse::ShowAllParts()
{
    if (HasFlag(HOUSE_INTERIOR_HIDDEN)) {
        m_nFlags &= ~HOUSE_INTERIOR_HIDDEN;
        SetSubMeshShown(HOUSE_MESH_INTERIOR, true);
    }
    // This flag is kept while there is no entity, whereas the interior flag above is cleared
    // either way. Neither step counts as an interior shown.
    if (HasFlag(HOUSE_EXTERIOR_HIDDEN) && m_entity.HasEntity()) {
        m_nFlags &= ~HOUSE_EXTERIOR_HIDDEN;
        SetSubMeshShown(HOUSE_MESH_EXTERIOR, true);
    }
}
