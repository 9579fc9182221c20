/*
 * Keeps a world object's place in its level in step with what is derived from it: the cell it is
 * linked into, the parts standing for it in further cells, the occupied squares, the map sign and
 * the house link. SetPosition is the centre: it lifts the old marks, stores the new placement,
 * links again and reports the change through OnMoved. PlaceInLevel sets the level and then goes
 * through it, and RemoveFromLevel takes the object out again. Hit points run beside this: OnHit,
 * ApplyDamage and Kill lower them and can end in Die, which spawns the follower and leaves the
 * level.
 */
#include "gamecore/Gameplay/Storeable.h"

#include <algorithm>
#include <vector>

#include "enginecore/StdLib/Archive.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Footprint.h"
#include "gamecore/Gameplay/GroundFit.h"
#include "gamecore/Gameplay/House.h"
#include "gamecore/Gameplay/Movement/UnitPhysicsCharacters.h"
#include "gamecore/Gameplay/ObjectFactory.h"
#include "gamecore/Gameplay/ObjectIdText.h"
#include "gamecore/Gameplay/PointArchive.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Virtual.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Gameplay/World/WorldSearch.h"
#include "gamecore/Graph/GameMeshParams.h"
#include "gamecore/Session/LiveObjectSet.h"
#include "gamecore/Session/ParamFile.h"
#include "gamecore/Session/Session.h"

REGISTER_STOREABLE_CLASS(CStoreable, CLASS_ID_STOREABLE);

namespace {

// Reads an object reference into an uncounted pointer. The reference that a read which created the
// object hands over has no holder here, so it stays with the object (it is not released under it).
template <class T> T* ReadUncountedRef(CSArchive& archive, uint32_t nClassId)
{
    CSObject* pObject = nullptr;
    archive.ReadObjectRef(pObject, nClassId);
    return static_cast<T*>(pObject);
}

bool SamePosition(const CSPoint3D& a, const CSPoint3D& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// How scripts count a world object they hold.
const SLiveObjectCounting STOREABLE_COUNTING = {
    [](void* pObject) { static_cast<CStoreable*>(pObject)->AddRef(); },
    [](void* pObject) { static_cast<CStoreable*>(pObject)->Release(); },
};

} // namespace

// A world object can be named by scripts while it exists.
CStoreable::CStoreable()
{
    GetLiveObjects().Add(this, ELiveObjectKind::WorldObject, &STOREABLE_COUNTING);
}

CStoreable::~CStoreable()
{
    // The entry goes first, so that a script's word no longer leads to an object whose parts and
    // properties are being deleted.
    GetLiveObjects().Remove(this);
    delete m_pParts;
    delete m_pProperties;
}

unsigned CStoreable::GetClassId() const
{
    return CLASS_ID_STOREABLE;
}

// Load reads the same fields in the same order and widths, so a change here needs the same change
// there. Parts and properties are each preceded by a 0 or 1, because their containers exist only
// once something has asked for them.
void CStoreable::Store(CSArchive& archive)
{
    CGeneric::Store(archive);
    archive.WriteObjectRef(m_pOwner);
    archive.WriteObjectRef(m_pLevel);
    archive.WriteI32(m_pParts ? 1 : 0);
    if (m_pParts)
        m_pParts->Store(archive);
    archive.WriteI32(m_ptPosition.x);
    archive.WriteI32(m_ptPosition.y);
    archive.WriteI32(m_ptPosition.z);
    for (uint8_t nDir : m_anDir)
        archive.WriteU8(nDir);
    archive.WriteU16(static_cast<uint16_t>(m_nHeightOffset));
    archive.WriteI32(m_nObjectNumber);
    archive.WriteI32(m_nHitPoints);
    archive.WriteU16(static_cast<uint16_t>(m_nMapSignId));
    archive.WriteU8(m_nShownCountdown);
    archive.WriteU16(static_cast<uint16_t>(m_nGroupIndex));
    archive.WriteObjectRef(m_pLinkedObject.Get());
    archive.WriteI32(m_pProperties ? 1 : 0);
    if (m_pProperties)
        m_pProperties->Store(archive);
}

void CStoreable::Load(CSArchive& archive)
{
    CGeneric::Load(archive);
    m_pOwner = ReadUncountedRef<CStoreable>(archive, CLASS_ID_STOREABLE);
    m_pLevel = ReadUncountedRef<CWorld>(archive, CLASS_ID_WORLD);
    int32_t bHasParts = 0;
    archive.ReadI32(bHasParts);
    if (bHasParts)
        GetOrCreateParts().Load(archive);
    ReadPoint3D(archive, m_ptPosition);
    for (uint8_t& nDir : m_anDir)
        archive.ReadU8(nDir);
    uint16_t nWord = 0;
    archive.ReadU16(nWord);
    // The signed 16-bit fields travel as unsigned words, and the cast brings the sign back: a map
    // sign id of -1 is stored as 65535 and read as -1 again, which still means no sign.
    m_nHeightOffset = static_cast<int16_t>(nWord);
    archive.ReadI32(m_nObjectNumber);
    archive.ReadI32(m_nHitPoints);
    archive.ReadU16(nWord);
    m_nMapSignId = static_cast<int16_t>(nWord);
    archive.ReadU8(m_nShownCountdown);
    archive.ReadU16(nWord);
    m_nGroupIndex = static_cast<int16_t>(nWord);
    m_pLinkedObject.Release();
    LoadElement(archive, m_pLinkedObject);
    int32_t bHasProperties = 0;
    archive.ReadI32(bHasProperties);
    if (bHasProperties)
        GetOrCreateProperties().Load(archive);
}

CArray<CRef<CStoreable>>& CStoreable::GetOrCreateParts()
{
    if (!m_pParts)
        m_pParts = new CArray<CRef<CStoreable>>();
    return *m_pParts;
}

CStoreablePropertyMap& CStoreable::GetOrCreateProperties()
{
    if (!m_pProperties) {
        m_pProperties = new CStoreablePropertyMap(4);
        m_pProperties->InitHashTable(3);
    }
    return *m_pProperties;
}

void CStoreable::BindParams(uint32_t nParamsId)
{
    // The params have to be bound first, since the maximum hit points are read from a params word.
    // Binding therefore also fills the hit points up to the new maximum.
    CGeneric::BindParams(nParamsId);
    SetHitPoints(GetMaxHitPoints());
    m_nFlags |= OBJECT_FLAG_ALIVE;
}

int CStoreable::UpdateTurn()
{
    // While this countdown runs, IsDrawnLately holds even if the entity was not rendered.
    if (m_nShownCountdown > 0)
        --m_nShownCountdown;
    return 1;
}

int CStoreable::UpdateVisual()
{
    if (IsDrawnLately())
        m_entity.StepParticleEffect();
    return 1;
}

int CStoreable::OnEntityRendered(int)
{
    m_nDrawnTurn = GetSession().m_nGameTurn;
    m_bDrawn = true;
    return 1;
}

bool CStoreable::IsDrawnLately() const
{
    // With a game rate of 20, an object rendered in turn 100 counts as drawn lately up to turn
    // 119. m_bDrawn keeps an object that was never rendered from passing on the initial value of
    // m_nDrawnTurn.
    return m_nShownCountdown > 0 || (m_bDrawn && GetSession().m_nGameTurn - m_nDrawnTurn < GetSession().m_nGameRate);
}

void CStoreable::ReleaseEntity(int)
{
    m_pLinkedObject.Release();
    OnLinkedObjectChanged();
}

void CStoreable::RefreshLook(int a, int b)
{
    CGeneric::RefreshLook(a, b);
    m_nFlags |= OBJECT_FLAG_POSITION_CHANGED | OBJECT_FLAG_DIRECTION_CHANGED;
    UpdateEntityTransform();
    UpdateEntityRotation();
    OnLinkedObjectChanged();
}

void CStoreable::OnLevelShift(CWorld*, CWorld*, int, int)
{
    m_nFlags |= OBJECT_FLAG_POSITION_CHANGED | OBJECT_FLAG_DIRECTION_CHANGED;
    UpdateEntityTransform();
    UpdateEntityRotation();
}

void CStoreable::OnLevelRemoved(CWorld* pLevel)
{
    // The linked object can stand in another level than this one does, so the link is tested
    // against the removed level separately from the object's own level.
    if (m_pLinkedObject && m_pLinkedObject->GetLevel() == pLevel) {
        m_pLinkedObject.Release();
        OnLinkedObjectChanged();
    }
    if (pLevel == m_pLevel) {
        ReleaseEntity(1);
        UnlinkVirtualParts(1);
    }
}

void CStoreable::ChangeParams(uint32_t nParamsId)
{
    // In the editor kind the name is the object-id text: the params name inside it follows the change.
    if (GetSession().m_nGameKind == GAME_KIND_STILL && !m_strName.IsEmpty()) {
        // The old params are fetched before the base call below switches to the new ones, as the
        // replacement needs both names.
        const CUpdateInfo* pOld = GetParams();
        const CUpdateInfo* pNew = GetUpdateInfo(nParamsId);
        if (pOld && pNew)
            m_strName = m_strName.ReplaceNoCase(pOld->GetName(), pNew->GetName());
    }
    CGeneric::ChangeParams(nParamsId);
}

void CStoreable::ApplyObjectId(const SUnitCreateParams& record)
{
    BindParams(record.m_nParamsId);
}

void CStoreable::SetHitPointsPercent(int nPercent)
{
    // From 100 percent on, the hit points stay as they are, so after BindParams the object keeps
    // its full value. Below that the product is formed in 64 bits and rounded down: 33 percent of
    // 250 gives 8250 / 100 = 82.
    if (nPercent > 99)
        return;
    SetHitPoints(static_cast<int>(static_cast<int64_t>(GetMaxHitPoints()) * nPercent / 100));
}

int CStoreable::DumpToText(CSStringA& strOut)
{
    if ((m_nEditFlags & EDIT_FLAG_NO_TEXT) || m_strName.IsEmpty())
        return 0;
    SStoreableLine line;
    line.m_strName = m_strName;
    const int nMax = GetMaxHitPoints();
    // An object without a maximum or with the indestructible one is written as 100 percent, which
    // also keeps the division from meeting zero. Otherwise the share is rounded down, so 299 of
    // 300 points become 99.
    line.m_nHitPointsPercent = nMax < 1 || nMax == INDESTRUCTIBLE_HIT_POINTS
                                   ? 100
                                   : static_cast<int32_t>(static_cast<int64_t>(m_nHitPoints) * 100 / nMax);
    line.m_nGroupIndex = m_nGroupIndex;
    line.m_nX = m_ptPosition.x;
    line.m_nY = m_ptPosition.y;
    line.m_nZ = m_ptPosition.z;
    line.m_nHeightOffset = m_nHeightOffset;
    line.m_nYaw = m_anDir[0];
    line.m_nPitch = m_anDir[1];
    line.m_nRoll = m_anDir[2];
    line.m_nScale = m_entity.GetScale();
    line.m_nVariant = m_entity.GetVariant() == 255 ? -1 : m_entity.GetVariant();
    line.m_nUnitLevel = 0;
    FormatStoreableLine(line, strOut);
    return 1;
}

void CStoreable::PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int, int, int nFlag)
{
    if (nFlag)
        m_nFlags |= OBJECT_FLAG_PLACED_BY_LOADER;
    // The level must be set before SetPosition, which links the object into the cells of m_pLevel.
    m_pLevel = pLevel;
    SetPosition(position, anDir);
    // OnMoved returns before its map sign step for objects that are no units, so the sign is
    // placed here for them too. Map squares are 256 units wide: x 600 lies in square 2.
    UpdateMapSignPosition(m_ptPosition.x >> 8, m_ptPosition.y >> 8);
}

int32_t CStoreable::GetParamsFlags2() const
{
    // The params word that would name the kind holds the units' movement flags and the traps' power in
    // this game's data, so objects show no sign of their own unless a kind owns one.
    return -1;
}

void CStoreable::UpdateMapSignPosition(int nSquareX, int nSquareY)
{
    if (!m_pLevel)
        return;
    // An id of 0 or more means that the level already has a sign for this object, which is only
    // moved. Otherwise one is added, provided the kind is not negative, and its id is kept for
    // later moves and for RemoveMapSign.
    if (m_nMapSignId >= 0) {
        m_pLevel->UpdateMapSign(m_nMapSignId, nSquareX, nSquareY);
        return;
    }
    const int32_t nKind = GetParamsFlags2();
    if (nKind >= 0)
        m_nMapSignId = static_cast<int16_t>(m_pLevel->AddMapSign(nSquareX, nSquareY, nKind, -1, 1, -1));
}

void CStoreable::RemoveMapSign()
{
    if (m_nMapSignId >= 0 && m_pLevel)
        m_pLevel->RemoveMapSign(m_nMapSignId);
    m_nMapSignId = -1;
}

// With bFull 0 the object only gives up its map sign and its cells, while its entity and its alive
// flag stay. A full removal releases the entity and clears the flag before the cells are left.
void CStoreable::RemoveFromLevel(int bFull)
{
    RemoveMapSign();
    if (bFull) {
        ReleaseEntity(0);
        m_nFlags &= ~OBJECT_FLAG_ALIVE;
    }
    if (m_nFlags & OBJECT_FLAG_LINKED)
        UnlinkFromCells();
}

void CStoreable::Die(CStoreable*, CStoreable*, int)
{
    m_nFlags &= ~OBJECT_FLAG_ALIVE;
    // The follower has to come before the removal: SpawnDeathFollower does nothing once
    // RemoveFromLevel has cleared the linked flag.
    SpawnDeathFollower();
    RemoveFromLevel(1);
}

void CStoreable::SpawnDeathFollower()
{
    if (!(m_nFlags & OBJECT_FLAG_LINKED))
        return;
    const uint32_t nFollower = GetParamsWord(PARAMS_WORD_DEATH_FOLLOWER);
    // A follower becomes a real object if the countdown still runs or if it is a missile, whether
    // or not somebody saw the death. Any other follower is only presented as an effect, and only
    // where the dying object was drawn lately; otherwise nothing appears.
    if (nFollower && (m_nShownCountdown > 0 || IsMissileParamsId(nFollower)))
        SpawnFollower(nFollower, *this);
    else if (nFollower && IsDrawnLately())
        PresentEffectAt(nFollower, GetLevel(), m_ptPosition, GetYaw());
}

bool CStoreable::IsVirtualPart() const
{
    return false;
}

void CStoreable::SetHeightOffset(int nOffset)
{
    m_nHeightOffset = static_cast<int16_t>(nOffset);
    m_ptPosition.z += nOffset;
    m_nFlags |= OBJECT_FLAG_POSITION_CHANGED;
    UpdateEntityTransform();
}

void CStoreable::AddHeightOffset(int nOffset)
{
    m_nHeightOffset = static_cast<int16_t>(m_nHeightOffset + nOffset);
    m_ptPosition.z += nOffset;
    m_nFlags |= OBJECT_FLAG_POSITION_CHANGED;
    UpdateEntityTransform();
}

int CStoreable::GetHeightOffset() const
{
    return m_nHeightOffset;
}

bool CStoreable::LinkIntoCell()
{
    return m_pLevel && m_pLevel->InsertObject(this);
}

void CStoreable::SetPosition(const CSPoint3D& position, const uint8_t (&anDir)[3])
{
    const CSPoint3D oldPosition = m_ptPosition;
    CRef<CStoreable> hold;
    // The extra reference keeps this object alive until the end of the call, whatever references
    // the unlinking below gives up.
    hold.Share(this);
    const bool bWasLinked = (m_nFlags & OBJECT_FLAG_LINKED) != 0;
    // A parked object (linked, its level's cells not loaded) stays parked and keeps its mark: it is
    // placed at its new position when the level is loaded in full.
    const bool bParked = bWasLinked && !(m_pLevel && m_pLevel->AreCellsLoaded());
    bool bFootprintLifted = false;
    bool bChanged = false;

    // The old cell, parts and squares are worked out from the stored position and direction, so
    // they must be cleared before either is overwritten. With cells of 1024 units, a move from x
    // 1000 to 1030 goes from column 0 to 1 and unlinks the object. A move from 1000 to 1010 stays
    // in column 0, and only an object with a footprint has its parts and squares lifted.
    if (bWasLinked && !bParked) {
        if ((position.x >> OBJECT_CELL_SHIFT) != GetCellX() || (position.y >> OBJECT_CELL_SHIFT) != GetCellY()) {
            m_pLevel->RemoveObject(this, GetCellX(), GetCellY());
            UnlinkVirtualParts(0);
            m_nFlags &= ~OBJECT_FLAG_LINKED;
            MarkOccupancy(0);
        } else if (HasFootprint()) {
            UnlinkVirtualParts(0);
            MarkOccupancy(0);
            bFootprintLifted = true;
        }
    }
    // An object that was not linked goes through this and the direction step even with equal
    // values, so a first placement always marks both as changed and reaches OnMoved.
    if (!bWasLinked || !SamePosition(m_ptPosition, position)) {
        m_ptPosition = position;
        m_nFlags |= OBJECT_FLAG_POSITION_CHANGED;
        UpdateEntityTransform();
        bChanged = true;
    }
    if (!bWasLinked || m_anDir[0] != anDir[0] || m_anDir[1] != anDir[1] || m_anDir[2] != anDir[2]) {
        m_anDir[0] = anDir[0];
        m_anDir[1] = anDir[1];
        m_anDir[2] = anDir[2];
        m_nFlags |= OBJECT_FLAG_DIRECTION_CHANGED;
        UpdateEntityRotation();
        bChanged = true;
    }
    // This is reached by an object that was never linked and by one that has just left its old
    // cell. If linking fails, the new position stays stored, but the flag remains clear and
    // neither parts nor occupied squares are made.
    if (!(m_nFlags & OBJECT_FLAG_LINKED)) {
        if (LinkIntoCell()) {
            BuildVirtualParts();
            m_nFlags |= OBJECT_FLAG_LINKED;
            MarkOccupancy(1);
        }
    } else if (bFootprintLifted) {
        BuildVirtualParts();
        MarkOccupancy(1);
    }
    if (bChanged)
        OnMoved(bWasLinked ? oldPosition : CSPoint3D{0, 0, 0}, m_ptPosition);
}

uint32_t CStoreable::GetTerrainFitFlags() const
{
    // Only the low 12 bits are fit flags: a word of 0x5123 gives 0x123.
    return GetParamsWord(PARAMS_WORD_PLACEMENT_FLAGS) & 0xFFF;
}

void CStoreable::FitToGround(int nMode)
{
    FitToGroundWith(GetTerrainFitFlags(), GetHeightOffset(), nMode);
}

void CStoreable::FitToGroundWith(uint32_t nFitFlags, int nHeightOffset, int nMode)
{
    if (!m_pLevel)
        return;
    // The fit works on copies, and of the fitted position only the height is taken over. Because x
    // and y stay, the object remains in the cell it is linked into.
    CSPoint3D position = m_ptPosition;
    uint8_t anDir[3] = {m_anDir[0], m_anDir[1], m_anDir[2]};
    int32_t anCorners[4];
    FitFootprintToTerrain(*m_pLevel, GetFootprintParams(), nFitFlags, position, anDir, nHeightOffset, nMode != 0,
                          anCorners);
    m_ptPosition.z = position.z;
    m_nFlags |= OBJECT_FLAG_POSITION_CHANGED;
    UpdateEntityTransform();
    const uint8_t nOldYaw = m_anDir[0];
    for (int i = 0; i < 3; ++i)
        m_anDir[i] = anDir[i];
    // The hook runs after the new direction is stored and receives the old yaw, so an override can
    // compare the two. A change of pitch or roll alone does not call it.
    if (nOldYaw != m_anDir[0])
        OnDirectionChanged(nOldYaw);
    m_nFlags |= OBJECT_FLAG_DIRECTION_CHANGED;
    UpdateEntityRotation();
}

void CStoreable::OnMoved(const CSPoint3D& oldPosition, const CSPoint3D& newPosition)
{
    // The house link follows the object one 32-unit square at a time.
    if ((oldPosition.x >> 5) != (newPosition.x >> 5) || (oldPosition.y >> 5) != (newPosition.y >> 5))
        UpdateLinkedObject();
    if (!IsClassIdOf(GetClassId(), CLASS_ID_UNIT_BASE))
        return;
    SyncUnitPhysicsCharacter(static_cast<const CUnitBase&>(*this));
    if ((oldPosition.x >> 8) != (newPosition.x >> 8) || (oldPosition.y >> 8) != (newPosition.y >> 8))
        UpdateMapSignPosition(newPosition.x >> 8, newPosition.y >> 8);
}

void CStoreable::UpdateLinkedObject()
{
    // A footprint part stands for its owner, which keeps the link (and a part never holds one, so no
    // house and its parts hold each other).
    if (IsVirtualPart())
        return;
    CHouse* pHouse = nullptr;
    const bool bLevelData = m_pLevel && m_pLevel->AreCellsLoaded();
    if (bLevelData) {
        pHouse = FindHouseAtPoint(*m_pLevel, m_ptPosition, nullptr);
        // The link goes to the root house, so walking from one part of a building to another with
        // the same root is no change and does not count as entering again.
        if (pHouse)
            pHouse = pHouse->GetRootHouse();
    }
    // Without loaded cells no house can be searched for, so this shortcut is not taken: the link
    // is dropped and OnLinkedObjectChanged runs even if there was no link.
    if (bLevelData && pHouse == m_pLinkedObject.Get())
        return;
    m_pLinkedObject.Share(pHouse);
    OnLinkedObjectChanged();
    if (pHouse && IsClassIdOf(GetClassId(), CLASS_ID_UNIT_BASE))
        ++GetHouseActivity().nUnitsEntered;
}

void CStoreable::ClearLinkedObject()
{
    m_pLinkedObject.Release();
}

void CStoreable::OnLinkedObjectChanged()
{
    ApplyFlag20(m_pLinkedObject ? 1 : 0);
}

bool CStoreable::IsHiddenByLevelState() const
{
    return (GetParamsWord(PARAMS_WORD_LOOK_FLAGS) & LOOK_FLAG_HIDE_IN_DARK) && GetSession().m_nEasedStateValue > 0 &&
           m_pLevel && m_pLevel->GetLevelType() == 0;
}

bool CStoreable::IsShown() const
{
    return !HasFlag(OBJECT_FLAG_HIDDEN) && !IsHiddenByLevelState();
}

// With a house given, only an object linked to a house of the same root passes. Without one, an
// object outside passes, and one inside is refused only while its root house has every gate
// closed. bKeep lets an object with the hidden flag pass, but not one hidden by the level's state.
bool CStoreable::IsShownIn(const CHouse* pHouse, bool bKeep) const
{
    const CHouse* pOwn = GetHouse();
    if (pHouse) {
        if (!pOwn || pOwn->GetRootHouse() != pHouse->GetRootHouse())
            return false;
    } else if (pOwn && pOwn->GetRootHouse()->AreAllGatesClosed()) {
        return false;
    }
    if (IsHiddenByLevelState())
        return false;
    return bKeep || !HasFlag(OBJECT_FLAG_HIDDEN);
}

CHouse* CStoreable::GetHouse() const
{
    CStoreable* pLinked = m_pLinkedObject.Get();
    // The link is typed as a plain world object, and Load restores whatever was stored, so the
    // class id is tested before the downcast.
    return pLinked && IsClassIdOf(pLinked->GetClassId(), CLASS_ID_HOUSE) ? static_cast<CHouse*>(pLinked) : nullptr;
}

void CStoreable::OnDirectionChanged(uint8_t) {}

void CStoreable::UnlinkFromCells()
{
    if (!(m_nFlags & OBJECT_FLAG_LINKED))
        return;
    CRef<CStoreable> hold;
    hold.Share(this);
    // A level whose cells are not loaded keeps its objects as parked ones, which are taken out by
    // another call. In that case there are no occupied squares to clear either, hence the same
    // test again below.
    const bool bCellsLoaded = m_pLevel && m_pLevel->AreCellsLoaded();
    if (bCellsLoaded)
        m_pLevel->RemoveObject(this, GetCellX(), GetCellY());
    else if (m_pLevel)
        m_pLevel->RemoveParkedObject(this);
    UnlinkVirtualParts(1);
    m_nFlags &= ~OBJECT_FLAG_LINKED;
    if (bCellsLoaded)
        MarkOccupancy(0);
}

bool CStoreable::InsertAtCellFront() const
{
    return true;
}

bool CStoreable::AcceptsHitKind(uint32_t nBoxFlags, int, int* pOut) const
{
    // No box at this level covers its squares partly, so WriteFootprint ignores those that are not
    // solid unless a kind answers differently.
    if (pOut)
        *pOut = 0;
    return !(nBoxFlags & FOOTPRINT_BOX_NOT_SOLID);
}

bool CStoreable::HasFootprint() const
{
    return false;
}

void CStoreable::UnlinkVirtualParts(int bFree)
{
    if (!m_pParts)
        return;
    // The parts leave their cells while the array still holds them; emptying it first would lose
    // the only list by which they can be found here.
    for (CRef<CStoreable>& part : *m_pParts) {
        if (part)
            part->UnlinkFromCells();
    }
    m_pParts->SetSize(0, -1, bFree != 0);
}

// Gives an object whose footprint reaches beyond its own cell a part in each further cell that one
// of its boxes meets. A footprint from x 900 to 1100 covers columns 0 and 1; if the object stands
// in column 0, column 1 gets a part. The position and direction must already be the new ones, and
// earlier parts must have been unlinked, since this only adds.
void CStoreable::BuildVirtualParts()
{
    const CGameMeshParams* pParams = GetFootprintParams();
    if (!HasFootprint() || !pParams || !m_pLevel || !m_pLevel->AreCellsLoaded())
        return;
    const SFootprintRect rect = GetFootprintRect(m_anDir[0], pParams->unionBox, m_ptPosition, *m_pLevel);
    const int nLeft = rect.nLeft >> OBJECT_CELL_SHIFT, nRight = rect.nRight >> OBJECT_CELL_SHIFT;
    const int nTop = rect.nTop >> OBJECT_CELL_SHIFT, nBottom = rect.nBottom >> OBJECT_CELL_SHIFT;
    if (nLeft == nRight && nTop == nBottom)
        return;
    const uint8_t anNoTurn[3] = {0, 0, 0};
    for (int d = nTop; d <= nBottom; ++d) {
        for (int c = nLeft; c <= nRight; ++c) {
            if (c == GetCellX() && d == GetCellY())
                continue;
            const SFootprintRect cell = {c << OBJECT_CELL_SHIFT, d << OBJECT_CELL_SHIFT,
                                         (c << OBJECT_CELL_SHIFT) + 1023, (d << OBJECT_CELL_SHIFT) + 1023};
            bool bMeets = false;
            // The union box can cover a cell that none of the single boxes touches, as with an
            // L-shaped building, and such a cell gets no part.
            for (const SMeshParamsBox& box : pParams->boxes)
                bMeets = bMeets || BoxIntersectsRect(cell, box, m_ptPosition, m_anDir[0]);
            if (!bMeets)
                continue;
            CStoreable* pPart = InsertAtCellFront() ? static_cast<CStoreable*>(new CVirtual) : new CVirtualTail;
            // Level and owner are set before SetPosition, which already links the part into a cell
            // of that level.
            pPart->m_pLevel = m_pLevel;
            pPart->m_pOwner = this;
            for (int i = 0; i < VISIT_MARK_LEVELS; ++i)
                pPart->m_anVisitMarks[i] = m_anVisitMarks[i];
            pPart->SetPosition({c << OBJECT_CELL_SHIFT, d << OBJECT_CELL_SHIFT, m_ptPosition.z}, anNoTurn);
            CArray<CRef<CStoreable>>& parts = GetOrCreateParts();
            parts.Add(CRef<CStoreable>());
            parts[parts.GetSize() - 1].Share(pPart);
            // The array has taken its own share just above, so the reference from the creation is
            // given up here and the array's share keeps the part alive.
            pPart->Release();
        }
    }
}

// Nothing records which squares were marked. Clearing repeats the computation with the current
// position and direction, so it has to happen before they change; otherwise the old squares would
// stay occupied.
void CStoreable::MarkOccupancy(int bOn)
{
    if (HasFootprint())
        WriteFootprint(bOn != 0, m_ptPosition, m_anDir);
}

const CGameMeshParams* CStoreable::GetFootprintParams() const
{
    return m_entity.GetMeshParams();
}

bool CStoreable::IsFootprintSuppressed() const
{
    return GetSession().m_nGameKind == GAME_KIND_STILL && (m_nEditFlags & EDIT_FLAG_NO_TEXT);
}

int CStoreable::WriteFootprint(bool bSet, const CSPoint3D& position, const uint8_t (&anDir)[3])
{
    if (IsFootprintSuppressed())
        return 0;
    const CGameMeshParams* pParams = GetFootprintParams();
    if (!pParams || !m_pLevel || !m_pLevel->HasOccupancyMap())
        return 0;
    const SFootprintRect rect = GetFootprintRect(anDir[0], pParams->unionBox, position, *m_pLevel);
    // A box that is not solid in the present state was neither set nor is it cleared; one that still
    // covers its squares partly (a closed door that a walker may open) registers the object for them
    // instead, so that routes pass it and walkers ask it to open.
    struct SBox {
        SPlacedBox placed;
        bool bSolid;
    };
    std::vector<SBox> arrBoxes;
    arrBoxes.reserve(static_cast<size_t>(pParams->boxes.GetSize()));
    for (const SMeshParamsBox& box : pParams->boxes) {
        int nPartly = 0;
        const bool bSolid = AcceptsHitKind(GetBoxKindBits(box), 1, &nPartly);
        // The boxes are placed once here, before the loops, because each square is tested against
        // the whole list.
        if (bSolid || nPartly)
            arrBoxes.push_back({PlaceBox(box, position, anDir[0]), bSolid});
    }
    // The rect is walked in squares of 32 units, both ends included: x from 40 to 100 gives
    // columns 1 to 3, that is 32 to 127.
    for (int d = rect.nTop >> 5; d <= rect.nBottom >> 5; ++d) {
        for (int c = rect.nLeft >> 5; c <= rect.nRight >> 5; ++c) {
            const SFootprintRect square = {c * 32, d * 32, c * 32 + 31, d * 32 + 31};
            bool bSolidHit = false, bPartly = false;
            for (const SBox& box : arrBoxes) {
                if (!PlacedBoxIntersectsRect(square, box.placed))
                    continue;
                if (box.bSolid) {
                    // One solid box decides the square, so the search ends here. A partly covering
                    // box must go on looking, since a later solid one takes precedence.
                    bSolidHit = true;
                    break;
                }
                bPartly = true;
            }
            if (bSolidHit)
                m_pLevel->SetSquareOccupied(c, d, bSet);
            else if (bPartly)
                m_pLevel->SetSquareObject(bSet, c, d, this);
        }
    }
    return 1;
}

// This and UpdateEntityRotation do nothing at this level. The methods above call them after
// setting the matching changed flag, so a kind with something to move can rely on the flag being
// set.
void CStoreable::UpdateEntityTransform() {}

void CStoreable::UpdateEntityRotation() {}

bool CStoreable::NeedsObjectNumber() const
{
    return false;
}

// The answer is no at this level whatever OBJECT_FLAG_ALIVE says, so IsHittable is false too until
// a kind gives its own answer.
bool CStoreable::IsAlive(CStoreable*, int) const
{
    return false;
}

bool CStoreable::ContainsPoint(const CSPoint3D& point, bool bCheckHeight) const
{
    // Both ends count as inside: an object at z 100 with a mesh height of 40 contains points from
    // 100 to 140.
    if (bCheckHeight && (point.z < m_ptPosition.z || point.z > m_ptPosition.z + GetMeshHeight()))
        return false;
    const CGameMeshParams* pParams = GetFootprintParams();
    if (!pParams)
        return false;
    for (const SMeshParamsBox& box : pParams->boxes) {
        if (IsPointInBox(point.x, point.y, m_ptPosition, box, m_anDir[0]))
            return true;
    }
    return false;
}

bool CStoreable::IsDestructible() const
{
    return GetMaxHitPoints() != INDESTRUCTIBLE_HIT_POINTS;
}

bool CStoreable::IsHittable() const
{
    return IsDestructible() && IsAlive(nullptr, 0);
}

int CStoreable::GetHitPoints() const
{
    return m_nHitPoints;
}

int CStoreable::GetMaxHitPoints() const
{
    return static_cast<int>(GetParamsWord(PARAMS_WORD_MAX_HIT_POINTS));
}

void CStoreable::TakeDamage(int nAmount)
{
    SetHitPoints(nAmount >= GetHitPoints() ? 0 : GetHitPoints() - nAmount);
}

int CStoreable::SetHitPoints(int nHitPoints)
{
    const int nMax = GetMaxHitPoints();
    m_nHitPoints = nHitPoints < 0 ? 0 : (nHitPoints > nMax ? nMax : nHitPoints);
    return nHitPoints < 0 ? 0 : nMax;
}

void CStoreable::Heal(int nAmount)
{
    // The sum is formed in 64 bits so that a large amount cannot overflow before it is limited: 90
    // points healed by 20 with a maximum of 100 give 100. A negative amount lowers the points down
    // to 0 at most and does not call Die.
    const int64_t nSum = static_cast<int64_t>(GetHitPoints()) + nAmount;
    const int nMax = GetMaxHitPoints();
    m_nHitPoints = static_cast<int>(nSum < 0 ? 0 : (nSum > nMax ? nMax : nSum));
}

void CStoreable::AddDamage(int, CStoreable*) {}

// Returns 1 only if this hit brought the object to its death. The extra damage is handed to
// AddDamage before the hit points are tested, so it is also reported for a hit that kills.
int CStoreable::OnHit(CStoreable* pMissile, CStoreable* pAttacker, int, int nDamage, int nExtra, int nKind, int)
{
    if (!IsDestructible())
        return 0;
    TakeDamage(nDamage);
    if (nExtra > 0)
        AddDamage(nExtra, pAttacker);
    if (GetHitPoints() > 0)
        return 0;
    Die(pMissile, pAttacker, nKind);
    return 1;
}

int CStoreable::ApplyDamage(int nDamage, CStoreable* pAttacker)
{
    TakeDamage(nDamage);
    if (GetHitPoints() > 0)
        return 0;
    Die(nullptr, pAttacker, 1);
    return 1;
}

void CStoreable::LinkAfterLoad() {}

int CStoreable::GetMeshHeight() const
{
    const CGameMeshParams* pParams = m_entity.GetMeshParams();
    return pParams ? pParams->unionBox.top : 0;
}

bool CStoreable::GetEntityPlacement(CSPoint3D& out) const
{
    out = m_ptPosition;
    return true;
}

void CStoreable::GetEffectPosition(CSPoint3D& out) const
{
    out = m_ptPosition;
    const int nHeight = GetMeshHeight();
    const CGameMeshParams* pParams = m_entity.GetMeshParams();
    int32_t point[3] = {};
    if (pParams && GetSlotPosition(*pParams, LOCATOR_HIT, m_anDir[0], point)) {
        out.x += point[0];
        out.y += point[1];
        // A hit locator within 3 units of the top or above it is replaced by half the height. With
        // a height of 40, a locator at 38 gives 20, while one at 37 is kept.
        out.z += point[2] > nHeight - 3 ? nHeight / 2 : point[2];
    } else {
        out.z += nHeight / 2;
    }
    if (m_pLevel) {
        // The point is kept inside the level: a width of 4 map squares allows x from 0 to 1023.
        // The inner max keeps the upper limit from falling below 0 for an empty level, which
        // std::clamp does not permit.
        out.x = std::clamp(out.x, 0, std::max(0, m_pLevel->GetWidth() * 256 - 1));
        out.y = std::clamp(out.y, 0, std::max(0, m_pLevel->GetHeight() * 256 - 1));
    }
}

void CStoreable::Kill()
{
    // The hit points reach 0 before Die runs, as they do on the other ways to it.
    TakeDamage(GetHitPoints());
    Die(nullptr, nullptr, 0);
}

void CStoreable::TakePeriodicDamage()
{
    if (!(m_nFlags & OBJECT_FLAG_ALIVE))
        return;
    // A sixtieth of the maximum is lost per call, but at least 1 point: a maximum of 600 loses 10,
    // so a full object lasts 60 calls, while a maximum of 30 would round to 0 and loses 1 instead.
    const int nStep = GetMaxHitPoints() / 60;
    TakeDamage(nStep > 1 ? nStep : 1);
    if (GetHitPoints() == 0 && (m_nFlags & OBJECT_FLAG_ALIVE))
        Kill();
}
