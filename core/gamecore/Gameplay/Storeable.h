#pragma once
// A world object placed in a level: every unit, passive object, missile, follower and footprint part
// is one. It adds the level, the position and three direction bytes, hit points, the object number of
// network games, the map sign, the linked object it stands in, named properties, footprint parts and
// the links through which its level keeps it in the object list of its 1024-unit cell.
//
// The position changes only through SetPosition, which moves the object between cell lists as it
// crosses cell boundaries. Hit points are clamped to 0..GetMaxHitPoints.
#include <cstdint>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Gameplay/Generic.h"

class CGameMeshParams;
class CHouse;
struct SUnitCreateParams;

// Edit flag: the object stays out of the object text and, in the editor kind, out of placement tests.
constexpr uint32_t EDIT_FLAG_NO_TEXT = 0x100;
// World units of one object cell, as a shift.
constexpr int OBJECT_CELL_SHIFT = 10;
// Visit marks per object: nesting levels of once-iterators.
constexpr int VISIT_MARK_LEVELS = 4;

using CStoreablePropertyMap = CMap<CSStringA, const char*, CSStringA, const char*>;

class CStoreable : public CGeneric {
public:
    CStoreable();

    // Stored form after CGeneric's: owner and level references, the parts array, position, direction,
    // height offset, object number, hit points, map sign, shown countdown, group index, linked object
    // and the property map. Cell links, visit marks, edit flags and the name are not stored.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // CGeneric::BindParams, then full hit points and alive.
    void BindParams(uint32_t nParamsId) override;
    // Counts the shown countdown down; 1.
    int UpdateTurn() override;
    // Out of the active area: the entity's particle effect goes on while the object is drawn lately; 1.
    int UpdateVisual() override;
    // The engine drew the object's entity: it counts as drawn for a second of game ticks. What a viewer
    // draws is its own, so drawing never touches the shown countdown that world decisions read (what a
    // death or a hit leaves behind), and those stay the same on every peer. 1.
    int OnEntityRendered(int nPass) override;
    // Drawn within the last second of game ticks, or shown by the world's countdown.
    bool IsDrawnLately() const;
    void ReleaseEntity(int nMode) override;
    void RefreshLook(int a, int b) override;
    void OnLevelShift(CWorld* pOld, CWorld* pNew, int nDx, int nDy) override;
    void OnLevelRemoved(CWorld* pLevel) override;
    void ChangeParams(uint32_t nParamsId) override;

    // BindParams with the record's params id.
    virtual void ApplyObjectId(const SUnitCreateParams& record);
    // For p below 100: hit points = maximum * p / 100.
    virtual void SetHitPointsPercent(int nPercent);
    // Writes the object text line; 0 (nothing written) with EDIT_FLAG_NO_TEXT or without a name.
    virtual int DumpToText(CSStringA& strOut);
    // Sets the level (and the loader's flag) and moves the object to the position, linking it into
    // the level's cell.
    virtual void PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                              int nFlag);
    // With bFull: gives up the entity and the alive flag. In every case leaves the cell lists.
    virtual void RemoveFromLevel(int bFull);
    virtual void Die(CStoreable* pHitter, CStoreable* pAttacker, int nKind);
    virtual bool IsVirtualPart() const;
    virtual void SetHeightOffset(int nOffset);
    virtual void AddHeightOffset(int nOffset);
    virtual int GetHeightOffset() const;
    // The one way the position and direction change; moves the object between cell lists.
    virtual void SetPosition(const CSPoint3D& position, const uint8_t (&anDir)[3]);
    virtual void OnMoved(const CSPoint3D& oldPosition, const CSPoint3D& newPosition);
    virtual void OnDirectionChanged(uint8_t nOldYaw);
    virtual void UnlinkFromCells();
    // True: the object goes to the front of its cell's list, false: to the back.
    virtual bool InsertAtCellFront() const;
    virtual bool HasFootprint() const;
    virtual void UnlinkVirtualParts(int bFree);
    virtual void BuildVirtualParts();
    // Writes (bOn) or clears the footprint at the object's position into its level's occupancy bits.
    virtual void MarkOccupancy(int bOn);
    // The mesh parameters whose boxes are the object's footprint; null without.
    virtual const CGameMeshParams* GetFootprintParams() const;
    // Whether a footprint box with these flags is solid (flag: the asker could open it); *pOut set
    // nonzero for a box that is not solid now but covers its squares partly. Every box, by default.
    virtual bool AcceptsHitKind(uint32_t nBoxFlags, int nFlag, int* pOut) const;
    // Sets or clears the footprint at that position and heading; 0 when nothing was written.
    virtual int WriteFootprint(bool bSet, const CSPoint3D& position, const uint8_t (&anDir)[3]);
    // An object being edited in the still world keeps out of the occupancy bits.
    bool IsFootprintSuppressed() const;
    virtual void UpdateEntityTransform();
    virtual void UpdateEntityRotation();
    virtual bool NeedsObjectNumber() const;
    virtual bool IsAlive(CStoreable* pOther, int nFlag) const;
    // Whether the point lies in the object: with bCheckHeight between its foot and its mesh's top; a
    // unit within its radius, another object within a box of its footprint.
    virtual bool ContainsPoint(const CSPoint3D& point, bool bCheckHeight) const;
    virtual bool IsDestructible() const;
    virtual bool IsHittable() const;
    virtual int GetHitPoints() const;
    virtual int GetMaxHitPoints() const;
    virtual void TakeDamage(int nAmount);
    // Stores n clamped to 0..maximum; returns the maximum (0 for a negative n).
    virtual int SetHitPoints(int nHitPoints);
    virtual void Heal(int nAmount);
    virtual void AddDamage(int nAmount, CStoreable* pAttacker);
    // 1 when the hit killed the object.
    virtual int OnHit(CStoreable* pMissile, CStoreable* pAttacker, int nIgnored, int nDamage, int nExtra, int nKind,
                      int nFlags);
    virtual int ApplyDamage(int nDamage, CStoreable* pAttacker);
    // The ground-fit flags: the low 12 bits of params word 5.
    virtual uint32_t GetTerrainFitFlags() const;
    // Fits the object to the ground under it (height, and with the fit flags pitch and roll; nMode:
    // use the mesh's ground point) and pushes position and rotation to the entity.
    virtual void FitToGround(int nMode);
    // Called by the level on every object once its objects exist.
    virtual void LinkAfterLoad();
    // The house link: the root of the house the object stands in becomes its linked object (none
    // outside houses or without level data). The object's moves keep it current square by square.
    virtual void UpdateLinkedObject();
    virtual void ClearLinkedObject();
    // The entity learns whether the object now stands in a house (the indoor flag).
    virtual void OnLinkedObjectChanged();
    // Whether the object is drawn at all: not hidden, and not hidden by the level state.
    virtual bool IsShown() const;
    // Whether the object shows to a viewer in house pHouse (null: outside every house): only objects
    // linked to that house show inside it; from outside, nothing in a house whose entrances are all
    // closed. bKeep asks about an object hidden by hand, which still counts as shown.
    virtual bool IsShownIn(const CHouse* pHouse, bool bKeep) const;
    // The level state hides the object: its look flags ask for it (params word 2 bit 0x800), the game's
    // eased state value is above 0 and its level is not dark.
    bool IsHiddenByLevelState() const;
    // Where effects on the object start: its mesh's hit point turned by the yaw, else half its height
    // up; inside the level.
    virtual void GetEffectPosition(CSPoint3D& out) const;
    // Where the frame draws the object's entity: its position unless the kind says otherwise; false when
    // the entity is not drawn this frame.
    virtual bool GetEntityPlacement(CSPoint3D& out) const;

    // The height of the object's mesh (its union box's top); 0 without mesh parameters.
    int GetMeshHeight() const;
    // TakeDamage of every hit point, then Die.
    void Kill();
    // A sixtieth of the maximum (at least 1) per call while alive; death when none are left.
    void TakePeriodicDamage();

    CWorld* GetLevel() const { return m_pLevel; }
    void SetLevel(CWorld* pLevel) { m_pLevel = pLevel; }
    const CSPoint3D& GetPosition() const { return m_ptPosition; }
    const uint8_t (&GetDirection() const)[3] { return m_anDir; }
    uint8_t GetYaw() const { return m_anDir[0]; }
    // The object cell of the position.
    int GetCellX() const { return m_ptPosition.x >> OBJECT_CELL_SHIFT; }
    int GetCellY() const { return m_ptPosition.y >> OBJECT_CELL_SHIFT; }
    // Sets the stored height offset without moving the object (the loader's value).
    void SetHeightOffsetValue(int16_t nOffset) { m_nHeightOffset = nOffset; }
    int16_t GetHeightOffsetValue() const { return m_nHeightOffset; }
    int32_t GetObjectNumber() const { return m_nObjectNumber; }
    void SetObjectNumber(int32_t nNumber) { m_nObjectNumber = nNumber; }
    int16_t GetGroupIndex() const { return m_nGroupIndex; }
    void SetGroupIndex(int16_t nIndex) { m_nGroupIndex = nIndex; }
    int16_t GetMapSignId() const { return m_nMapSignId; }
    // The kind of the object's map sign; negative (and for params too short to name one): none.
    virtual int32_t GetParamsFlags2() const;
    // Moves the object's map sign to the terrain square, or adds one of its kind when it has none.
    void UpdateMapSignPosition(int nSquareX, int nSquareY);
    uint8_t GetShownCountdown() const { return m_nShownCountdown; }
    void SetShownCountdown(uint8_t nTurns) { m_nShownCountdown = nTurns; }
    uint32_t GetEditFlags() const { return m_nEditFlags; }
    void SetEditFlags(uint32_t nFlags) { m_nEditFlags = nFlags; }
    const CSStringA& GetName() const { return m_strName; }
    void SetName(const char* szName) { m_strName = szName; }
    // The object whose footprint part this is (not counted), and the object it stands in (counted).
    CStoreable* GetOwner() const { return m_pOwner; }
    void SetOwner(CStoreable* pOwner) { m_pOwner = pOwner; }
    CStoreable* GetLinkedObject() const { return m_pLinkedObject.Get(); }
    void SetLinkedObject(CStoreable* pObject) { m_pLinkedObject.Share(pObject); }
    // The house the object stands in (its linked object when that is a house), or null.
    CHouse* GetHouse() const;
    // The footprint parts (null until the first is made).
    CArray<CRef<CStoreable>>* GetParts() const { return m_pParts; }
    CArray<CRef<CStoreable>>& GetOrCreateParts();
    // ---- named properties (StoreableProperties.cpp) ----
    // Sets the text property; names match without regard to case and keep their first spelling.
    // Nothing for a null name or value.
    void SetProperty(const char* szName, const char* szValue);
    // The key and the value written as decimal text.
    void SetIntProperty(int nKey, int nValue);
    void RemoveProperty(const char* szName);
    // The property read as a whole decimal number (blanks and a sign before it); false when absent or
    // not a number.
    bool GetPropertyInt(const char* szName, int32_t& nOut) const;
    // The text of the property keyed by the decimal key; false when absent.
    bool GetIntKeyProperty(int nKey, CSStringA& strOut) const;
    // The named properties (null until the first is set).
    CStoreablePropertyMap* GetProperties() const { return m_pProperties; }
    CStoreablePropertyMap& GetOrCreateProperties();

    // Links of the cell list that holds the object.
    CStoreable* GetNext() const { return m_pNext; }
    CStoreable* GetPrev() const { return m_pPrev; }
    void SetNext(CStoreable* pNext) { m_pNext = pNext; }
    void SetPrev(CStoreable* pPrev) { m_pPrev = pPrev; }
    uint32_t GetVisitMark(int nLevel) const { return m_anVisitMarks[nLevel]; }
    void SetVisitMark(int nLevel, uint32_t nPass) { m_anVisitMarks[nLevel] = nPass; }

protected:
    ~CStoreable() override;
    // Takes the object's map sign off its level.
    void RemoveMapSign();
    // The follower of the params' death word, at the object's place, when it will be seen.
    void SpawnDeathFollower();
    // FitToGround with these ground-fit flags and this height above the ground.
    void FitToGroundWith(uint32_t nFitFlags, int nHeightOffset, int nMode);

private:
    // Links the object into its level's cell at its position; false when the level cannot take it.
    bool LinkIntoCell();

    CStoreable* m_pNext = nullptr;
    CStoreable* m_pPrev = nullptr;
    uint32_t m_anVisitMarks[VISIT_MARK_LEVELS] = {};
    CStoreable* m_pOwner = nullptr;
    CWorld* m_pLevel = nullptr;
    CArray<CRef<CStoreable>>* m_pParts = nullptr;
    CSPoint3D m_ptPosition = {0, 0, 0};
    uint8_t m_anDir[3] = {};
    int16_t m_nHeightOffset = 0;
    int32_t m_nObjectNumber = -1;
    int32_t m_nHitPoints = 0;
    int16_t m_nMapSignId = -1;
    uint8_t m_nShownCountdown = 0;
    // The game turn the entity was last drawn in; presentation only, neither stored nor compared.
    int m_nDrawnTurn = 0;
    bool m_bDrawn = false;
    CStoreablePropertyMap* m_pProperties = nullptr;
    int16_t m_nGroupIndex = -1;
    CRef<CStoreable> m_pLinkedObject;
    uint32_t m_nEditFlags = 0;
    CSStringA m_strName;
};
