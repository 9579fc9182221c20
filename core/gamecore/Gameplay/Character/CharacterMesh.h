#pragma once
// The visible body of a unit: up to twelve scene entities built from the unit's look (head, hair, body
// parts chosen from the look's model lists by the unit's seed or its choices) and from the equipment it
// wears and carries (helmet, armour, weapons in hand or on the back, quiver), hung on the locators of
// the main body (part 4), coloured from the look, and handed to the renderer every frame. When the unit
// dies the body goes over to a rag doll (UnitRagDoll.h).
//
// Parts the mesh makes are its own; parts taken from worn items borrow the item's entity holder and are
// never deleted by the mesh. Only seed and the three animation indices are stored; everything else is
// rebuilt after a load. Main thread only.
#include <cstdint>
#include <functional>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Gameplay/ObjectEntity.h"

class CArchiveStream;
class CCharacterScalers;
template <class T, class ARG> class CSArray;
using CScalerValues = CSArray<float, float>;
class CGeneric;
class CLipSyncObject;
class CSArchive;
class CStoreable;
class CUnit;
class CUpdateInfo;
class c_ANIMATION_TREE;
class c_ENTITY;
class c_ENTITY_MODEL;
class c_RAG_DOLL;
struct SUnitCreateParams;

constexpr int CHARACTER_PART_COUNT = 12;
constexpr int CHARACTER_MAIN_PART = 4;
constexpr int CHARACTER_BODY_PARTS[] = {3, 4, 5, 6, 7};

// Build flags.
constexpr uint8_t CHARACTER_BUILT = 0x01;
constexpr uint8_t CHARACTER_PENDING = 0x02;

// What a part slot holds.
enum ECharacterPartState : uint8_t {
    PART_EMPTY = 0,
    PART_DEFERRED_LOOK = 1,
    PART_DEFERRED_EQUIPMENT = 2,
    PART_OWN_MODEL = 3,
    PART_OWN_CARRIED_WEAPON = 5,
    PART_BORROWED = 6,
    PART_BORROWED_CARRIED_WEAPON = 7,
};

// Bit 30 of the changed-parts mask: the queued animation changed.
constexpr uint32_t CHARACTER_SECONDARY_CHANGED = 0x40000000;

// Equipment slot -> part (slots 0..8), -1 for others; and back (-1 for parts 0, 2 and 3).
int GetPartIndexForSlot(int nSlot);
int GetSlotForPartIndex(int nPart);
// The look parts a worn item's hide word hides (bit i: part i).
uint32_t GetHiddenPartsMask(uint32_t nHideWord);

// True when "Models\" + name is a file of the data (false for null).
bool ModelFileExists(const char* szName);

// Engine units to world units.
constexpr float WORLD_PER_ENGINE = 6.4f;

struct SCharacterMesh {
    // One part: an entity holder of the mesh's own, or the holder of the item it borrows.
    struct SPart {
        SObjectEntity own;
        SObjectEntity* pBorrowed = nullptr;

        SObjectEntity& Holder() { return pBorrowed ? *pBorrowed : own; }
        // The entity, pending or not; null without one.
        c_ENTITY* GetEntity();
        bool IsPending();
        // The finished entity, or null.
        c_ENTITY* GetUsableEntity();
        // The finished entity when it is a model, else null.
        c_ENTITY_MODEL* GetModel();
        // Drops the entity: an own one is deleted, a borrowed one only let go.
        void Clear();
    };

    SCharacterMesh();
    ~SCharacterMesh();
    SCharacterMesh(const SCharacterMesh&) = delete;
    SCharacterMesh& operator=(const SCharacterMesh&) = delete;

    // ---- building (CharacterMesh.cpp) ----
    // Deletes the parts the mesh made, lets go of borrowed ones, ends a rag doll and the lip sync; seed
    // and mainPart stay. Nothing unless built or pending.
    void Release(bool bKeepOwner);
    // Writes and reads seed, body, pending and head animation (2 bytes each).
    void Store(CSArchive& archive) const;
    void Restore(CSArchive& archive, CStoreable* pOwner);
    // A deferred build when neither built nor pending.
    void Build();
    // Builds at once when not built, then the owner's look refresh.
    void BuildNow();
    // The unit build: deferred (entities made pending, nothing loaded) or immediate.
    void BuildUnit(bool bDeferred);

    // ---- meshes of items (CharacterMeshEquipment.cpp) ----
    // The owner is dropped equipment: the mesh of its item.
    void BuildArtefact(bool bDeferred);
    // An item template's model in the part of its first slot (part 4 when that maps to none), the equipment
    // look's second model as part 4 and its animation; at its first or last frame when asked.
    void BuildEquipment(bool bDeferred, uint32_t nTemplateId, const uint8_t* pRecord, bool bFirstFrame,
                        bool bLastFrame);
    // ---- meshes from creation records (CharacterMeshRecord.cpp) ----
    // A figure from a unit creation record: the items of its entries, the look at nLookIndex with the
    // given choices (each list's first entry without), coloured by the colour choices and scaled by the
    // slider values (templates kept for ApplyScalerValues).
    void BuildFromCreateRecord(const SUnitCreateParams& record, int nLookIndex, const int32_t* pChoices,
                               const int32_t* pColourChoices, const CScalerValues* pHeadValues,
                               const CScalerValues* pBodyValues);
    // An equipment artefact's record: its entry-0 item at its look's first frame.
    void BuildArtefactFromCreateRecord(const SUnitCreateParams& record);
    // Part 4 alone, from the params record's model, with the colour in its first colour slot.
    void BuildSingleModel(uint32_t nParamsId, uint32_t nColour);
    // The look colours (always chosen) of the record's look at nLookIndex for part n (-1 all).
    void ApplyPartColoursFromRecord(const SUnitCreateParams& record, int nLookIndex, const int32_t* pColourChoices,
                                    int nPart);
    // A preview's look parts whose change flag is set (bit i: part i) chosen and made again.
    void ChangeLookParts(const SUnitCreateParams& record, int nLookIndex, const int32_t* pChoices,
                         uint32_t nChangedParts, const int32_t* pColourChoices);

    // Per frame: finishes or starts a build as allowed, then adds the finished parts to the renderer.
    void Render(bool bDeferralAllowed, bool bPrepare);
    // Every part's model loaded (waiting for it).
    void EnsurePartsLoaded();
    // Per turn: the parts' particle effects; true while one runs.
    bool UpdateParts();
    c_ENTITY_MODEL* GetPartModel(int nPart);
    // The lowest part but 4 with a finished entity, else part 4's.
    c_ENTITY* GetFirstPartEntity();
    // The "CENTER" slot of that part's mesh parameters turned by the direction byte (world units); false
    // and zeros without the part, its parameters or the slot.
    bool GetCenterPosition(uint8_t nDirection, int32_t (&out)[3]);

    // ---- placement ----
    // Body parts (skipping those a rag doll holds) and the main part get the position (engine units).
    void SetPartsPositionAt(const c_VECTOR& position);
    void SetRotation(float x, float y, float z);
    void SetPositionAndAngles(const c_VECTOR& position, float x, float y, float z);

    // ---- animation, colours, effects (CharacterMeshLook.cpp) ----
    // 1 when the index names an animation of the set whose file exists under "Models\".
    int HasAnimation(int nIndex) const;
    int AnimationsDiffer(int nA, int nB) const;
    // The loaded tree of an existing index, one use counted for the caller (null when it does not exist).
    c_ANIMATION_TREE* GetAnimationTree(int nIndex) const;
    // 0 when the index does not exist or the tree's name ends with its file name; 1 otherwise.
    int AnimationDiffersFromTree(int nIndex, const c_ANIMATION_TREE* pTree) const;
    // Queued: a waiting animation becomes the body's first and the index waits.
    void SetBodyAnimation(int nIndex, bool bQueue);
    void SetHeadAnimation(int nIndex);
    // Marks part n (-1 all) for its animation to be applied again.
    void MarkPartAnimation(int nPart);
    void MarkBodyAnimationChanged();
    // Gives the marked parts their trees (head, body, the queued one as blend partner) and re-attaches
    // them; bForce re-attaches with the detach flag. Nothing while a rag doll holds the body.
    void ApplyChangedAnimations(bool bForce);
    // The head parts (0, 1, 2) play at a time of their own.
    void SetAnimationTime(float fTime);
    // The scaler sets as bone bindings: parts 0 and 2 the head set, body parts the body set (-1 all).
    void ApplyPartScalers(int nPart);
    // Plays the body parts at a time (a waiting animation taken over first).
    void SyncPartsAnimation(float fTime, bool bLoop);
    // Blends the body parts between two frames.
    void SetPartsAnimationBlend(int nSteps, int nFrameA, int nFrameB, int nStep, bool bLoop);
    // One part (unit owners only) reports to the owner.
    void AssignEntityOwner();
    // The kept scaler templates combined again with new slider values, then every part takes them.
    void ApplyScalerValues(const CScalerValues* pBodyValues, const CScalerValues* pHeadValues);
    // Up to three bone tables (params ids, ascending, a zero id ends the list; entries: bone name, then
    // x, y, z rotations as floats) weighted in thousandths, on top of the body's scalers, for the body
    // parts. Nothing while not built or while a rag doll holds the body.
    void ApplyBoneOffsets(const uint32_t (&anTables)[3], const int32_t (&anWeights)[3]);
    // Part 0 is drawn only near the camera.
    void MarkFaceModel(int nPart);
    // Colours of the look for part n (-1 all); unit owners only.
    void ApplyPartColours(int nPart);
    void SetPartColour(int nPart, int nSlot, uint32_t nArgb);
    void SetPartsEffect(int nEffect, bool bApply, int nPercent);
    void SetPartsFlag02(bool bOn);
    void SetPartsFlag20(bool bOn);
    void SetPartsModelFlag20000(bool bOn);
    void SetPartsModelFlag80000(bool bOn);
    void SetPartsModelFlag200000(bool bOn);
    // One tick of the rag doll's age; 1 while the doll runs on.
    int StepRagDoll();
    // A waiting animation becomes the body's; true when there was one.
    bool TakeOverPendingAnimation();

    // ---- attachment and equipment (CharacterMeshAttach.cpp) ----
    // Attaches part n, or every part for -1 or 4; bDetach takes the body off a mount.
    void AttachParts(int nPart, bool bDetach);
    void AttachCarriedObject(CStoreable* pObject);
    // Follows the unit's animation set and its hands, then attaches everything.
    void UpdateUnitParts();
    // Brings a built unit mesh in line with its equipment (bit i: equipment slot i changed).
    void RefreshEquipment(uint32_t nSlotMask, bool bFull);
    // World position (world units) of part 4's "Head" locator, and of any locator; 0 without it.
    int GetHeadPosition(int32_t (&out)[3]);
    int GetLocatorPosition(const char* szLocator, float (&out)[3]);
    // Height (world units, above the model's origin) of part 4's locator with the body detached, unturned
    // and posed in animation nAnimation of the owner's table (in its alternative animation set when its
    // params name one) at that entry's first frame; "LeftFoot" takes the console's foot offset. 0 without
    // part 4's model, a unit owner or the locator (also in the measured pose); 1 otherwise (the height 0
    // when the table lacks the animation). Everything posed is put back, so only between frames.
    int MeasureLocatorHeight(const char* szLocator, int nAnimation, int32_t& nHeight);

    uint8_t flags = 0;
    CStoreable* owner = nullptr;
    SPart parts[CHARACTER_PART_COUNT];
    uint8_t partStates[CHARACTER_PART_COUNT] = {};
    uint16_t seed = 0;
    uint8_t weaponBackSlot[2] = {};
    uint8_t leftHanded = 0;
    int8_t mainPart = -1;
    uint32_t changedParts = 0;
    uint32_t animationSet = 0;
    int16_t bodyAnimation = 0;
    int16_t pendingAnimation = -1;
    int16_t headAnimation = -1;
    CCharacterScalers* headScalers = nullptr;
    CCharacterScalers* bodyScalers = nullptr;
    c_RAG_DOLL* ragDoll = nullptr;
    int16_t ragDollFrame = 0;
    // Lifetime in ticks of a temporary doll (0 for a permanent one): kept apart from mainPart, whose
    // 8 bits would wrap the usual 300 ticks to 44.
    int32_t ragDollDuration = 0;
    // Where the body and the doll's hips body stood when the doll was built: the body follows the hips.
    c_MATRIX ragDollBodyStart{};
    c_MATRIX ragDollHipsStart{};
    CLipSyncObject* lipSync = nullptr;
    // Trees in use, one use counted each: the body's, the head's, the queued animation's and the look's
    // own head animation for when no head animation applies.
    c_ANIMATION_TREE* bodyTree = nullptr;
    c_ANIMATION_TREE* headTree = nullptr;
    c_ANIMATION_TREE* secondaryTree = nullptr;
    c_ANIMATION_TREE* fallbackHeadTree = nullptr;
    CSStringA skinTexture;

private:
    CUnit* GetUnitOwner() const;
    // The part GetFirstPartEntity answers with, -1 without one.
    int GetFirstPartIndex();
    // The third draw of the seed, which picks look entries and variants.
    int LookDraw() const;
    void DropScalers();
    // Deferred: pending; immediate: built, no skin texture yet.
    void StartBuild(bool bDeferred);
    void DropTrees();
    // The look's head animation as fallback head tree, when none is kept yet.
    void LoadFallbackHeadTree(const class CUpdateInfo* pLook);
    // The tree of an index kept in *ppKept: a different one replaces it (its use dropped).
    void KeepAnimationTree(c_ANIMATION_TREE** ppKept, int nIndex);
    // A part's model takes the tree (possibly none) and hangs on its locator again.
    void GiveTree(int nPart, c_ANIMATION_TREE* pTree, bool bForce);
    // Steps 2-3 of the unit build: the worn items go into their parts; returns the parts they use.
    uint32_t PlaceWornItems(CUnit& unit, bool bDeferred, uint32_t nHidden);
    // The look part models chosen by choices or the seed's draw.
    void PlaceLookParts(CUnit& unit, bool bDeferred, uint32_t nUsed, uint32_t nHidden);
    // Creates look part i from its list entry.
    void CreateLookPart(int nPart, const char* szName, int nDraw, bool bDeferred, uint32_t nHidden);
    // The part's state for a worn weapon or item, with the back slots of parts 8 and 9.
    uint8_t WornPartState(CUnit& unit, CGeneric& item, int nPart, bool bRefresh);
    // Scalers (immediate builds) by the seed's two draws.
    void PickScalers();
    // The back-slot numbers of a weapon carried in part 8 or 9, and the hand of part 8.
    void NoteBackSlots(const class CUpdateInfo* pTemplate, int nPart);
    // Picks a scaler set from a look pattern with a draw; the previous one's use is dropped.
    static void PickScalerSet(CCharacterScalers** ppSet, const char* szPattern, int nDraw,
                              const CScalerValues* pValues, bool bKeepTemplates);
    // Look part i of a creation-record build, with its look colours and skin.
    void CreateRecordLookPart(int nPart, const char* szName, const class CUpdateInfo* pLook,
                              const int32_t* pColourChoices);
    // The record's items go into their parts; returns the parts they use.
    uint32_t PlaceRecordItems(const SUnitCreateParams& record, const class CUpdateInfo* pLook,
                              const int32_t* pColourChoices);
    // The steps that end an immediate build.
    void FinishParts();
    void ReadAnimationSet(CUnit& unit);
    // MeasureLocatorHeight's step with the body already at the origin: the height in the pose of the
    // owner's table entry (0 when the table lacks it); 0 when the posed model lacks the locator.
    int PosedLocatorHeight(CUnit& unit, const char* szLocator, int nAnimation, int32_t& nHeight);
    // A part whose model shows the skin texture takes it.
    void ApplySkinTexture(int nPart);
    // Releases the part slot (an own entity deleted).
    void DropPart(int nPart);
    // Attaches one part by the table.
    void AttachOnePart(int nPart, bool bDetach, c_ENTITY_MODEL& main);
    void AttachBodyPart(int nPart, bool bDetach, c_ENTITY_MODEL& main);
    void AttachCarriedWeapon(c_ENTITY& entity, const char* szBackLocator, c_ENTITY_MODEL& main);
    // Colours of the look for part n (-1 all); a part showing worn equipment only when the item's template
    // (the slot's, from slotTemplate) asks for the look's colours, and then in equipment mode.
    void ApplyLookColoursToParts(int nPart, const class CUpdateInfo* pLook, const int32_t* pChoices,
                                 const std::function<const CUpdateInfo*(int nSlot)>& slotTemplate);
    // Colours of the look for one part: random (from the seed) or chosen.
    void ApplyLookColours(int nPart, const class CUpdateInfo* pLook, const int32_t* pChoices, bool bEquipmentMode);
};

// The look parts that the unit's worn items hide.
uint32_t GetWornHiddenParts(const CUnit& unit);
// World position (world units) of a model's locator: its record carried by the model's world matrix.
void GetModelLocatorPosition(c_ENTITY_MODEL& model, int nLocator, bool bUpdate, float (&out)[3]);
// A new unit's look seed: a generator of the looks' own, so that the shared game generator stays put.
uint16_t NextCharacterSeed();
// Builds a model view's mesh from a unit creation record: a unit's figure, or an equipment artefact's item.
void BuildObjectMesh(const SUnitCreateParams& record, SCharacterMesh& mesh, int nLookIndex, const int32_t* pChoices,
                     const int32_t* pColourChoices, const CScalerValues* pHeadValues,
                     const CScalerValues* pBodyValues);
// The choice of look part nPart's model: by the choices when given, else by the seed's draw.
const char* ChooseLookModel(const class CUpdateInfo* pLook, int nPart, const int32_t* pChoices, int nDraw);
