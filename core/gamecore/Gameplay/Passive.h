#pragma once
// Passive objects: the world's things that do not act by themselves. A CSimplePassive stands in its
// level with a footprint and does nothing per turn. A CPassive adds what changes: an idle or scripted
// animation, a day/night light with a manual override, an ambient sound schedule, a touch check that
// finds units near it and a removal countdown. Containers, gates, traps, rolling stones, artefacts,
// houses and teleports build on CPassive. Main thread only; chance comes only from the game's shared
// random generator, so every peer computes the same world.
#include <cstdint>
#include <memory>
#include <vector>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Graph/GameMeshParams.h"

// Params words of passive objects.
// The colour of the name the still world shows (ARGB; 0: the text's default).
constexpr int PASSIVE_WORD_NAME_COLOUR = 3;
constexpr int PASSIVE_WORD_FLAGS = 12;
constexpr int PASSIVE_WORD_IDLE_FIRST = 16;
constexpr int PASSIVE_WORD_IDLE_LAST = 17;
// The follower attached to the object (a flame, a glow) at the model's shift entry 25, else at 0.
constexpr int PASSIVE_WORD_DYNAMIC = 18;
constexpr int PASSIVE_WORD_DAY_PERIOD_LOW = 19;
constexpr int PASSIVE_WORD_NIGHT_PERIOD_LOW = 23;
constexpr int PASSIVE_WORD_DAY_LIGHT = 27;
constexpr int PASSIVE_WORD_NIGHT_LIGHT = 28;
// The state frame list of containers, gates and traps: closed, end of closing, open, and for gates the
// frames at which an opening gate becomes passable and a closing one blocking.
constexpr int PASSIVE_WORD_STATE_FRAMES = 30;

// Passive flags (params word 12).
constexpr uint32_t PASSIVE_NO_FOOTPRINT = 0x1;
constexpr uint32_t PASSIVE_TOUCHABLE = 0x2;
// The height offset counts from the water surface where the ground-fit flags fit to it.
constexpr uint32_t PASSIVE_ON_WATER = 0x4;
// Shown only in the still world, unless the console shows such objects everywhere.
constexpr uint32_t PASSIVE_STILL_WORLD_ONLY = 0x10;
constexpr uint32_t PASSIVE_NEVER_ALIVE = 0x20;
// The still world shows the object's name above it.
constexpr uint32_t PASSIVE_SHOWS_NAME = 0x100;
constexpr uint32_t PASSIVE_RAISES_DEATH_EVENT = 0x80;
constexpr uint32_t PASSIVE_NOT_ALIVE_TO_OTHERS = 0x40;
constexpr uint32_t PASSIVE_CONSUMED_BY_TOUCH = 0x200;
constexpr uint32_t PASSIVE_RAISES_USE_EVENT = 0x400;
constexpr uint32_t PASSIVE_NO_TIME_OFFSET = 0x800;
constexpr uint32_t PASSIVE_SWITCHABLE = 0x1000;
constexpr uint32_t PASSIVE_NO_HOUSE_LINK = 0x8000;
constexpr uint32_t PASSIVE_SUB_OBJECT_TURNS_WITH_ENTRY = 0x20000;
constexpr uint32_t PASSIVE_BREAKABLE = 0x200000;
constexpr uint32_t PASSIVE_LOCKED = 0x800000;

// Object flag bits of passive objects (m_nFlags).
constexpr uint32_t PASSIVE_STATE_IDLE_LOOP = 0x100;
constexpr uint32_t PASSIVE_STATE_ANIM_ONCE = 0x200;
constexpr uint32_t PASSIVE_STATE_ANIM_LOOP = 0x400;
constexpr uint32_t PASSIVE_STATE_AMBIENT = 0x800;
constexpr uint32_t PASSIVE_STATE_NEEDS_UPDATE = 0x1000;
constexpr uint32_t PASSIVE_STATE_TOUCH = 0x2000;
constexpr uint32_t PASSIVE_STATE_DAY_NIGHT = 0x4000;
constexpr uint32_t PASSIVE_STATE_MANUAL_ON = 0x8000;
constexpr uint32_t PASSIVE_STATE_MANUAL_OFF = 0x10000;
constexpr uint32_t PASSIVE_STATE_LIT = 0x20000;
constexpr uint32_t PASSIVE_STATE_REMOVAL = 0x40000;

class CUnitBase;

// An object carried at one of the model's numbered shift entries, with its direction offset.
struct SPassiveSubObject {
    CRef<CStoreable> m_pObject;
    uint8_t m_nLocator = 0;
    uint8_t m_nDirection = 0;
};

// A 32-unit square of the occupancy map (column, row).
struct SFootprintSquare {
    int32_t nColumn = 0;
    int32_t nRow = 0;
};
using CFootprintSquares = CArray<SFootprintSquare>;
// Objects that block by the squares they recorded: each candidate square (in order) that no other object
// occupies gets its occupancy bit and is recorded; squares already occupied are never recorded, so
// they are never cleared by this object either.
void OccupyFreeSquares(CWorld& level, const std::vector<SFootprintSquare>& arrCandidates, CFootprintSquares& arrRecorded);
// Clears the occupancy bits of the recorded squares (the record is kept).
void FreeRecordedSquares(CWorld& level, const CFootprintSquares& arrRecorded);

class CSimplePassive : public CStoreable {
public:
    unsigned GetClassId() const override;
    // Nothing per turn: -1 ends the visit of the cell (simple passives stand at the back of it).
    int UpdateTurn() override;
    int OnCellDeactivated() override;
    int UpdateVisual() override;
    bool InsertAtCellFront() const override;
    bool HasFootprint() const override;
    bool NeedsObjectNumber() const override;
    bool IsAlive(CStoreable* pOther, int nFlag) const override;
    // Listed among the drawn objects: with a footprint, or switchable by hand.
    virtual bool IsListedWhenDrawn() const;

    // In the still world (game kind 2) passive objects are drawn as scenery items of their level's
    // terrain: placing, showing and moving the object keep its item in step, removing it takes it away.
    void AttachToLevel(int nValue) override;
    void OnShowHide(int nShow) override;
    void PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                      int nFlag) override;
    void RemoveFromLevel(int bFull) override;
    void UpdateEntityTransform() override;
    void UpdateEntityRotation() override;
    // Never linked to a house with passive flag 0x8000.
    void UpdateLinkedObject() override;
    // An object for the still world only shows there (or where the console shows such objects).
    bool IsShown() const override;
    bool IsShownIn(const CHouse* pHouse, bool bKeep) const override;
    // An object standing on water keeps its height offset from the water surface: the offset stored
    // counts from the ground below, and the fit to the ground uses the terrain.
    void SetHeightOffset(int nOffset) override;
    int GetHeightOffset() const override;
    void FitToGround(int nMode) override;

    // The passive flags of params word 12.
    uint32_t GetPassiveFlags() const { return GetParamsWord(PASSIVE_WORD_FLAGS); }
    // The handle of the object's scenery item in its level's terrain; 0 when none. Never stored.
    uint32_t GetSceneryHandle() const { return m_nSceneryHandle; }
    void SetSceneryHandle(uint32_t nHandle) { m_nSceneryHandle = nHandle; }

protected:
    ~CSimplePassive() override = default;

private:
    // Passive flag 0x4 with the ground-fit flag of the water surface.
    bool StandsOnWater() const;
    // The still world's objects are hidden here: not the still world, and the console shows none.
    bool IsHiddenOutsideStillWorld() const;

    uint32_t m_nSceneryHandle = 0;
};

class c_ENTITY_TEXT;
// Deletes a name text where its type is known, so that every class built on CPassive need not know it.
struct SNameTextDeleter {
    void operator()(c_ENTITY_TEXT* pText) const;
};

class CPassive : public CSimplePassive {
public:
    // Stored form after CStoreable's: touch countdown, repeat counter, sound seconds and ticks, the
    // attached dynamic, the sub-objects, the level object number and the recorded footprint squares.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override;

    // Alive, full hit points, and the state flags the params ask for; the model takes its tint.
    void BindParams(uint32_t nParamsId) override;
    // The attached dynamic's (with a), CStoreable's, then the light's look and the tint again: a new
    // entity starts lit and untinted.
    void RefreshLook(int a, int b) override;
    // Binds the record's params and makes the sub-objects of its first eight entries, each carried at
    // the model's shift entry 13 + its index with the entry's byte as its direction offset; an equipment
    // entry makes the equipment's artefact. An entry whose shift entry the model lacks, and equipment
    // without an artefact, make nothing.
    void ApplyObjectId(const SUnitCreateParams& record) override;
    // The object's text line, its name the object id of FillObjectIdRecord (sub-objects that left their
    // cells are dropped first).
    int DumpToText(CSStringA& strOut) override;
    int UpdateTurn() override;
    int OnCellDeactivated() override;
    int UpdateVisual() override;
    void PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                      int nFlag) override;
    void RemoveFromLevel(int bFull) override;
    // The attached dynamic is no object of the level's cells: it hears the level's notices through the
    // object that carries it, after the object.
    void AttachToLevel(int nValue) override;
    void OnShowHide(int nShow) override;
    void OnLevelShift(CWorld* pOld, CWorld* pNew, int nDx, int nDy) override;
    void OnLevelLoaded(CWorld* pLevel) override;
    void OnLevelRemoved(CWorld* pLevel) override;
    void OnPlayerLeft(int nPlayer) override;
    void OnPlayerSlotCleared(int nPlayer) override;
    void ApplyFlag20(int bOn) override;
    // The entity moves and turns with the dynamic; the name text follows the entity.
    void UpdateEntityTransform() override;
    void UpdateEntityRotation() override;
    // A breakable object blocks by the squares it recorded; any other by its boxes.
    int WriteFootprint(bool bSet, const CSPoint3D& position, const uint8_t (&anDir)[3]) override;
    // The attached dynamic and the sub-objects go with the entity.
    void ReleaseEntity(int nMode) override;
    // The sub-objects in the object's cells move, rise and fit with it.
    void SetPosition(const CSPoint3D& position, const uint8_t (&anDir)[3]) override;
    void SetHeightOffset(int nOffset) override;
    void AddHeightOffset(int nOffset) override;
    void FitToGround(int nMode) override;
    // A breakable object struck by something disappears 50 turns later; others die at once.
    void Die(CStoreable* pHitter, CStoreable* pAttacker, int nKind) override;
    bool InsertAtCellFront() const override;

    // The distance at which a unit touches the object: the mesh's radius, else 16.
    virtual int GetTouchRadius() const;
    // The first unit within the touch distance, or null.
    virtual CUnitBase* FindObjectsInRadius();
    // A unit touched the object: 0 when the object left its level. A plain passive is used up.
    virtual int OnTouched(CUnitBase* pUnit);
    // Whether the touch search runs this turn: an object that uses the search's countdown as a timer of its
    // own keeps it out while the timer runs.
    virtual bool IsTouchSearchDue() const { return true; }

    // The per-turn work of flag PASSIVE_STATE_NEEDS_UPDATE; 0 when the object removed itself.
    int UpdatePassiveState();
    // Switches a light by hand.
    void SetLightSwitch(bool bOn);
    void PlayAnimOnce(int nFrom, int nTo);
    void PlayAnimLoop(int nFrom, int nTo);
    void StopAnimLoop();
    // Breakable objects only: the object disappears after nTurns turns. A hero that breaks it is busy
    // with it for those turns (CHero::AttachToPassive).
    void StartRemovalCountdown(CStoreable* pCauser, int nTurns);
    // Ambient sound objects only: the sound plays nRepeats more periods (cut to 16 bits; negative: without
    // end), and a schedule that is not waiting for day or night starts its next period at once.
    void SetAmbientRepeats(int32_t nRepeats);
    // Recomputes PASSIVE_STATE_NEEDS_UPDATE from the state bits.
    void RecomputeNeedsUpdate();
    // Unlinks and drops the attached dynamic.
    void DropDynamic();
    // The object-id record that makes this object again: its params id and, per carried sub-object, the
    // entry of its shift entry (params id and model variant, or an equipment artefact's equipment) with
    // the sub-object's turn against this object.
    void FillObjectIdRecord(SUnitCreateParams& record) const;
    CStoreable* GetDynamic() const { return m_pDynamic.Get(); }
    const std::vector<SPassiveSubObject>& GetSubObjects() const { return m_arrSubObjects; }

    int16_t GetRepeatCounter() const { return m_nRepeatCounter; }
    int16_t GetSoundSeconds() const { return m_nSoundSeconds; }

    // The name the still world shows above the object: the translation of "translate" and its params
    // name (or, when only that has one, of its params group's first entry), else the params name itself.
    CSStringW GetNameTextString() const;
    // The still world's floating name of an object whose flags ask for one, made when it is placed; null
    // otherwise.
    const c_ENTITY_TEXT* GetNameText() const { return m_pNameText.get(); }
    // Puts the name (mesh height + 64 above the object) into the frame being made.
    void AddNameTextToFrame();
    // Moves the name text to mesh height + 64 above the object.
    void PlaceNameText();

protected:
    ~CPassive() override = default;
    // The A8R8G8B8 colour the object's model is tinted with; false for kinds without a tint.
    virtual bool GetTint(uint32_t& nArgb) const;
    void ApplyTint();
    // An int list of the params (entries 0 out of range), and the state frame list (params word 30).
    int GetParamsListCount(int nWord) const;
    int32_t GetParamsListEntry(int nWord, int nIndex) const;
    int GetStateFrameCount() const { return GetParamsListCount(PASSIVE_WORD_STATE_FRAMES); }
    int GetStateFrame(int nIndex) const { return GetParamsListEntry(PASSIVE_WORD_STATE_FRAMES, nIndex); }
    // Plays a sound slot once (start bit set, done bit cleared) or continuously (both set).
    void PlaySoundSlot(int nSlot, bool bContinuous);
    void StopContinuousSounds();
    bool IsSlotContinuous(int nSlot) const;
    // Switches the attached dynamic's effect on or off; its particle effect restarts when shown.
    void ShowAttachedDynamic(bool bShow);
    // Shows (its cycles restarted) or hides the object's own particle effect; false without one.
    bool ShowOwnEffect(bool bShow);
    // The day and night light goes on or off: its own effect, else its model's lit look, and the attached
    // dynamic's effect.
    void ShowLight(bool bLit);
    // Switched by hand: the model's lit look when its mesh has lights, its own effect and the dynamic's.
    void ShowSwitchedLight(bool bOn);
    // The entity's mesh parameters say the model has lights of its own.
    bool HasMeshLights() const;
    // The access decision of containers and gates: the guard script object's event when the object
    // names a live one, else the rules command, each with (user, object, first time, not yet allowed)
    // and three out values that choose sound slots 2, 4 and 3. Refused with neither.
    struct SAccessQuestion {
        int32_t nGuardScript;
        int nGuardEvent;
        int nRulesCommand;
    };
    bool AskForAccess(const SAccessQuestion& question, CStoreable* pUser, bool bFirstTime, bool bNotYetAllowed);

    // The timer byte that the touch check counts, and that teleports use as their own timer.
    int8_t m_nTouchCountdown = 0;

private:
    // A follower of params word 18 attached at the model's shift entry (replacing an earlier one).
    void AttachDynamic();
    // Each sub-object goes to its shift entry, turned with the object, in the same level.
    void PlaceSubObjects(int a, int b, int nFlag);
    // The direction bytes of a sub-object carried at the shift entry (the mesh's, or null).
    void GetSubObjectDirection(const SPassiveSubObject& sub, const CGameMeshParams::SSlot* pEntry,
                               uint8_t (&anDir)[3]) const;
    // Each sub-object linked into cells.
    template <class F> void ForLinkedSubObjects(F fn)
    {
        for (SPassiveSubObject& sub : m_arrSubObjects)
            if (sub.m_pObject && sub.m_pObject->HasFlag(OBJECT_FLAG_LINKED))
                fn(*sub.m_pObject);
    }
    void UpdateDayNightLight();
    void SetLit(bool bLit);
    void InitAmbientSound();
    int UpdateAmbientSound();
    int StopAmbientSound();
    int CheckTouch();
    // The sound set of the present moment: day (words 19-22) or night (words 23-26).
    bool IsNightForSound() const;
    // Ends with removal when the repeat counter counted down to its last period; false then.
    bool CountSoundPeriod();
    // A length from [low, high): random when low < high, else low.
    static int RandomLength(int nLow, int nHigh);

    int16_t m_nRepeatCounter = -1;
    int16_t m_nSoundSeconds = 0;
    std::unique_ptr<c_ENTITY_TEXT, SNameTextDeleter> m_pNameText;
    int16_t m_nSoundTicks = 0;
    CRef<CStoreable> m_pDynamic;
    std::vector<SPassiveSubObject> m_arrSubObjects;
    int16_t m_nLevelObjectIndex = -1;
    // The squares a blocking-by-squares object set, kept only when it has recorded any.
    bool m_bHasFootprintSquares = false;
    CFootprintSquares m_arrFootprintSquares;
};

// What the world's things did in this run: doors and gates opened, containers opened by units, traps
// sprung and units carried by teleports.
struct SPassiveActivity {
    int nDoorsOpened = 0;
    int nContainersOpened = 0;
    int nTrapsSprung = 0;
    int nTeleports = 0;
};
SPassiveActivity& GetPassiveActivity();

// The time-of-day test of the day cycle: dawn <= clock mod day length <= dusk.
bool IsDaytime();
// True for a level whose header marks it as dark all day.
bool IsDarkLevel(const CWorld* pLevel);
