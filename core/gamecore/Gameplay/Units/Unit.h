#pragma once
// The world object of every creature that fights, casts, carries equipment and has role-playing
// statistics (monsters, townspeople, shopkeepers and the heroes): the unit base with the carried objects,
// the statistics block the rules script computes, the active effects, the regeneration rates and the
// combat, casting, mounting, gesture and talk state, with its per-turn update and stored form.
//
// Combat, casting, the character mesh and the look are the combat, magic and character-model code's;
// the unit keeps and stores their fields. Main thread only.
#include <cstdint>
#include <vector>

#include "enginecore/Misc/Math3D.h"
#include "gamecore/Gameplay/Character/CharacterMesh.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/UnitBase.h"
#include "gamecore/Gameplay/Units/InventoryItem.h"
#include "gamecore/Gameplay/Units/RidingCounts.h"
#include "gamecore/Gameplay/Units/UnitStats.h"

class CCommandInfoArray;
class CDynamic;
class CEquipment;
struct SSpellParams;
class CGeneric;
class CMagicClub;
class CWeapon;

// Unit params word 29: the template of the unit's own weapon, which nothing knocks away.
constexpr int PARAMS_WORD_BUILT_IN_WEAPON = 29;

// Storeable flag of a unit a summon spell made: its hits count for the hero that summoned it.
constexpr uint32_t OBJECT_FLAG_SUMMONED = 0x400;

// Unit flags of m_nUnitFlags the unit code reads.
constexpr uint32_t UNIT_STATS_INVALID = 0x1;
constexpr uint32_t UNIT_WEAPONS_DRAWN = 0x2;
// The weapon of equipment slot 8 is drawn.
constexpr uint32_t UNIT_SLOT8_WEAPON_DRAWN = 0x4;
// The unit sneaks (crouched); the same bit the character mesh reads for the slot-8 weapon.
constexpr uint32_t UNIT_SNEAKING = 0x4;
constexpr uint32_t UNIT_LEVEL_GAINED = 0x8;
// Combat bits: struck this turn, free attack, attack on the move, a blow of this attack landed, the
// lunge already shortened, the attack uses the key-8 weapon, stance variant, facing locked.
constexpr uint32_t UNIT_STRUCK = 0x10;
constexpr uint32_t UNIT_FREE_ATTACK = 0x20;
constexpr uint32_t UNIT_ATTACK_ON_MOVE = 0x40;
constexpr uint32_t UNIT_BLOW_LANDED = 0x80;
constexpr uint32_t UNIT_LUNGE_SHORTENED = 0x200;
constexpr uint32_t UNIT_KEY8_ATTACK = 0x400;
constexpr uint32_t UNIT_STANCE_VARIANT = 0x800;
// Shots: the draw is held at its last marker (the blow-landed bit), a release is requested, the shot is
// aimed at the target, the bow is held drawn, the aim does not follow the target.
constexpr uint32_t UNIT_DRAW_HELD = UNIT_BLOW_LANDED;
constexpr uint32_t UNIT_RELEASE_REQUESTED = 0x100;
constexpr uint32_t UNIT_SHOT_AIMED = 0x1000;
constexpr uint32_t UNIT_BOW_HELD = 0x20000000;
constexpr uint32_t UNIT_AIM_FREE = 0x40000000;
constexpr uint32_t UNIT_FACING_LOCKED = 0x2000;
// The lean values are shown, and they decay each turn.
constexpr uint32_t UNIT_LEAN_ACTIVE = 0x4000;
constexpr uint32_t UNIT_LEAN_DECAYS = 0x8000;
// Free-hand mode: the hands are kept empty (no weapons drawn, no sneaking).
constexpr uint32_t UNIT_FREE_HAND = 0x10000;
// An animation-sequence action runs (its root-motion animation moves the mesh).
constexpr uint32_t UNIT_ROOT_MOTION = 0x20000;
constexpr uint32_t UNIT_ASLEEP = 0x8000000;
constexpr uint32_t UNIT_PARALYSED = 0x10000000;
// Unit params flag (PARAMS_WORD_UNIT_FLAGS): the unit shows the object marker below while it casts and
// when a hero notices it.
constexpr uint32_t UNIT_PARAMS_SHOWS_MARK = 0x400000;
constexpr uint32_t OBJECT_FLAG_MARKED = 0x4000000;
// Combat action kinds and states of CUnit.
enum EUnitCombatAction : int8_t {
    ACTION_DRAW_OR_SHEATHE = 11,
    // Weapons on the move: drawn at once for a move to words 1 to 3 (word 7 its mode); drawn (word 7 1)
    // or put away over the running move; a move to words 1 to 3, or a steer, with the weapons changing.
    ACTION_MOVE_ARMED = 12,
    ACTION_READINESS_ON_MOVE = 13,
    ACTION_MOVE_READY = 14,
    ACTION_STEER_READY = 15,
    ACTION_ATTACK_TARGET = 16,
    ACTION_FREE_ATTACK = 17,
    // A rider's swing on the move (word 7 the aim): ending with the move, or going on turning; and the
    // move (a move to, a steer, a turn) that a waiting one becomes while the swing runs.
    ACTION_ATTACK_ON_MOVE = 18,
    ACTION_ATTACK_ON_MOVE_KEEP = 19,
    ACTION_ATTACK_MOVE_TO = 20,
    ACTION_ATTACK_STEER = 21,
    ACTION_ATTACK_TURN_TO = 22,
    ACTION_SHOVE = 33,
    // The aimed shot: hold the bow drawn without a target, release at a target, hold it drawn at a
    // target, release.
    ACTION_AIM_FREE = 23,
    ACTION_RELEASE_AT = 24,
    ACTION_AIM_AT = 36,
    ACTION_RELEASE = 37,
};
// Casting: action kinds and states.
enum EUnitCastAction : int8_t {
    ACTION_CAST_SELF = 25,
    ACTION_CAST_TARGET = 26,
    ACTION_CAST_READY = 38,
};
enum EUnitCastState : int8_t {
    ACTION_STATE_CAST_SELF = 21,
    ACTION_STATE_CAST_TURN = 22,
    ACTION_STATE_CAST_TARGET = 23,
    ACTION_STATE_CAST_READY = 40,
};
// Readiness of a targeted cast.
enum ECastReadiness {
    CAST_NOT_READY = 0,
    CAST_READY_NO_TARGET = 1,
    CAST_PATH_BLOCKED = 2,
    CAST_NOT_FACING = 4,
    CAST_READY = 5,
};
// Mounting, dismounting and the special actions: action kinds and the states they run in (a kind
// starts the state of the same number).
enum EUnitSpecialAction : int8_t {
    // Laying the prepared trap at the point of words 1 to 3, or ahead; sneaking on or off (word 7).
    ACTION_LAY_TRAP_AT = 27,
    ACTION_LAY_TRAP_AHEAD = 28,
    ACTION_SNEAK = 29,
    ACTION_MOUNT = 30,
    ACTION_DISMOUNT = 31,
    ACTION_CALL_MOUNT = 32,
    ACTION_GESTURE = 34,
};
enum EUnitSpecialState : int8_t {
    ACTION_STATE_LAY_TRAP = 24,
    ACTION_STATE_CROUCH = 25,
    ACTION_STATE_STAND_UP = 26,
    ACTION_STATE_MOUNT = 30,
    ACTION_STATE_DISMOUNT = 31,
    ACTION_STATE_CALL_MOUNT = 32,
    ACTION_STATE_GESTURE = 34,
    ACTION_STATE_WAIT_A = 35,
    ACTION_STATE_WAIT_B = 36,
    // Turning on the spot toward the direction an action of kind 35 chose.
    ACTION_STATE_TURN_TO_TARGET = 37,
    // A plain animation (the debug console's).
    ACTION_STATE_ANIMATION = 8,
    // An animation-sequence action (opening a chest or a body): its marks, then its tail.
    ACTION_STATE_SEQUENCE = 38,
    ACTION_STATE_SEQUENCE_TAIL = 39,
    // Poses: held facing (ended only by its reaction), the talk pose playing, and its face frozen.
    ACTION_STATE_HELD_POSE = 27,
    ACTION_STATE_TALK = 28,
    ACTION_STATE_TALK_FROZEN = 29,
};
// Unit base flags of a held pose: the restricted pose of EnterPose, and the free one of EnterPose2, which
// the next action ends.
constexpr uint32_t UNIT_FLAG_POSE = UNIT_FLAG_RESTRICTED;
constexpr uint32_t UNIT_FLAG_FREE_POSE = 0x1000;
// Animations of mounting: from the two sides, dismounting to the two sides, the quick dismount's
// landing place and calling the own mount.
constexpr int ANIM_MOUNT_LEFT = 80;
constexpr int ANIM_MOUNT_RIGHT = 81;
constexpr int ANIM_DISMOUNT_LEFT = 82;
constexpr int ANIM_DISMOUNT_RIGHT = 83;
constexpr int ANIM_QUICK_DISMOUNT = 135;
constexpr int ANIM_CALL_MOUNT = 79;
// Gestures are animations 179 + n for n in 0..24; waits play 215 (A) and 214 (B).
constexpr int ANIM_GESTURE_FIRST = 179;
constexpr int GESTURE_COUNT = 25;
constexpr int ANIM_WAIT_A = 215;
constexpr int ANIM_WAIT_B = 214;
// The run of a unit whose movement controller rides.
constexpr int ANIM_CONTROLLER_RIDING_RUN = 210;
// The combat idle of a unit ready to fight.
constexpr int ANIM_READY_IDLE = 1;
// Sneaking: the crouched idle a unit needs to sneak, crouching down and standing up.
constexpr int ANIM_SNEAK_IDLE = 31;
constexpr int ANIM_CROUCH = 175;
constexpr int ANIM_STAND_UP = 176;
// Laying a trap standing and sneaking (the trap goes down at the marker frames); held by a trap.
constexpr int ANIM_LAY_TRAP = 173;
constexpr int ANIM_LAY_TRAP_SNEAKING = 174;
constexpr int ANIM_HELD_BY_TRAP = 172;
// Opening a gate or a chest: the gate opens at the animation's mark.
constexpr int ANIM_OPEN_GATE = 207;
// Gesture loop counter values besides a count of loops played.
constexpr int16_t GESTURE_IDLE = -1;
constexpr int16_t GESTURE_STOP_ASKED = -2;
constexpr int16_t GESTURE_ENDING = -3;
// Storeable flag of a mount someone is getting onto.
constexpr uint32_t MOUNT_FLAG_BEING_MOUNTED = 0x1000000;

// Magic slots a unit has once it has any.
constexpr int MAGIC_SLOT_COUNT = 3;
enum EUnitCombatState : int8_t {
    ACTION_STATE_DRAWING = 9,
    ACTION_STATE_SHEATHING = 10,
    // Moving while the weapons are drawn or put away.
    ACTION_STATE_READINESS_ON_MOVE = 11,
    ACTION_STATE_MELEE = 12,
    ACTION_STATE_MELEE_REACTION = 13,
    ACTION_STATE_SWING = 14,
    ACTION_STATE_ATTACK_ON_MOVE = 15,
    ACTION_STATE_RANGED = 16,
    ACTION_STATE_RANGED_REACTION = 17,
    ACTION_STATE_SHOOTING = 18,
    ACTION_STATE_AIMED_SHOT = 19,
    ACTION_STATE_REACTION = 20,
    ACTION_STATE_SHOVE = 33,
};
// Turns a drawn weapon keeps the last opponent remembered.
constexpr int16_t REMEMBER_TURNS = 150;
// Archive version of the last-contact turn (1.1).
constexpr uint32_t UNIT_VERSION_CONTACT_TURN = (1u << 24) | (1u << 16);
// Archive version of the animation movement still owed (1.36, the saves this program writes).
constexpr uint32_t UNIT_VERSION_ANIMATION_MOVEMENT = (36u << 24) | (1u << 16);

// What a unit's scripts keep with it; the cleared record is the default.
struct SUnitScriptRecord {
    int8_t m_nKind = 0;
    int32_t m_nFirst = -1;
    int32_t m_nSecond = -1;
    int16_t m_nDuration = 0;
};

// A magic slot: its spell cards and its booster cards.
struct CMagicSlot {
    CInventoryItems m_arrCards;
    CInventoryItems m_arrBoosters;
};
// A magic hit waiting to land.
struct CDelayedMagicHitTarget {
    CRef<CStoreable> m_pTarget;
    uint8_t m_nSlot = 0;
    uint32_t m_nCard = 0;
    int16_t m_nCountdown = 0;
};
// A unit this unit summoned.
struct CMagicSummonedUnit {
    CRef<CStoreable> m_pUnit;
    uint32_t m_nCard = 0;
};

class CUnit;
// The last quad a blade swept: the hand, then the previous segment's two points and the current one's;
// the rag-doll force code reads it.
struct SBladeTrace {
    int nHand = 0;
    CSPoint3D aPoints[4] = {};
};
const SBladeTrace& GetLastBladeTrace();
// The quad whose blows are being resolved right now; null outside a blade's hit test.
const SBladeTrace* GetActiveBladeSweep();
// Publishes a swept quad as the active sweep for as long as it lives.
class CActiveBladeSweep {
public:
    explicit CActiveBladeSweep(const SBladeTrace& trace);
    ~CActiveBladeSweep();
    CActiveBladeSweep(const CActiveBladeSweep&) = delete;
    CActiveBladeSweep& operator=(const CActiveBladeSweep&) = delete;
};
// What the bar needs of a unit script's command: its priority and group, its flags (bit 0x2 goes to
// the entry) and the display value the instance selects (-1 without one).
struct SScriptCommandMeta {
    int32_t nPriority = -1;
    int32_t nGroup = -1;
    uint32_t nFlags = 0;
    int32_t nDisplayValue = -1;
};
constexpr uint32_t SCRIPT_COMMAND_FLAG_BAR = 0x2;
// False (meta reset) when the script has no such command.
bool GetScriptCommandMeta(SScriptInstance* pScript, int nType, SScriptCommandMeta& meta);
// The object is a CUnit (null: no).
bool IsUnitObject(const CStoreable* pObject);
// The animation params the unit a creation record makes would play from (no weapons drawn); 0 for a
// template that is no unit.
uint32_t GetAnimationSetForCreateParams(const SUnitCreateParams& record);
// The rules action code of a command-bar type (types up to 65: type - 26; 66 and 67: 25 and 28 with
// the flag set; -1 above).
int GetCommandActionCode(int nType, int& bFlag);
// The distance from the other object to the object's centre: its position moved by its mesh's "CENTER"
// point, turned by its facing (its position when the mesh has none); 0 for no object.
int32_t GetDistanceToCenter(const CStoreable* pObject, const CStoreable* pOther);
// A simple passive whose params block orders given on it (params flag 0x80000).
bool IsBlockedPassive(const CStoreable* pObject);

// The quarter i (0..3) whose direction facing + 64 x i lies closest to the wanted one (the first of equals).
int ChooseSideStepQuarter(uint8_t nFacing, uint8_t nWanted);
// The unit can side-step: on foot, not sneaking, free to move, with the backward step animation.
bool CanSideStep(const CUnit& unit);

// The orders a click on an object gives any unit (GetDefaultOrderFor): mounting it, opening the gate.
constexpr int COMMAND_MOUNT = 34;
constexpr int COMMAND_GATE = 44;

class CUnit : public CUnitBase {
public:
    static constexpr unsigned CLASS_ID = 0x10212;

    CUnit();

    // Stored form: CUnitBase's, then the unit's fields in record order; the last-contact turn only from
    // archives of 1.1 on.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // Binds the params and computes the starting statistics (rules command 10), full hit and magic
    // points and the regeneration rates.
    void BindParams(uint32_t nParamsId) override;
    // ---- creation from an object-id record (UnitCreation.cpp) ----
    // The record's template bound, then per place 0..12 the entry's equipment made from its values and
    // worn there (a place the built-in weapon holds keeps it).
    void ApplyObjectId(const SUnitCreateParams& record) override;
    // A unit whose body variant is not chosen yet (negative) draws one from the shared generator first: an
    // index into the template's look list, else a value of the model name's "[first-last]" range. The
    // statistics come from rules command 10 with the record's creation value (without rules script, 100
    // hit points in the still and physics kinds).
    void SetUpFromCreateParams(const SUnitCreateParams& record);
    // The body variant byte (the entity's variant as a signed byte; negative: not chosen). A plain unit
    // wears the look of its variant.
    int GetBodyVariant() const;
    // The mesh key of the body variant: the entry of the template's variant list at the variant (the last
    // for a variant beyond the list, the first for none chosen); 0 without a list.
    uint32_t GetMeshKey() const;
    // A unit is drawn as its composite character mesh, whose parts name their own models; the entity
    // behind it stands for the default mesh, while the footprint stays its template's model's.
    const char* GetModelName() const override;
    const char* GetFootprintModelName() const override { return GetParamsModelName(); }
    // The record of the template wearing the look of its mesh key: its box, height and slots. Without
    // one the footprint model's record stands in, so that a unit never stands as the default record's
    // flat box.
    const CGameMeshParams* FindOwnMeshParams() const override;
    // The record that makes this unit again: its template, its level and its equipment by place.
    void FillCreateParams(SUnitCreateParams& record) const;
    // A named unit's description names what it is and carries now.
    int DumpToText(CSStringA& strOut) override;
    // The turn: effects, regeneration, the base update (orders, script, actions), then the carried
    // objects from last to first. Without life only the effects, the base update and the companions.
    int UpdateTurn() override;
    // Settles every transient state when the unit's area goes dormant: delayed hits, paralysis, sleep,
    // timed effects.
    int OnCellDeactivated() override;
    // The look alone, for a unit the turn does not reach: its mesh parts while it was drawn lately, its
    // rag doll, and its idle animation while the presentation's switch asks for it.
    int UpdateVisual() override;
    void ReleaseEntity(int nMode) override;

    // Hit points live in the statistics block.
    int GetHitPoints() const override;
    int GetMaxHitPoints() const override;
    int SetHitPoints(int nHitPoints) override;
    void Heal(int nAmount) override;
    void InvalidateStats() override;

    // ---- look and body (UnitLook.cpp) ----
    // The look in use, and the choices a unit makes for it (a plain unit has none: its seed decides):
    // eight look-part choices and six colour choices.
    virtual int GetLookIndex() const { return GetBodyVariant(); }
    virtual const int32_t* GetLookChoices() const { return nullptr; }
    virtual const int32_t* GetColourChoices() const { return nullptr; }
    // Slider positions of the body's and the head's scaler templates; null for a plain unit.
    virtual const CScalerValues* GetBodyScalerValues() const { return nullptr; }
    virtual const CScalerValues* GetHeadScalerValues() const { return nullptr; }
    // Non-zero when a carried item counts as not worn.
    virtual int IsItemNotWorn(const CGeneric* /*pItem*/) const { return 0; }
    // The weapon of hand 0 or 1 is held in hand (weapons drawn); the slot-8 weapon is drawn.
    bool IsWeaponInHand(int nHand) const;
    bool IsSlot8WeaponDrawn() const { return (m_nUnitFlags & UNIT_SLOT8_WEAPON_DRAWN) != 0; }
    // Slots 9 to 12 never show; slot 7 (ammunition) only beside a hand weapon that shoots it.
    bool IsEquipmentSlotShown(int nSlot) const;
    // The animation params (the table) the unit plays from now: its template's, or the one the weapons
    // and gear in its hands select (UnitAnimationSet.cpp); 0 for none.
    virtual uint32_t GetAnimationSet() const;
    uint32_t GetAnimParamsId() const override { return GetAnimationSet(); }
    SCharacterMesh& GetCharacterMesh() { return m_mesh; }
    // While the root-motion animation plays, the mesh parts keep looping.
    bool IsRootMotionPlaying() const;
    // Where the look stands (engine units) and its three angles (radians): the unit's place or its
    // controller's, raised by the draw height, moved by a root motion that plays.
    void GetLookPlacement(c_VECTOR& position, float (&afAngles)[3]) const;
    // The height the look stands above the unit's place (world units): with a rag doll the plain base
    // height, else the entity height of the mesh parameters, fading out while a death animation plays.
    int GetDrawHeight() const;
    // A built look that moved or turned since it was last placed takes its new place now.
    void SyncEntityTransform();
    // Shows the walk cycle nSteps frames on (nothing below 2): the run that bRun asks for (the riding
    // controller's run, else the run or the sneaking walk) steps on from where it is; any other
    // animation gives way on the mesh to the walk the unit would take, shown nSteps into its range.
    void SetWalkCycleFrame(int nSteps, bool bRun);
    // A hero carrying effect visuals: once its turn has moved it, its look (and its mount's) takes the new
    // place and the hand and the visuals their new matrices, so what the visuals emit this turn leaves
    // from where the hand now is.
    void SyncCarriedEffectEntities();

    // ---- experience and levels (UnitProgress.cpp) ----
    // Adds points and hundredths (negative points: nothing); a level may follow.
    void AddExperience(int32_t nPoints, int32_t nHundredths);
    // Raises the level to what the rules script's thresholds allow.
    void CheckLevelUp();
    void AddAttributePoints(int32_t nCount);
    void AddSkillPoints(int32_t nCount);
    virtual void OnLevelValueChanged(int nOldLevel, int nNewLevel);
    // After this unit's hit (pHitter: its weapon or missile) took the victim from nBefore to nAfter
    // hit points; bKilled when it died of it. A summoned unit's hits count for the first player's hero
    // that summoned it; nothing else for a plain unit.
    virtual void OnDamageDealt(CStoreable* pVictim, const CGeneric* pHitter, int nBefore, int nAfter, int bKilled);

    // ---- magic points (UnitProgress.cpp) ----
    // The pool is the unit's own points plus the charge of the magic club held at equipment place 0; its
    // ceiling the own maximum plus the club's capacity. Spending takes the club's charge first; setting
    // fills the own points first and stores only the rest in the club.
    int32_t GetMagicPoints() const;
    int32_t GetMaxMagicPoints() const;
    // The magic club held at equipment place 0; null without one.
    CMagicClub* GetHeldMagicClub() const;
    // 1 when paid, 0 (nothing changed) when the pool holds less.
    int SpendMagicPoints(int32_t nAmount);
    void SetMagicPoints(int32_t nValue);
    void AddMagicPoints(int32_t nDelta);
    // After every change of the pool, with the total before: slots whose cost was crossed invalidate the
    // statistics; an empty pool ends the magic-shield effects.
    void OnMagicPointsChanged(int32_t nPrevious);
    void RegenerateHitPoints();
    void RegenerateMagicPoints();

    // ---- active effects and potions (UnitEffects.cpp) ----
    // Appends a zeroed effect (copying the source's effect data) and returns it; a follower template
    // (nVisual) becomes its lasting visual.
    CPotionItem& AddActiveEffect(const CPotionItem* pSource, uint32_t nVisual = 0);
    // The visual hands over to another effect of its template (or runs out and the end visual shows),
    // then the effect goes.
    void RemoveActiveEffect(int nIndex);
    void TickEffects();
    // Effect nIndex takes the lasting visual template nLasting and the end template nEnd (0: keep its
    // own). Its old visual passes to another effect of the old template without one, else leaves (with
    // a new template) or runs out; with bEnding the end visual shows once. Effects of one template share
    // one visual.
    void SetEffectVisual(int nIndex, uint32_t nLasting, uint32_t nEnd, bool bEnding);
    // A hit by the carrier puts particles on the unit (params word 28): a dynamic object bound to special
    // update 2 showing the carrier's model (or its particle effect's first model), at one of the record's
    // attachment places drawn by a generator of its own. Only on a shown unit whose mesh is built.
    void SpawnHitParticles(const CGeneric& carrier);
    // Spreads the visuals' facings evenly round the unit; the visual of effect nIndex turns at once.
    void SpaceEffectVisuals(int nIndex);
    int FindEffectByFlags(uint32_t nMask) const;
    int CountEffectsWith(uint32_t nMask) const;
    int FindEffectBySource(const char* szName) const;
    int CountAllPartiesEffects() const;
    int GetWeaponEffectId() const;
    void RemoveMagicShieldEffects();
    // Whether drinking the potion block would change anything (bCheckState: for this unit now).
    bool IsPotionUseful(const uint8_t* pPotion, bool bCheckState) const;
    // 1 when drunk, 0 when refused. A lasting potion becomes an effect; with bCompanion its companion
    // object follows the drinker.
    int UsePotion(const uint8_t* pPotion, bool bCompanion);
    // Recomputes the regeneration rates (and, with bRules, lets the rules script recompute first).
    void RefreshEquipmentStats(int nIgnored, int bRules);
    // Damage passes reflection, the magic shield and absorption before the base takes it.
    int OnHit(CStoreable* pMissile, CStoreable* pAttacker, int nIgnored, int nDamage, int nExtra, int nKind,
              int nFlags) override;
    // Poison is noted only while no effect makes the unit immune to it.
    void AddDamage(int nAmount, CStoreable* pAttacker) override;
    // A sneaking unit moves and turns at its sneaking pace (params words 17 and 18); a slowing effect
    // halves every speed (never below 1), not the turn rates.
    void GetSpeeds(int32_t (&anSpeeds)[5]) const override;

    // ---- carried objects (UnitCarried.cpp) ----
    // Weapons first, then other equipment, then the rest; an object standing in a level is refused.
    void AddItem(CGeneric* pObject);
    // Equipment that leaves the unit forgets its owner.
    void RemoveItem(CGeneric* pObject);
    // The carried equipment in body slot nKey (0 and 1 the hands, 3 armour, 7 ammunition); null for none.
    // A hero's blocked hand 1 reads as empty.
    virtual CEquipment* GetEquipmentByKey(int nKey) const;
    // The same for a weapon.
    CWeapon* GetWeaponByKey(int nKey) const;
    // The equipment of hand 1 (a hero's blocked hand too) moves into hand 0; it, or null for none.
    CEquipment* MoveEquipmentToHand0();
    // A new equipment object of the template (its class decides weapon, club or card) carrying a copy of
    // the 154-byte block (null: zeros), worn in the slot; null when the template is no equipment.
    CEquipment* CreateEquipmentFromBlock(uint32_t nTemplateId, const uint8_t* pBlock, uint8_t nSlot);
    // A new equipment object of the template whose block the rules script generates from the values,
    // worn in the slot; null when the template is no equipment.
    CEquipment* CreateEquipment(uint32_t nTemplateId, int32_t nValueA, int32_t nValueB, int32_t nLook, uint8_t nSlot);
    // The carried object at the index when it is equipment; null otherwise or out of range.
    CEquipment* GetEquipmentAt(int nIndex) const;
    // Takes off the equipment of the slot; with bRebuild the look and the action follow at once.
    void RemoveEquipmentInPlace(int nSlot, bool bRebuild);
    // Carried companions that were taken from their host go.
    void RemoveDetachedCompanions();
    // After the equipment of the slots in the mask changed: animation table, mesh parts, stance and
    // statistics follow; the running action goes on in the new look when it still can, else it stops.
    virtual void RebuildChangedEquipment(uint32_t nMask);
    // Plays the current animation again from the same share of its length (the table may have changed
    // with the equipment); 0 when there is none or its marks are gone.
    int RestartAnimationKeepingPhase();
    // The hand weapon strikes directly (hit params whose hits do not fly).
    bool HeldWeaponAmmoFlagClear() const;
    // There is a hand weapon and it does not strike directly: no hit params, or hits that fly.
    bool HeldWeaponAmmoFlagSetOrNone() const;
    // Whether the hand weapon can be used now: on foot any, riding as the rules script allows for the
    // weapon's kind of strike; false without one.
    virtual bool CanUseHeldWeapon() const;
    // The hand weapon has a missile to fire (its own or the carried ammunition's).
    bool HasWeaponWithAmmo() const;
    // The level notices reach the carried objects and the own companion too; a unit shown no longer lets
    // go of its mesh's parts.
    void OnLevelLoaded(CWorld* pLevel) override;
    void OnLevelShift(CWorld* pOld, CWorld* pNew, int nDx, int nDy) override;
    void OnShowHide(int nShow) override;
    // A player leaving reaches the carried objects (not the own companion).
    void OnPlayerLeft(int nPlayer) override;
    void OnPlayerSlotCleared(int nPlayer) override;
    // Bound to its level again: the base's binding, then the carried objects and the own companion follow.
    void AttachToLevel(int nValue) override;
    // With a the carried objects and the own companion refresh first; then the unit's look, its glow and
    // its lean layers (shown again at once with b).
    void RefreshLook(int a, int b) override;
    // The look flags go to the mesh's parts and on to what the unit carries; the indoor flag reaches the
    // base companion, the carried objects and the own companion.
    void ApplyModelFlag(int nBit, int bOn) override;
    void ApplyFlag20(int bOn) override;
    // A unit whose params name its own weapon holds it in hand 0 (once; never knocked away).
    void EquipBuiltInWeapon();
    // The effect the unit's mesh shows: its own timed effect when one is set, else the strongest glow
    // of the companions it carries (the first of equals), else none.
    void RefreshGlow();
    // Sets the timed effect, then shows it.
    void SetTimedEntityEffect(uint8_t nEffect, uint8_t nStrength, int16_t nTurns) override;

    // ---- what blows take (UnitItemLoss.cpp) ----
    // The hand-0 weapon breaks: it becomes its broken form, or is lost (a hand-1 item that moves to
    // hand 0 then takes its place). Nothing for a weapon that cannot break.
    void BreakHandWeapon();
    // The hand-1 item of the off-hand kind falls to the ground at the unit's feet.
    void PullShield();
    // The drawn weapon (hand 0, else hand 1) falls to the ground, unless it cannot be knocked out, has
    // no dropped form or is the unit's own built-in weapon.
    void Disarm();
    // Takes the weapon of hand nHand off.
    void UnequipHand(int nHand);
    // Hands whose items changed (bit n: hand n): held back while swinging or reacting.
    void ChangeHands(uint32_t nMask);
    // The end of a swing or reaction: the hands that changed during it are rebuilt.
    void RebuildPendingHands();
    // Takes the item out of hand nHand; the hand mask that changed (3 when the item left hand 0 and the
    // hand-1 item moved over).
    uint32_t TakeFromHand(int nHand, CEquipment& item);
    int GetWeaponCount() const;
    int GetEquipmentCount() const;
    // Carried equipment with a dropped form, the unit's own built-in weapon aside.
    int CountDroppableEquipment() const override;
    // The first carried equipment object of the template (its index among the carried objects), -1
    // for none; how many there are.
    int FindCarriedEquipment(uint32_t nTemplateId) const;
    int CountCarriedEquipment(uint32_t nTemplateId) const;
    // The pieces of the card template in every magic slot, main cards and boosters.
    int CountMagicCards(uint32_t nTemplateId) const;

    // ---- combat: actions and targets (UnitCombat.cpp) ----
    // The per-turn step of the running action: the combat states here, the others the base's.
    int UpdateAction() override;
    // Starts the combat action kinds (draw or sheathe 11, attack a target 16); others go to the base.
    void StartAction(const CScriptCall& action, int nPreviousState) override;
    // A waiting action meets a running combat state: taken over, kept waiting, or ending the state.
    int ContinueAction(const CScriptCall* pNext, int nFlag) override;
    // Sets the object fought (null drops it; a drawn weapon keeps the last opponent remembered).
    void SetCombatTarget(CStoreable* pTarget);
    // Leaves a fight: the target dropped, the free-attack bit cleared, the opponent remembered or not.
    void DropCombatTarget();
    // Weapons drawn and a hand weapon that can hit.
    bool HasUsableDrawnWeapon() const;
    // Once a turn: the combat statistics decay and the remembered opponent is kept or forgotten.
    void UpdateCombatMemory();
    // Stores the game turn when this unit and a friendly unit exchange an attack.
    void NoteCombatContact(const CStoreable* pTarget);
    // Every object that is not a unit; units other than the own mount and other parties.
    bool CanAttack(const CStoreable* pObject) const;
    // While an effect makes the unit a member of every party, a set of them all: it counts every unit as
    // its friend (others still judge it by its own numbers).
    const CPartyNumsArray& GetPartyNumbers() const override;
    // The other is a unit of a party of this one's.
    bool IsFriend(const CStoreable* pOther) const;
    // Sets or clears the weapons-drawn bit; clearing ends the combat stance.
    void SetWeaponsDrawnFlag(bool bDrawn);
    // Asks the rules script to take up stance nCode (-1: none) with the variant; codes from 40 on are
    // refused (0). A request the rules script makes while it answers one only stores the stance (1).
    int SetCombatStance(int nCode);
    int SetCombatStanceEx(int nCode, int bVariant);
    // Ends stance 22 and lets the rules script recompute the equipment's values.
    void ClearStance22();
    // The turns the script-set stance lasts (0: none); setting them recomputes the derived values, and
    // setting 0 ends stance 22 at once. Kept within the 16 bits the unit stores.
    int16_t GetStanceTurns() const { return m_nStanceTurns; }
    void SetStanceTurns(int32_t nTurns);
    // A hero noticed this unit: the unit shows its mark when its params ask for one, and the hero, when it
    // has a remark controller, may remark on meeting it.
    void NoticeByHero(CStoreable* pHero);
    // The rules script allows stance action nCode (22 to 39; others 0) with the value on the object.
    int CheckStanceAction(int nCode, int nValue, CStoreable* pObject);
    // The hand weapon (hand 0, else hand 1); the striking weapon of a blow (the second hand's with
    // bSecondHand when both hands hold one).
    CWeapon* GetHandWeapon() const;
    CWeapon* GetStrikingWeapon(bool bSecondHand) const;
    // The weapon of hand 1 when hand 0 holds one too; null otherwise.
    CWeapon* GetSecondHandWeapon() const;
    // The weapon a swing strikes with at a marker of the kind: the key-8 weapon in a key-8 attack, else
    // the striking weapon (the second hand's for a negative kind).
    CWeapon* GetSwingWeapon(int8_t nMarkerKind) const;
    // The trails of the swinging weapons: the key-8 weapon's with bKey8, else the hand weapon's and,
    // when hand 0 holds one, the hand-1 weapon's. Stopping switches off the first weapon found under key
    // 8, 0 or 1 and empties its trail.
    void StartWeaponTrails(bool bKey8);
    void StopWeaponTrails();
    // IsAttackInReach with the weapon's reach, the lunge added on foot when asked: 0, 4 or 5.
    int IsInWeaponReach(const CWeapon* pWeapon, const CStoreable* pTarget, bool bLunge, bool bSwing,
                        int* pAngle) const;
    // Turns toward the direction by at most the turn rate; true when facing it within the tolerance.
    bool TurnToward(uint8_t nDirection, int nTolerance);
    // A place from which to attack the target: a free place at 70/100 of the melee reach (with the lunge
    // on foot) around it, or beside a solid box of an object; at the target itself without a weapon or
    // with bNoWeapon. False, with the target's own position, when no place is free.
    bool FindApproachPoint(const CStoreable& target, bool bNoWeapon, CSPoint3D& out) const;
    // A rider is struck from its sides: the nearer to this unit of the two with room, at nDistance.
    bool FindRiderSidePlace(const CStoreable& rider, int32_t nDistance, CSPoint3D& out) const;
    CStoreable* GetCombatTarget() const { return m_pCombatTarget.Get(); }
    // The combat target while it can still be shot at (alive, on this level).
    CStoreable* GetShotTarget() const;
    CStoreable* GetRememberedTarget() const { return m_pRememberedTarget.Get(); }
    int16_t GetRememberTurns() const { return m_nRememberTurns; }
    int32_t GetLastContactTurn() const { return m_nLastContactTurn; }
    int8_t GetAttackType() const { return m_nAttackType; }
    int8_t GetLastAttackType() const { return m_nLastAttackType; }
    int8_t GetComboIndex() const { return m_nComboIndex; }
    // The frame (from the animation's first) of the marker still to come in the playing swing or cast, or
    // NO_MARKER.
    static constexpr int NO_MARKER = INT32_MIN;
    int GetNextMarkerFrame() const;
    int8_t GetComboLength() const { return m_nComboLength; }
    int8_t GetCombatStance() const { return m_nCombatStance; }

    // ---- casting (UnitMagic.cpp) ----
    // Gives a unit without slots its three empty ones.
    void EnsureMagicSlots();
    virtual int OnMagicSlotsChanged();
    // The card template slot nSlot casts; 0 for an empty slot or one outside the slots.
    uint32_t GetMagicSlotCard(int nSlot) const;
    int32_t GetMagicSlotCost(int nSlot);
    int32_t GetMagicSlotRange(int nSlot);
    // Whether slot nSlot can be cast now, with or without its cost and the cooldown.
    int CanUseMagicSlot(int nSlot, bool bCheckCost, bool bCheckCooldown);
    int IsUntargetedMagicSlot(int nSlot) const;
    int CanCastAtTarget(int nSlot, CStoreable* pTarget);
    int CheckMagicTarget(CStoreable* pTarget, int nSlot);
    // One of ECastReadiness.
    int CheckCastReadiness(int nSlot, CStoreable* pTarget);
    // The starts of action kinds 25, 26 and 38; nonzero when the cast started.
    int StartSelfCast(int nSlot);
    int StartTargetCast(int nSlot, CStoreable* pTarget, int32_t x, int32_t y, uint8_t nDirection, int8_t nExtra);
    int StartReadyCast(int nSlot);
    // The spell goes off: pays, starts the cooldown, hands the spell to its outcome. 1 when it went off.
    int ExecuteCast(int nSlot, CStoreable* pTarget, const CSPoint3D& point);
    // The world point a cast with animation nAnim leaves from.
    CSPoint3D GetCastLaunchPoint(int nAnim) const;
    // Ends a cast in any of its states.
    void AbortCast();
    int8_t GetCastSlot() const { return m_nCastSlot; }
    const std::vector<CSPoint3D>& GetCastPlaces() const { return m_arrCastPlaces; }

    // ---- spell outcomes (UnitSpells.cpp) ----
    int CastMissileSpell(int nSlot, CStoreable* pTarget, const CSPoint3D& point);
    int CastSummonSpell(int nSlot);
    int CastEffectSpell(int nSlot, CStoreable* pTarget, const CSPoint3D& point, bool bHasPoint);
    // Spells only a hero casts; a plain unit casts none.
    virtual int CastHeroSpell(int nSlot, CStoreable* pTarget, const CSPoint3D& point);
    // A carried weapon's time ran out: the unit lets go of it.
    virtual void OnWeaponExpired(CWeapon& weapon);
    // Chooses (bRecheck false) or re-checks the summon places around the point.
    int FindSummonPlaces(CStoreable* pTarget, const CSPoint3D& point, int nCount, bool bRecheck);
    // Units within nRadius of the centre whose parties meet the filter.
    void FindUnitsInArea(const CSPoint3D& centre, int32_t nRadius, const CPartyNumsArray& filter,
                         bool bIncludeSelf, std::vector<CRef<CUnit>>& arrOut);
    int ApplyMagicHit(CUnit& target, int nSlot);
    // Revives the unit; a dead one this unit's targeted cast is aimed at is first moved to a free place
    // within 640 of the cast point, which follows it.
    void ReviveAtCastPoint(CUnitBase& unit);
    // An active effect's pulse: the rules' damage, or a drain of the creatures it names (healing this
    // unit), on the units around within its radius.
    void PulseAreaEffect(int nIndex);
    // An active effect's trail: a trap of its template laid where this unit now stands, once it has
    // moved the rules' spacing from the last.
    void UpdateEffectTrail(int nIndex);
    // Once a turn: delayed hits that are due land; 1 while some remain.
    int UpdateDelayedMagicHits();
    // Once a turn: summoned units that died or left their level leave the list.
    void PruneSummonedUnits();
    // Puts a card into slot nSlot (outside 0..2: the first free one); 1 when it went in.
    int AddMagicCard(uint32_t nCard, int nSlot, int32_t nA, int32_t nB, int32_t nC);
    int ClearMagicSlot(int nSlot, bool bCards, bool bBoosters);
    const std::vector<CMagicSummonedUnit>& GetSummonedUnits() const { return m_arrSummoned; }
    // The unit (made by a summon spell from card nCard) joins the list of this unit's summons.
    void AddSummonedUnit(CStoreable* pUnit, uint32_t nCard);
    bool HasSummoned(const CStoreable* pUnit) const;

    // ---- the command bar (UnitCommandBar.cpp) ----
    // Adds an entry for every command type (5 to 163) the unit's script implements and CheckOrderTarget
    // offers: the marks and value of the check, the script command's priority (raised by the script's
    // event 1 for one-value commands) and group; the casts follow per magic slot.
    void CollectCommands(CCommandInfoArray& arrCommands);
    // An entry per filled magic slot with a spell that is no booster: type 47 for a targeted spell, 46
    // otherwise, the slot and card as its arguments, disabled when the slot cannot be cast for its cost,
    // the script's display value for the type, group nGroup + slot.
    void AddMagicSlotCommands(CCommandInfoArray& arrCommands, int32_t nGroup);
    // The order a click on the target gives: mounting it (34), opening the gate (44), or none (0). A
    // unit answers from the target alone; a hero also from the force flag and the value.
    virtual int GetDefaultOrderFor(CStoreable* pTarget, int bForce, int32_t nValue);
    // How far an order of the type reaches against the target (world units); 0 when it does not apply.
    virtual int32_t GetOrderValue(int nType, int32_t nValue, const CStoreable* pTarget);
    // Whether the command is offered (1) and, when it is, disabled, refused, active and its value.
    virtual int CheckOrderTarget(int nType, int& bDisabled, int& bRefused, int& bActive, int32_t& nValue);

    // ---- attack movement (UnitAttackMovement.cpp) ----
    // A side to step to from the base direction: candidate i (bit i of nMask) is nBase + 64 + 64 i. The
    // one facing away from the nearest other unit within 192 (not the combat target), else one drawn by
    // the shared generator; backwards when no bit is set.
    uint8_t ChooseSideAwayFromCrowd(uint8_t nBase, unsigned nMask) const;
    // Where the animation's position shift leaves the unit (clamped to the level) and its facing there;
    // false when the animation has none.
    bool GetAnimPosShiftPosition(int nAnim, CSPoint3D& place, uint8_t& nDirection) const;
    // The animation has no position shift, or no unit but pIgnore stands where it ends.
    bool IsAnimPosShiftFree(int nAnim, const CStoreable* pIgnore) const;

    // ---- aimed shots (UnitAimedShot.cpp) ----
    // Nocks and draws the bow at the target (or at none with bNoTarget); bContinuing nocks the next
    // missile of a running aimed shot.
    void StartAimedShot(CStoreable* pTarget, bool bNoTarget, bool bContinuing);
    // The target while the bow is held or drawn at it and it can be shot at; null otherwise.
    CStoreable* GetAimLockedTarget() const;
    // The draw strength (0..100) while aiming, else 0.
    int GetActionState19Value() const;
    // The special shot can be aimed at the combat target now; at the given target (none: no).
    bool CanAimedSpecialShot() const;
    bool CanSpecialShotAt(const CStoreable* pTarget) const;
    // The view's three values of an aimed shot (rules command 83, else the draw strength, 0 and 100);
    // true in state 19 when the first is positive.
    bool GetAimedShotValue(int32_t (&anValues)[3]) const;
    // On foot the aim becomes the facing; riding it becomes nDirection, kept within the game rules' range
    // around the mount's facing. The vertical aim becomes nVertical.
    void SetAimDirectionClamped(uint8_t nDirection, int8_t nVertical);
    // The aim orders (113: aim at the order's target, 114: release) when the unit's script has none.
    int ExecuteShotOrder(CCommand* pCommand) override;
    // With a locked facing: the stop order, then the turn back to the locked facing.
    void StandAfterAction() override;
    uint8_t GetAimDirection() const { return m_nAimDirection; }

    // ---- melee (UnitMelee.cpp) ----
    // The defence of this unit against the attacker's attack type: true when it reacts; the reaction
    // type goes to nReaction.
    bool TryDefend(CUnit& attacker, int nType, int& nReaction);
    // Locks the facing at nDirection (bit 0x2000) or unlocks it. Locking turns the movement of a fighting
    // unit on foot (states 12, 14) with the change of facing; unlocking stops a unit on foot in state 11.
    void LockFacing(bool bOn, uint8_t nDirection);
    // The unit turns toward nDirection while it fights: aiming (state 19) the aim follows, with the
    // vertical aim; fighting on foot without a locked facing its movement turns along.
    void OnTurnInCombat(uint8_t nDirection, int8_t nVertical);
    // Starts swing nSwing of attack nType with animation nAnim (facing pFace when given); state 14.
    void StartSwing(int nType, int nAnim, int nSwing, CStoreable* pFace);
    // What shows and sounds as swing nSwing of a weapon attack starts: the weapon's effect 0, the shout,
    // the swish and the trails.
    void StartSwingPresentation(int nSwing);

    // ---- blows and reactions (UnitBlows.cpp) ----
    // A blow of the weapon on the target: whether it lands, its damage and its effects. False when the
    // weapon cannot strike the target.
    bool ResolveBlow(CWeapon* pWeapon, CStoreable* pTarget, const CSPoint3D& hit);
    // The nearest object the weapon reaches: in front (nSide 0), or for a rider on its right (+1) or left
    // (-1) side only; null for none.
    CStoreable* FindTargetInReach(const CWeapon* pWeapon, int nSide) const;
    // How far a flying mount carries its rider during the side strike nAnim (its move per frame times the
    // animation's frames, along its facing); false (0, 0) for any other mount or none.
    bool GetMountSideOffset(int nAnim, int32_t& dx, int32_t& dy) const;
    // The object lies in the weapon's reach on the rider's side (+1 right, -1 left).
    bool IsReachedOnSide(const CWeapon* pWeapon, const CStoreable* pObject, int nSide) const;
    // Drops the carried dynamic objects marked temporary (stuck arrows and the like); the second only those
    // that have a host.
    void RemoveStuckDynamics();
    void RemoveStuckDynamicsWithHost();
    // Starts the shove of the target (state 33) when the rules allow it and it stands in shove reach in
    // front of a unit on foot.
    void StartShove(CStoreable* pTarget);

    // ---- side steps (UnitSideStep.cpp) ----
    // Steps toward facing + 64 x nQuarter (0 forward, 1 right, 2 back, 3 left) with the step animation
    // closest to it, turned so that the animation goes that way (state 5); nothing for a mounted or
    // sneaking unit, one that may not move, without the animation, or when the first step's place is taken.
    void StartSideStep(int nQuarter);
    // State 5: the animation's shift (none while paralysed or asleep), until the animation ends; a step
    // taken out of a walk then turns the unit back to the walk's facing, as the end of a wait does.
    void UpdateSideStep();
    // The shift an animation playing from frame nFirst to nLast carries the unit over (world units, in
    // direction nDirection): at constant speed, or falling linearly to 0.
    void InitAnimationShift(uint8_t nDirection, int32_t nDistance, bool bConstantSpeed, int nFirst, int nLast);
    // This frame's part of the shift, through the movement controller (pSelf does not block, reaching
    // nExtraRadius further): 1 when moved or outside the frames, 0 without a shift or when refused.
    int ApplyAnimationShift(const CUnitBase* pSelf, int nExtraRadius);

    // ---- hit reactions, knock-back and death (UnitReactions.cpp) ----
    // The rules script's reaction to a hit (the attacker is the carrier's shooter when a carrier missile
    // is given, else pAttacker): true when a reaction started.
    bool StartHitReaction(CStoreable* pCarrier, CStoreable* pAttacker, int nKind);
    // States 13, 17 and 20: the reaction that plays, and what it returns to.
    bool IsInHitReaction() const;
    // Pushed by the source: an unreacting unit on foot staggers back (animation 128, else the base's
    // push back) and answers true; a reacting one takes a positive amount as a hit instead. Nothing for a
    // unit that rides, may not be knocked back or is jumping.
    bool KnockBack(CStoreable* pSource, int nAmount, int nDamageB, int nDistance, uint8_t nHeading);
    // Every push a unit takes is a knock-back: 1 when it was handled, 0 when the unit is immune.
    int PushBack(CStoreable* pSource, int nDamageA, int nDamageB, int nDistance, uint8_t nHeading) override;
    // A unit dies into its death animation; without one it leaves its level at once.
    void Die(CStoreable* pHitter, CStoreable* pAttacker, int nKind) override;
    // Ends every action and starts a death animation chosen by how the unit died (pCarrier: the hit's
    // carrier, which pushes the rag doll), or a rag doll fall from the saddle; false when the unit has
    // no death animation.
    bool StartDying(CStoreable* pCarrier, CStoreable* pAttacker);
    // One turn of the death animation; at its end the body settles on a free place, or leaves the level
    // when the params ask for it and no keep-body count holds it (answer false).
    bool UpdateDying();
    int StepDeathAnimation() override;

    // ---- mounting and dismounting (UnitMount.cpp) ----
    // A movement under way, by the controller that moves the unit (the chain's when riding), in one of
    // the moving action states: a jump, a flight, a walk or a move attack.
    bool IsInMovingAction() const;
    // Whether this unit may get onto the mount now; with bRules the rules script has the last word.
    bool CanMount(const CUnitBase* pMount, bool bRules);
    // The place beside the mount where a mounting animation starts, its direction, height offset and
    // side animation (80 or 81); bSamePlace when both sides start at one place. False when none fits.
    bool FindMountPlace(CUnitBase& mount, CSPoint3D& place, uint8_t& nDirection, int32_t& nHeightOffset,
                        int& nSideAnim, bool& bSamePlace);
    // Starts action state 30 toward the mount; 0 when refused (nonzero without starting when the
    // mounting place's level is not active).
    int StartMount(CUnitBase* pMount);
    // The landing place of dismounting animation nAnim from the mount facing nDirection, and the level
    // that holds it (the rider's own, clamped, when none does). False without a mount.
    bool GetDismountPlace(uint8_t nDirection, CUnitBase* pMount, int nAnim, CSPoint3D& place,
                          uint8_t& nPlaceDirection, CWorld*& pPlaceLevel) const;
    // The free dismounting side for the facing (82 or 83 in nAnim); with bBoth both sides are tried and
    // one of two free sides is drawn. False when none is free.
    bool ChooseDismountSide(uint8_t nDirection, bool bBoth, int& nAnim);
    // Starts action state 31 from the mount ridden; 0 when no side is free.
    int StartDismount();
    // Gets off the mount onto the place, facing nDirection, at once.
    void DetachFromMount(CWorld* pLevel, const CSPoint3D& place, uint8_t nDirection);
    // Gets off in place; the second also ends the running action and runs the waiting ones.
    void DismountHere();
    void DismountAndStop();
    // A mount that falls or goes throws its rider off where they are.
    void GetOffMount(CUnitBase* pMount) override;
    // Gets off to the quick dismount's landing place when it is usable, else in place.
    void DismountToSide();
    // Sits on the mount at once (objects placed from a description); 0 when it may not.
    int MountAtOnce(CUnitBase* pMount);
    // Starts action state 32 (calling the own mount) when on foot and the table has the animation.
    int StartCallMount();
    // Plays the table's animation as an animation-sequence action (state 38); 0 when the table lacks it.
    int StartSequenceAction(int nAnim);
    // In state 38 at the frame of the sequence's next mark.
    bool IsAtSequenceMark() const;
    // The marks of a state-38 action are done: the animation plays out in state 39.
    void EndSequenceMarks();
    CUnitBase* GetMountTarget() const { return m_pMountTarget.Get(); }
    CUnitBase* GetOwnMount() const { return m_pOwnMount.Get(); }

    // ---- the lean of the look (UnitLook.cpp) ----
    // Sets the two lean values (ignored while aiming, and for a decaying lean while an action runs).
    void SetLean(bool bDecays, int8_t nA, int8_t nB);
    // The lean values while the lean is shown, else 0 and 0.
    void GetLean(int8_t& nA, int8_t& nB) const;
    // Once a turn: a decaying lean moves 2 toward 0 and ends at 0.
    void DecayLean();
    // A mount leans as the base unit does; any other unit's two tilts follow the saddle's gaits while it
    // rides and fall back to upright otherwise, then its blend animations are sent.
    void UpdateMountTilt() override;
    // A mount's lean pairs, any other unit's blend animations.
    void SendLeanBlend() override;
    // Up to three blend animations of the look (special updates' animations, weights in thousandths): the
    // two tilts; without them the riding aim in state 19, else the script's lean values; the pitch of
    // the mount ridden. Sorted by animation and sent to the mesh unless unchanged.
    void UpdateBlendAnimations();
    // The mount lean's bone tables on the body parts, present ones first (ascending) as the mesh reads
    // them; nothing while the mesh is not built.
    void ShowLeanBlend(const SLeanBlend& blend) override;

    // ---- gestures and waits (UnitGestures.cpp) ----
    // Whether gesture n (0..24) exists for the unit; with bWeapons also the template set's while armed.
    bool HasGestureAnimation(int nGesture, bool bWeapons) const;
    // Sets the gesture the next gesture action plays (loops -1: until stopped) and its prop template (a
    // dynamic object's template, else none); false for a gesture outside 0..24.
    bool SetPendingGesture(int nGesture, int nLoops, uint32_t nPropTemplate);
    // Starts state 34 with the pending gesture; 0 when there is none or the table lacks it.
    int StartGesture();
    // With bAsk the gesture is asked to stop after its loop (the old counter answered); without, it ends
    // now (-1).
    int StopGesture(bool bAsk);
    // Starts wait A (state 35) or B (state 36).
    void StartWait(bool bWaitB);
    // Turns left of the running wait (200 at its start).
    uint8_t GetWaitTurns() const { return m_nWaitTurns; }
    // Outside wait A always; else once the wait animation is past its middle.
    bool CanEndWait() const;
    // Starts state 37: turning toward the object (toward the point x, y when a dead object lies there);
    // 0 without an object.
    int StartTurnToTarget(CStoreable* pTarget, int32_t x, int32_t y);
    // The direction from the unit toward the object: toward the point x, y when the object is dead and a
    // point is given, across neighbour levels toward a unit, else toward the object's place; 0 without one.
    uint8_t GetDirectionToTarget(int32_t x, int32_t y, const CStoreable* pTarget) const;
    int16_t GetGesture() const { return m_nGesture; }

    // ---- animation choice (UnitAnimationChoice.cpp) ----
    // A remembered opponent, or a fight on foot (state 12), with the weapons drawn and one in a hand.
    bool IsRidingReady() const override;
    // Action state 1 or 11 (moving while the weapons change).
    bool IsInMoveAction() const override;
    // 209 while the own controller rides; in the saddle 85 when ready and in the table, else 84;
    // sneaking 31; ready to fight 1 when in the table; else the base's choice.
    int GetStateAnimation() const override;
    // 210 while the own controller rides; in the saddle by the chain's gait: 93 backing, 89 gallop, 88
    // trot, else 87; sneaking 32; swimming 216; else the base's.
    int GetRunAnimation() const override;
    // In the saddle 91 above the walk, 90 at the walk, else -1; on foot the base's.
    int GetGaitAnimation() const override;
    // In the saddle 86; else the base's.
    int GetMoveAnimation(bool bMoving) const override;
    // In the saddle 95 with bFlag, 94 without; else the run.
    int GetTurnAnimation(bool bFlag) const;
    bool IsWalkAnimation(int nIndex) const override;
    bool IsGaitAnimation(int nIndex) const override;
    bool IsLocomotionAnimation(int nIndex) const override;
    bool IsTurnAnimation(int nIndex) const override;
    bool IsTurnOrStopAnimation(int nIndex) const override;
    bool IsSwimAnimation(int nIndex) const override;
    // The mesh switches along (queued behind a transition with nQueue); another animation than an
    // animation sequence's root-motion one ends the root motion.
    void SetAnimation(int nAnim, int nQueue) override;

    // ---- face animation and talk poses (UnitFace.cpp) ----
    // The idle body animation, then the idle face (204, or 205 + the face variant) steps or starts anew.
    void UpdateIdleAnimation() override;
    // Face animation nFace of the table (pairs of first and last frame) at a range chosen by the unit's
    // position and the game turn, the same on every machine; 0 when the table has no such entry.
    int StartFaceAnimation(int nFace);
    // One frame toward the end of the face range: 1 when it moved, 0 at the end.
    int StepFaceAnimation();
    // With bClear the mesh's face animation ends; in every case the face frame is applied again.
    void ClearFaceAnimation(bool bClear);
    // States 28 and 29: the talk body animation loops (and in 28 the face talks on); nonzero while they go on.
    int UpdateTalkAction();
    int UpdateTalkBodyAction();
    // The talk pose of type nType with the face of nHold (18 choosing, 19 listening, else 0..17): state 28;
    // nothing when the unit has no entering animation for it.
    void PlayPoseAnimation(int nType, int nHold);
    // A nonzero time in state 28 freezes the face there (state 29); 0 in state 29 starts the face again.
    void FreezePoseAnimation(int nTime);
    // In states 28 and 29 the face ends and the unit holds its facing (state 27).
    void EndPoseAnimation();
    // The action ended and weapons put away, without turning: the free pose (flag 0x1000), which the next
    // action ends.
    void EnterFreePose();
    // Leaves the pose of the flag: state 0 and the queued actions run.
    void LeavePose(uint32_t nFlag);
    int16_t GetFaceAnimation() const { return m_nFaceAnimation; }
    int16_t GetFaceFrame() const { return m_nFaceFrame; }
    int16_t GetFaceFrameEnd() const { return m_nFaceFrameEnd; }
    void SetFaceVariant(int8_t nVariant) { m_nFaceVariant = nVariant; }

    // ---- animation actions, gates, facing (UnitSequences.cpp) ----
    // Plays the current animation as state 8; with bRootMotion the animation moves the mesh.
    int StartAnimationAction(bool bRootMotion);
    // The object is a live gate on the unit's level that, with bRules, the rules let the unit use (a
    // locked one not while riding).
    bool CanOpenGate(bool bRules, const CStoreable* pObject) const;
    // With bRules: starts the opening animation toward the gate, 0 when it started (1: nothing to do).
    // Without: at the animation's mark the gate opens for the unit, or refuses it (OnGateRefused); 0
    // when not at a mark.
    int OpenGate(bool bRules, CStoreable* pObject);
    // A gate refused to open for the unit (the hero remarks on it).
    virtual void OnGateRefused(CStoreable* /*pGate*/) {}
    // Turns the unit to the facing at once; the local riding controller moving it takes it too.
    void SetFacingNow(uint8_t nFacing);
    // 1 when the unit faces more than 16 steps away from the object (toward the point x, y for a dead
    // object); 0 for a dead body nothing is left on, one underfoot, and a chest or gate the rules do
    // not report as locked to the unit.
    virtual int IsTurnedAwayFrom(const CStoreable* pObject, int32_t x, int32_t y) const;
    // The movement skill (skill entry 3); at least 1 while the session asks for it.
    virtual int16_t GetMovementSkill() const;
    // Free-hand mode on puts drawn weapons away and ends sneaking.
    virtual void SetFreeHandMode(bool bOn);
    // Drawn weapons go away (the stance with them) and a sneaking unit stands up, at once.
    void PutAwayWeapons();
    // The hand weapons are drawn again: over the running move while the unit moves, else in place.
    void RedrawWeapons();
    // Stops, puts the weapons away and stands facing the direction.
    virtual void FaceDirection(uint8_t nDirection);
    // Faces the direction so (a rider's mount ends its action and turns with it), tilts level, and holds
    // still there: the restricted pose (flag 0x800, state 27).
    void EnterPose(uint8_t nDirection);
    int16_t GetGestureLoopCounter() const { return m_nGestureLoopCounter; }

    // ---- sneaking and traps (UnitSneaking.cpp) ----
    bool IsSneaking() const override { return (m_nUnitFlags & UNIT_SNEAKING) != 0; }
    // Crouches into sneaking (state 25, or at once without the crouch animation) or stands up (state
    // 26, or at once); nothing unless the rules allow action 37, the unit can sneak at all (animation
    // 31) and the state changes.
    void SetSneaking(bool bOn);
    // Stands up at once (a hit, a fight).
    void StopSneaking();
    // While sneaking the rules script (command 52) gives the percentages of a search's range, view angle
    // and close range within which the unit is found; 100 each otherwise.
    void GetSneakFactors(int& nRange, int& nAngle, int& nClose) const override;
    // The mesh height, a third of it dead, half of that while sneaking.
    int GetHeight() const override;
    // The trap the next lay puts down: its template and value (for a hero, the inventory entry).
    void PrepareTrap(uint32_t nTemplate, uint32_t nValue);
    uint32_t GetPreparedTrap() const { return m_nTrapParams; }
    // Starts laying the prepared trap at the point (state 24) when the rules allow action 39 and the
    // place is free, level with the unit and in its sight; 0 when refused.
    int StartLayTrap(int32_t x, int32_t y, int32_t z);
    // The same in front of the unit, at the rules' laying distance beyond its radius.
    int StartLayTrapAhead();
    // Makes the trap object of the template into object (the old one released); 1 when made.
    virtual int CreateTrapObject(uint32_t nTemplate, uint32_t nValue, CRef<CStoreable>& object);
    // A trap caught the unit at the trap's point: paralysed for nTurns (bHold: marked as held), set down
    // at a free place near it, and on foot playing the held loop.
    void HoldInTrap(bool bHold, int16_t nTurns, const CSPoint3D& trapPoint);

    // ---- revival, clean-up and notifications (UnitRevival.cpp) ----
    // Back to life with full magic points, no paralysis or sleep and its weapons' trails running; a unit
    // that is not a hero takes up the equipment lying under it into free hands.
    void Revive() override;
    // Leaving the level drops the missile held ready, which goes from its level too.
    void RemoveFromLevel(int bFull) override;
    // Drops every order, action, target, held missile, mount target and pending hit; the carried weapons'
    // trails stop.
    void ClearOrders() override;
    // The trails of the carried weapons that leave one run again (revival) or stop.
    void SetCarriedTrails(bool bOn);
    void OnLevelRemoved(CWorld* pLevel) override;
    // Called after revival (the hero remarks on it).
    virtual void OnRevived() {}
    // Each call of the own mount during state 32 (the hero remarks on it).
    virtual void OnCallHorse() {}
    // A cast from the slot ended (pTarget: its target, null for a cast without one): the local hero may
    // remark on it.
    virtual void NotifyHeroEvent(int nSlot, CStoreable* pTarget);
    // A blow of the unit landed: the local hero's remark controller hears of it (a unit may laugh).
    virtual void NotifyHeroSees();

    uint32_t GetUnitFlags() const { return m_nUnitFlags; }
    void SetUnitFlags(uint32_t nFlags) { m_nUnitFlags = nFlags; }
    SUnitStats& GetStats() { return m_Stats; }
    const SUnitStats& GetStats() const { return m_Stats; }
    std::vector<CPotionItem>& GetEffects() { return m_arrEffects; }
    const std::vector<CRef<CGeneric>>& GetItems() const { return m_arrItems; }
    int16_t GetHitPointRegen() const { return m_nHitPointRegen; }
    int16_t GetMagicPointRegen() const { return m_nMagicPointRegen; }
    void SetRegeneration(int16_t nHitPoints, int16_t nMagicPoints);
    uint8_t GetHitPointRegenCarry() const { return m_nHitPointRegenCarry; }
    int16_t GetMagicCooldown() const { return m_nMagicCooldown; }
    void SetMagicCooldown(int16_t nTurns) { m_nMagicCooldown = nTurns; }
    std::vector<CMagicSlot>& GetMagicSlots() { return m_arrMagicSlots; }
    std::vector<CDelayedMagicHitTarget>& GetDelayedHits() { return m_arrDelayedHits; }
    // The unit's own companion object (an effect that follows it); null for none.
    CDynamic* GetCompanion() const { return m_pCompanion.Get(); }
    void SetCompanion(CDynamic* pCompanion);
    void SetParalysis(int16_t nTurns);
    int16_t GetParalysisTurns() const { return m_nParalysisTurns; }
    int16_t GetSleepTurns() const { return m_nSleepTurns; }
    void SetSleep(int16_t nTurns);
    // The script object a hero's talk reaches (-1: none), the value it is handed, and the distance
    // within which the unit can be talked to.
    int32_t GetTalkScript() const { return m_nTalkScript; }
    int32_t GetTalkEventArg() const { return m_nTalkEventArg; }
    int16_t GetTalkDistance() const { return m_nTalkDistance; }
    void SetTalk(int32_t nScript, int32_t nEventArg, int16_t nDistance)
    {
        m_nTalkScript = nScript;
        m_nTalkEventArg = nEventArg;
        m_nTalkDistance = nDistance;
    }
    // The record a unit's scripts keep for themselves: a kind, two values and a duration. Nothing but
    // the scripts reads it; it is saved with the unit.
    const SUnitScriptRecord& GetScriptRecord() const { return m_scriptRecord; }
    void SetScriptRecord(const SUnitScriptRecord& record) { m_scriptRecord = record; }

protected:
    ~CUnit() override;
    // The frames play on the character mesh's body parts.
    void SetEntityFrame(int nFrame) override;
    void SetEntityFrameBlend(int nFrom, int nTo, int nStep, int nSteps) override;
    // The look is the character mesh: the entity flags are set on its parts.
    void SetEntityFlag1(int bOn) override;
    void SetModelFlagBit(int nBit, int bOn) override;
    void SetEntityFlag20(int bOn) override;

private:
    // Hands a notice to every carried object, then (with bCompanion) to the own companion.
    template <class F> void ForEachCarried(F&& fnNotice, bool bCompanion);
    // A follower of the template carried by the unit as an effect's visual; null when it is none.
    CDynamic* CreateEffectVisual(uint32_t nTemplate);
    // Appends the lasting effect of a potion block (flags and duration read from it) with its looks.
    void AddPotionEffect(const uint8_t* pPotion, uint32_t nFlags, int32_t nDuration);
    // The effect's visual turns 2 steps a turn toward its place round the unit.
    void StepEffectVisual(CPotionItem& effect);

    // The lasting and end visuals picked from the spell's hit lists go to the effect; false when none.
    bool GiveHitVisuals(const SSpellParams& spell, int nSlot, CPotionItem& effect);
    // The bearer's effect lays the trap the spell's missile list names (a trap template) as it goes.
    void StartEffectTrail(const SSpellParams& spell, int nSlot, CUnit& bearer, int nEffect);

    // ---- cast steps ----
    void UpdateCastTurn();
    void UpdateRunningCast();
    void UpdateReadyCast();
    // Plays the spell's cast animation with its event frames.
    bool StartCastAnimation(int nAnim);
    void FireCastEvents();
    void EndCast();
    // Another action (or none: the unit is taken off) cuts the cast short in any of its states; a held
    // spell waiting for a targeted cast hands over to it.
    void ContinueCast(CScriptCall* pNext);
    // Clears the cast fields; with bFull also the action state, the script's wait and waiting actions.
    void ClearCast(bool bFull);
    // The cast slot still holds the card the cast began with.
    bool CastSlotHoldsCard() const;
    int CastAnimationOf(int nSlot) const;
    // The visuals of a cast: on the caster, and at a place or target.
    void SpawnCastVisual(int nSlot);
    void SpawnTargetVisual(int nSlot, CStoreable* pTarget, const CSPoint3D& point);

    // ---- combat steps ----
    void StartDrawOrSheathe(bool bDraw);
    void UpdateDrawing();
    void UpdateSheathing();
    void FinishSheathing();
    // Without a sheathing animation: the weapons are away, and the table, the mesh's parts and the state
    // animation follow.
    void SheatheAtOnce();
    // The draw or sheathe sound of the weapon the n-th switch marker moves (0 the hand weapon, 1 the
    // hand-1 weapon when both hands hold one).
    void SoundWeaponSwitch(int nWeaponMarker, bool bDraw);
    // Markers before the current one: switch markers (negative kinds), or the others.
    int CountMarkersBefore(bool bSwitch) const;
    // All the step markers (the ones that are no switch) of the animation.
    int CountStepMarkers() const;
    // ---- weapons on the move (UnitReadinessOnMove.cpp) ----
    // Kind 12: drawn at once, the move starts; kind 13: the weapons change over the running move; kinds
    // 14 and 15: a move (nMoveKind 2) or a steer (6) whose weapons change.
    void StartMoveArmed(const CScriptCall& action, int nPreviousState);
    void StartReadinessOnMove(bool bDraw);
    void StartMoveReady(const CScriptCall& action, int8_t nMoveKind, int nPreviousState);
    // The movement action nMoveKind (2, 3 or 6) with the record's words; the state it left the unit in.
    int8_t StartMoveAs(const CScriptCall& action, int8_t nMoveKind, int nPreviousState);
    // A move that started goes on in state 11 with the change over it; else the change ends in place.
    void EnterReadinessOnMove(int8_t nStarted);
    // State 11: the controller moves the unit while the change plays as an overlay over its walk.
    void UpdateReadinessOnMove();
    // The overlay over the walk: the weapons' sounds at its switch markers, steps at the others.
    void ProcessOverlayMarkers();
    // The move under the change ended: the walks stop and the unit (and its mount) stands.
    void EndReadinessOnMove();
    // A waiting action meets the change on the move: a move, a steer or a change goes on with it, a free
    // attack swings on the move; anything else stops the controller.
    void ContinueReadinessOnMove(CScriptCall* pNext);
    // A weapon change, or a rider's attack, waiting on a move, turn or jump: the unit stops its action
    // (its controller goes on moving it) and the waiting one starts; true when it did.
    bool YieldMoveToCombat(CScriptCall* pNext);
    // ---- attack on the move (UnitAttackOnMove.cpp) ----
    // Kinds 18 and 19: a swing at the target (or none) along the aim while the move goes on.
    void StartAttackOnMove(CStoreable* pTarget, uint8_t nDirection, bool bKeepMoving);
    // Kinds 20 to 22: the move (kind 2, 6 or 3) under a running swing on the move.
    void StartMoveUnderAttack(const CScriptCall& action, int8_t nMoveKind, bool bKeepMoving, int nPreviousState);
    // State 15: the controller moves the unit while the swing runs; the attack ends with the move.
    void UpdateAttackOnMove();
    void EndAttackOnMove();
    int ContinueAttackOnMove(CScriptCall* pNext);
    // A free attack in direction nDirection may be taken over by the running swing: on foot always,
    // riding only on the side of the facing the swing aims at.
    bool IsOnAimSide(uint8_t nDirection) const;
    void StartAttackTarget(CStoreable* pTarget, bool bKey8);
    // A swing in a direction, at a target or none (a hero always swings at none).
    void StartFreeAttack(CStoreable* pTarget, uint8_t nDirection);
    // The waiting free attack is popped into the running fight.
    void TakeOverFreeAttack();
    void UpdateMeleeEngagement();
    void StepInEngagement(int nReach, CStoreable* pTarget);
    void LeaveFight();
    // A swing's turn in state 14, or on the move in state 15.
    void UpdateSwing(bool bOnMove = false);
    bool ContinueCombination();
    void EndAttack(bool bOnMove);
    // The attack is reported to the rules script as ended, then cleared.
    void AbortAttack();
    // Markers, hit list, attack bits and types cleared, the target dropped, state 0.
    void ClearAttack();
    void StrikeAtMarker(int8_t nKind);
    // A strike of attack type 10 leaves the object the rules name (command 53, code 24) where the unit
    // stands, facing as it does: shown when the unit or the target is, else only a missile kind.
    void PlaceStrikeObject(const CStoreable* pTarget);
    // Every unit inside the sector the weapon swept since the last frame of a charge is struck once.
    void SweepSectorHits(int nLength, int nFrame);
    // ---- blade traces (UnitBladeTrace.cpp) ----
    // A free swing on foot of types 1 to 7, by a unit whose mesh places its weapons' blades: the blades
    // find the blows instead of the markers.
    bool IsBladeMode() const;
    // Traces the blade segments of each hand whose marker window holds the frame; true when one struck.
    bool TraceBladeHits(int nFrame);
    // Places the segment between weapon slots nSlot and nSlot + 1 for the frame and traces the quad it
    // swept since the last turn; the placed segment is kept for the next turn.
    bool TraceBladeSegment(int nSlot, int nFrame, CWeapon& weapon, int nHand);
    // Strikes what the quad between the previous segment (p1, p2) and the current one (c1, c2) meets.
    bool TraceSweptQuad(int nHand, CWeapon& weapon, const CSPoint3D& p1, const CSPoint3D& p2, const CSPoint3D& c1,
                        const CSPoint3D& c2);
    // The object lies in the strike's height band and no wall stands between it and the unit.
    bool IsBladeReachable(const CStoreable& object) const;
    // ---- aimed shot steps ----
    void UpdateAimedShot();
    void ContinueAimedShot(const CScriptCall* pNext);
    // Ends the aimed shot: the missile let go, the target dropped, the aim back to the facing.
    void EndAimedShot();
    // One frame of a shot: the unit's animation, and the weapon's draw along with it; false when the
    // unit's has ended.
    bool StepShotFrame();
    // The riding aim kept within the game rules' range around the mount's facing.
    uint8_t ClampAimToMount(uint8_t nDirection) const;
    // ---- shove steps (UnitMelee.cpp) ----
    void UpdateShove();
    // The target is an alive unit in shove reach in front of this one.
    bool ShoveReaches(const CStoreable* pTarget) const;
    void RemoveStuckDynamicsIf(bool bHostOnly);
    // Turns the aim (the unit on foot) toward the target's aim point; the vertical aim follows.
    void TrackAimTarget(CStoreable* pTarget);
    // ---- ranged steps (UnitRanged.cpp) ----
    void UpdateRangedEngagement();
    void UpdateShooting();
    // A waiting action ends the ranged engagement (state 16) or the shot (state 18).
    void ContinueRangedEngagement();
    void AbortShot();
    // Fires up to m_nHitFreeze missiles along nDirection; with bCheckDirection a target more than 32
    // steps off it is not aimed at, without it nothing flies at a lost target. False when the hand
    // weapon cannot shoot.
    bool ReleaseMissiles(bool bCheckDirection, bool bAimed, uint8_t nDirection, int8_t nVertical, int nType);
    // A missile still in the hand is let go.
    void DropHeldMissile();
    // ---- reaction and death steps (UnitReactions.cpp) ----
    void UpdateHitReaction(int8_t nReturnState);
    // A waiting action (null: an interruption) meets a reaction: kept waiting or ending it.
    int ContinueHitReaction(const CScriptCall* pNext);
    // A hero cuts its reaction short for a move or (from held reactions) a free attack; others never.
    bool KeepsReactingFor(const CScriptCall& next) const;
    // Whether the reaction is a held loop, and whether its hold still lasts (EReactionLoop).
    int GetReactionLoop() const;
    // The unit's movement controller says it rides.
    bool IsControllerRiding() const;
    // The death animation for the attack type the unit died in, its attacker and whether a strong hit
    // killed it; -1 for none.
    int ChooseDeathAnimation(int nAttackType, const CStoreable* pAttacker, bool bStrongHit) const;
    // A fighting unit on foot (states 12, 14) whose movement goes along or against its facing: the
    // movement turns by the difference between nDirection and the facing.
    void TurnCombatMovement(uint8_t nDirection);
    // The body comes to rest on the nearest free place.
    void SettleBody();
    // The same on the nearest free place around the centre, facing as given.
    void SettleBodyAt(const CSPoint3D& centre, const uint8_t (&anDir)[3]);
    // The body of a dying unit whose area goes dormant also moves to where its death animation ends.
    bool EndDyingAtOnce() override;
    int ContinueCombatState(const CScriptCall* pNext);
    // Plays frames nStart..nEnd of animation nAnim of the unit's table, the character mesh's body taking
    // the same animation.
    void PlayBodyAnimation(int nAnim, int nStart, int nEnd);
    // Plays animation frames nFirst..nLast of nAnim with the markers.
    void PlayCombatAnimation(int nAnim, const struct SCombatMarkers& markers);
    // The animation's own movement, in the direction (or the table's: backwards for a negative row).
    void StartAnimationMovement(int nAnim, int nDirection);
    // When the mesh holds an attack move position for the animation at its frame, the animation carries
    // the unit by those positions (root motion with the position as the drawn offset); else none does.
    void StartAttackMovePos(int nAnim);
    // One turn of it: the position of the current frame, turned by the facing, moves the unit once per
    // frame; false when the frame has none or the way is blocked.
    bool StepAttackMovePos();
    // A step of the engagement: the animation without markers, moving nDistance toward nDirection (not
    // at all when the params forbid animation movement).
    void StartCombatStep(int nAnim, uint8_t nDirection, int32_t nDistance);
    // One turn of it: false when the unit could not move.
    bool StepAnimationMovement();
    void ClearMarkers();
    // The frame of the current marker has come.
    bool AtMarker() const;
    bool IsAsleep() const override { return m_nSleepTurns > 0; }
    bool IsParalysedOrAsleep() const { return m_nParalysisTurns > 0 || m_nSleepTurns > 0; }
    void FaceToward(const CStoreable* pObject);

    // ---- sneaking and trap steps ----
    void UpdateCrouchAction();
    void UpdateStandUpAction();
    // Clears the sneaking bit and refreshes what depends on it: statistics, speeds, table, mesh.
    void EndSneakingState();
    void UpdateLayTrap();
    // Puts the prepared trap down at the action point, armed for this unit.
    void PlaceTrap();
    void ClearPreparedTrap() { m_nTrapParams = m_nTrapValue = 0; }

    // ---- mounting, gesture and wait steps ----
    void UpdateMount();
    void UpdateDismount();
    // Mounting cut short: the mount is free again and the unit stands at a free place by the one it
    // mounted from, facing as it did.
    void AbandonMounting();
    // The unit stands where getting off its mount leaves it (its own level unless it may cross), at a
    // free place there; the mount is let go.
    void LandFromMount();
    void UpdateCallMount();
    // State 38 stays while its animation plays (a mark waits for whoever consumes it); state 39 too.
    void UpdateSequenceAction();
    void UpdateGesture();
    void UpdateWait(bool bWaitB);
    void UpdateTurnToAction();
    void UpdateAnimationAction();
    // Ends a wait: the waiting actions run; an idle unit turns back to its locked facing or stops.
    void EndWait();
    // An idle unit whose facing a wait or a side step locked stops and turns back to it (true); false
    // when it has no locked facing or is busy again.
    bool ResumeLockedFacing();
    // Removes the gesture's prop and resets the gesture fields.
    void EndGesture();
    CGeneric* FindGestureProp() const;
    // Plays an animation of the table from its start with its marker frames (the animation sequence).
    void PlayActionAnimation(int nAnim);
    // The running action ends: state 0, the order's progress reset and the waiting actions run.
    void FinishSpecialAction();
    // Rides the mount from now on: both links set, the mount's speeds refreshed, the rider on it.
    void AttachToMount(CUnitBase& mount);
    // Takes up the equipment artefacts lying within reach into free hands and place 8.
    void PickUpEquipmentAround();
    // A dead unit's active effects end at once, their visuals let go without an end visual.
    void EndEffectsOnDeath();

    // The body variant drawn for the template (its look list, else its model name's range); nothing
    // changes for a template with neither.
    void ChooseBodyVariant(uint32_t nTemplateId);
    // Fresh statistics: the template's hit points, then rules command 10 with the creation value; with
    // bKindDefault and no rules script the still and physics kinds give 100 hit points.
    void ComputeStartingStats(int32_t nCreationValue, bool bKindDefault);
    // An item of this unit's that leaves it: equipment forgets its owner.
    void ForgetOwnership(CGeneric* pObject);
    void StoreRecord(CSArchive& archive);
    bool LoadRecord(CSArchive& archive);
    // The markers of the playing animation from a stored unit; false (reported) for a damaged list.
    bool LoadMarkerFrames(CSArchive& archive);
    // Removes the first effect with a flag of the mask.
    void RemoveFirstEffectWith(uint32_t nMask);
    bool HasEffectWith(uint32_t nMask) const;

    uint32_t m_nUnitFlags = 0;
    std::vector<CRef<CGeneric>> m_arrItems;
    int16_t m_nParalysisTurns = 0;
    int16_t m_nSleepTurns = 0;
    SUnitStats m_Stats{};
    std::vector<CPotionItem> m_arrEffects;
    int16_t m_nHitPointRegen = 0;
    int16_t m_nMagicPointRegen = 0;
    uint8_t m_nHitPointRegenCarry = 0;
    uint8_t m_nMagicPointRegenCarry = 0;
    CRef<CStoreable> m_pRememberedTarget;
    int16_t m_nRememberTurns = 0;
    CRef<CStoreable> m_pCombatTarget;
    int32_t m_nLastContactTurn = 0;
    uint8_t m_nAimDirection = 0;
    int8_t m_nAttackType = 0;
    int8_t m_nLastAttackType = 0;
    int8_t m_nCombatStance = -1;
    uint32_t m_nPendingHandMask = 0;
    int16_t m_nStanceTurns = 0;
    int16_t m_nHoldTurns = 0;
    int8_t m_cAttackAux = 0;
    int8_t m_nHitFreeze = 0;
    std::vector<int8_t> m_arrMarkerKinds;
    // Marker frames of the current animation (offsets from its first frame) and the next one's index.
    std::vector<int16_t> m_arrMarkerFrames;
    int8_t m_nMarkerIndex = -1;
    SUnitScriptRecord m_scriptRecord;
    // The animation's movement: direction, distance left, turns left.
    uint8_t m_nMoveDirection = 0;
    int16_t m_nMoveDistance = 0;
    int16_t m_nMoveTurns = 0;
    int8_t m_nComboLength = 0;
    int8_t m_nComboIndex = 0;
    CRef<CStoreable> m_pHeldMissile;
    std::vector<CRef<CStoreable>> m_arrHitObjects;
    int8_t m_nDrawStrength = 0;
    int8_t m_nDrawDelay = 0;
    int8_t m_nDrawInterval = 0;
    int8_t m_nDrawStep = 0;
    int32_t m_aBladeSegments[24] = {};
    uint8_t m_nLockedFacing = 0;
    int16_t m_nMagicCooldown = 0;
    std::vector<CMagicSlot> m_arrMagicSlots;
    int8_t m_nCastSlot = -1;
    uint32_t m_nCastCard = 0;
    CSPoint3D m_ptActionPoint = {0, 0, 0};
    std::vector<CSPoint3D> m_arrCastPlaces;
    std::vector<CDelayedMagicHitTarget> m_arrDelayedHits;
    std::vector<CMagicSummonedUnit> m_arrSummoned;
    uint32_t m_nTrapParams = 0;
    uint32_t m_nTrapValue = 0;
    uint8_t m_bTalkFlag = 0;
    int32_t m_nTalkScript = -1;
    int32_t m_nTalkEventArg = -1;
    int16_t m_nTalkDistance = 0;
    int16_t m_nFaceAnimation = -1;
    int16_t m_nFaceFrameStart = 0;
    int16_t m_nFaceFrameEnd = 0;
    int16_t m_nFaceFrame = 0;
    CRef<CUnitBase> m_pMountTarget;
    CRef<CUnitBase> m_pOwnMount;
    int16_t m_nRootMotionAnimation = -1;
    int16_t m_nRootMotionAux = -1;
    int32_t m_ptRootMotionOffset[3] = {};
    int16_t m_nPendingGesture = -1;
    int16_t m_nPendingGestureLoops = -1;
    uint32_t m_nPendingGestureProp = 0;
    int16_t m_nGesture = -1;
    int16_t m_nGestureLoops = -1;
    uint32_t m_nGestureProp = 0;
    int16_t m_nGestureLoopCounter = -1;
    int8_t m_nFaceVariant = -1;
    int8_t m_nLeanA = 0;
    int8_t m_nLeanB = 0;
    uint8_t m_nWaitTurns = 0;
    CRef<CDynamic> m_pCompanion;
    // The visible body; destroyed before the items whose entities it may borrow.
    SCharacterMesh m_mesh;
};
