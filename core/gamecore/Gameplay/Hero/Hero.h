#pragma once
// The world object of a player's character: a unit that also carries the character's look, its items
// (money, inventories, equipment records, alchemy pot and formulas: CHeroItems), string attributes, hit statistics, trade state,
// the controllers only the local player's hero owns, six companion effects and caches of bone heights.
// One hero exists per player character in a game; the player table holds a counted reference to it.
//
// The hero counts every jump of its position (placement, teleport, death, change of mount) so that the
// movement replays of peers notice it, and it keeps per-victim damage records from which every hero
// that hurt a killed unit gains its share of experience. Main thread only.
#include <cstdint>
#include <memory>

#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Map.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/Dynamic.h"
#include "gamecore/Gameplay/Hero/HeroItems.h"
#include "gamecore/Gameplay/Hero/HeroRecords.h"
#include "gamecore/Gameplay/Units/Unit.h"

class CHeroGameplayData;
class CHeroTalkCtrl;
class CLocalHeroCtrl;
class CLocalHorseCtrl;
struct SCharacterCreationParams;
struct SHeroCharacterRecord;

// Archive versions of the hero's later fields (kind 1, version in the top byte).
constexpr uint32_t HeroArchiveVersion(uint32_t nVersion)
{
    return (nVersion << 24) | (1u << 16);
}
// "Not computed" of the height caches.
constexpr int32_t HERO_HEIGHT_UNKNOWN = 2147483647;
constexpr int HERO_COMPANIONS = 6;
// The hero's own orders on a clicked object (GetDefaultOrderFor): picking up (forced over the weight
// limit), using a passive object, talking, opening a storage, using a teleport.
constexpr int ORDER_PICK_UP = 96;
constexpr int ORDER_PICK_UP_FORCED = 97;
constexpr int ORDER_USE_PASSIVE = 98;
constexpr int ORDER_TALK = 99;
constexpr int ORDER_INTERACT = 100;
constexpr int ORDER_USE_TELEPORT = 104;
// Words of a hero template: the masks of the skills the hero may raise (bit i: skills 0..21; bit i - 22:
// skills 22..39).
constexpr int HERO_WORD_SKILL_MASK_LOW = 31;
constexpr int HERO_WORD_SKILL_MASK_HIGH = 32;
// Unit flag a script sets to keep the hero from the item and magic orders.
constexpr uint32_t UNIT_RESTRICTED_HERO = 0x800000;
// Unit flags: the hero was given an item (a magic card, anything else); scripts set and clear them too.
constexpr uint32_t UNIT_GIVEN_CARD = 0x80000;
constexpr uint32_t UNIT_GIVEN_ITEM = 0x40000;
// Storeable flags of a companion effect: hidden, and the set-up of the companions two to six.
constexpr uint32_t COMPANION_FLAG_HIDDEN = 0x800;
constexpr uint32_t COMPANION_FLAG_SECONDARY = 0x4000000;
constexpr uint32_t COMPANION_FLAGS_CLEARED = 0x2000 | 0x2000000;

using CHeroAttributeMap = CMap<CSStringA, const char*, CSStringA, const char*>;

class CHero : public CUnit {
public:
    static constexpr unsigned CLASS_ID = 0x1010212;

    CHero();

    // Stored form: tag, look, the unit, tag, the hero's own fields; fields added later are read only
    // from the archives that have them, older archives get their defaults or computed values.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // The unit's binding, then the six companion effects of the params.
    void BindParams(uint32_t nParamsId) override;
    // Companions released too unless nKeepCompanions; the damage records and the used object go.
    void ReleaseEntity(int nKeepCompanions) override;
    // The damage records and the used object of the removed level go; the companions hear of it too.
    void OnLevelRemoved(CWorld* pLevel) override;
    // The unit's, then the same on each companion.
    void OnLevelShift(CWorld* pOld, CWorld* pNew, int nDx, int nDy) override;
    void OnPlayerLeft(int nPlayer) override;
    void OnPlayerSlotCleared(int nPlayer) override;
    // The turn: the unit's, then the replayed movement of a peer's hero, the attached object's hold,
    // the last position and step, and the remark scheduler.
    int UpdateTurn() override;
    // A trap the hero lays is one piece of its inventory entry nValue (PotionChoice.cpp).
    int CreateTrapObject(uint32_t nTemplate, uint32_t nValue, CRef<CStoreable>& object) override;
    // The house link; the local hero's ceiling plane follows the house it is in.
    void UpdateLinkedObject() override;
    // The local player's hero walks through its physics character (HeroPhysics.h).
    void TakeWalkStep(const CSPoint3D& position, const uint8_t (&anDir)[3]) override;
    void TakeShiftStep(CWorld* pLevel, const CSPoint3D& position, int32_t dx, int32_t dy) override;
    // The hero may always walk into neighbour levels.
    int CanCrossLevels() const override { return 1; }

    // ---- placement, hit points and damage (HeroDamage.cpp) ----
    // Each counts a jump of the hero (death before, the others after the inherited operation).
    void PlaceInLevel(CWorld* pLevel, const CSPoint3D& position, const uint8_t (&anDir)[3], int a, int b,
                      int nFlag) override;
    void Die(CStoreable* pHitter, CStoreable* pAttacker, int nKind) override;
    // A hero whose hit points a peer's records carry is not healed here.
    void Heal(int nAmount) override;
    // Getting on or off a mount counts a jump too and ends the riding lean; in a network game the local
    // hero's riding controller starts afresh on the new mount.
    void SetMount(CUnitBase* pMount) override;
    // Sets the hero down at the position of the level (its own when null), its actions stopped.
    void TeleportTo(CWorld* pLevel, const CSPoint3D& position, uint8_t nDirection);
    // A hidden hero turned at once counts as a jump.
    void FaceDirection(uint8_t nDirection) override;
    // The unit's radius, at least 64.
    int GetHeroRadius() const;
    // A hit that changed hit or magic points asks for the hit remark.
    int OnHit(CStoreable* pMissile, CStoreable* pAttacker, int nIgnored, int nDamage, int nExtra, int nKind,
              int nFlags) override;
    // Takes the percentage of the maximum hit points (a script's wound); death at 0.
    void HurtByPercentOfMax(int nPercent);
    // Keeps the victim's damage record; a kill shares experience among all heroes.
    void OnDamageDealt(CStoreable* pVictim, const CGeneric* pHitter, int nBefore, int nAfter, int bKilled) override;
    // The hero's voice follows its life: a level gained, a revival, and its orders cleared (the remark
    // playing stops and the dying cry is asked for).
    void OnLevelValueChanged(int nOldLevel, int nNewLevel) override;
    void OnRevived() override;
    void OnCallHorse() override;
    void OnJumpStart() override;
    void OnGateRefused(CStoreable* pGate) override;
    // The jump's turn; once it has landed, the landing step sounds four turns later.
    int UpdateMovement() override;
    // The end of the hero's own cast: the magic or healing remark, and a unit near may answer it.
    void NotifyHeroEvent(int nSlot, CStoreable* pTarget) override;
    // The hero's own blow landed: it laughs, by its remark set's chance.
    void NotifyHeroSees() override;
    // The hero's own test before the unit's answer whether it can fight with what it holds: the weapon it
    // would use (hand 0 while riding, else hand 1, with the hand-1 block in force) must be one of a
    // template usable on horseback; then the unit's answer.
    bool CanUseHeldWeapon() const override;
    // Free-hand mode (while it rides): on, the drawn and sneaking states are remembered and a hand-1 item
    // that is no weapon goes into the inventory; off, that item comes back when hand 0 allows and the
    // weapons are drawn again, else sneaking resumes. Either way the hero remarks on it.
    void SetFreeHandMode(bool bOn) override;
    // The hand-1 item free-hand mode took off goes back into hand 1.
    void RestoreFreeHandItem();
    // The hero carries equipment whose template puts it in the special state (flag 0x4000000).
    bool IsInSpecialState() const;
    // The unit's rest animation, except that on foot and off the saddle replay bit 2 of the movement
    // controller picks the replay variants: 213 sneaking, 212 ready, else 211.
    int GetStateAnimation() const override;
    // No movement skill while in the special state; else the unit's.
    int16_t GetMovementSkill() const override;
    // ---- conjured weapons (HeroMagicCards.cpp) ----
    // The slot's spell card puts its weapons into the hands for the time the rules give, remembering
    // the hands' items; 0 when the card conjures nothing.
    int CastHeroSpell(int nSlot, CStoreable* pTarget, const CSPoint3D& point) override;
    // The conjured weapons leave; the remembered items come back into hands that are empty.
    void RestoreHandsAfterConjure();
    // A conjured weapon ran out: both hands are restored; any other weapon leaves its slot.
    void OnWeaponExpired(CWeapon& weapon) override;
    void ClearOrders() override;
    // This hero's share of a kill: its damage relative to the victim's maximum times the victim's level,
    // in hundredths of points (doubled for its own missile); its dead or absent victims pruned.
    void AwardKillExperience(CStoreable* pVictim, const CGeneric* pHitter);

    // ---- base height and head heights (HeroHeights.cpp) ----
    // Each bone value is measured once from the posed character mesh and cached; until the mesh can
    // answer, the operations answer 0 and cache nothing.
    // How far the left foot reaches below the origin in animation 0, plus the riding lift while the
    // controller rides; it is the hero's height offset on the ground.
    int GetBaseHeight();
    int GetHeightOffset() const override;
    // The unit's refresh, the same on each companion; then, once the mesh is built, the base height and
    // the standing head height are measured and the hero is placed again with them.
    void RefreshLook(int a, int b) override;
    // The base height plus the head's height standing (animation 0), sneaking (31), on a mount over the
    // foot (84) and riding (209); 0 while not computable.
    int GetHeadHeightFrame0();
    int GetHeadHeightFrame31();
    int GetHeadAboveFootFrame84();
    int GetHeadHeightFrame209();
    // The head height of the hero's pose when it differs from standing (riding, sitting on its mount, the
    // slot-8 weapon drawn); false while it stands.
    bool GetPoseHeadHeight(int& nHead);
    // How far the pose's head sits from the standing head; 0 while the hero stands.
    int GetPoseHeadShift();

    // ---- creation and capture (HeroCreation.cpp) ----
    // Copies the hero's character into a snapshot (the quick slots stay the snapshot's); 1. A template
    // hero gives only its ids and look, and with bRebuildTemplate the rest anew from its template.
    int CaptureGameplayData(CHeroGameplayData& data, bool bRebuildTemplate) const;
    // The snapshot (a template hero's rebuilt) with attributes, money (a template hero's the template's),
    // tally and the owning player's name (empty for a hero of no player); 1.
    int CaptureCharacterRecord(SHeroCharacterRecord& record) const;
    // The unit's creation from an object-id record; each slot it filled gets the next entry id.
    void ApplyObjectId(const SUnitCreateParams& record) override;
    // A peer's hero shows the equipment of its received snapshot: slots whose template or look differ
    // are worn anew, empty ones taken off; then the changed slots are rebuilt.
    void ApplyEquipmentSnapshot(const CHeroGameplayData& data);

    // ---- orders and steering (HeroOrders.cpp) ----
    // Notes the order's issue number; a restricted hero refuses item and magic orders.
    int IssueCommand(CCommand* pCommand, int nA, int nB, int bReplaceLast) override;
    int ExecuteCommand(CCommand* pCommand, int bImmediate, int nUnused) override;
    // 1 when the local controller may steer the hero now; bFromDeadRule tells the dead-hero answer.
    int CanSteer(int& bFromDeadRule) const;
    // Sent to a point: walks there and is set down at a free place near it when it has not arrived
    // within 15 turns. A hero that may fly but walks takes to the air for it.
    void StartDirectedWalk(int32_t x, int32_t y);
    // Takes a passive object into use for nTurns: the hero stops where it stands and sleeps until the
    // turns are over or the object leaves its level.
    void AttachToPassive(CStoreable* pPassive, int nTurns);
    // A click on the target: using a teleport in reach (104), picking an item up (96; 97 over the weight
    // limit with bForce), using a passive object (98), talking (99), opening a storage (100); the unit's
    // choice for anything else or out of reach.
    int GetDefaultOrderFor(CStoreable* pTarget, int bForce, int32_t nValue) override;
    // The reach of the hero's own orders on the target (0 when they do not apply); the unit's otherwise.
    int32_t GetOrderValue(int nType, int32_t nValue, const CStoreable* pTarget) override;
    // The unit's answer; laying a trap is disabled without a usable trap.
    int CheckOrderTarget(int nType, int& bDisabled, int& bRefused, int& bActive, int32_t& nValue) override;

    // ---- look and items ----
    // The hero's look is the player's: its body variant, part choices and colour choices.
    int GetLookIndex() const override { return m_nBodyVariant; }
    const int32_t* GetLookChoices() const override { return m_anLookParts; }
    const int32_t* GetColourChoices() const override { return m_anLookValues; }
    const CScalerValues* GetBodyScalerValues() const override { return &m_afLookA; }
    const CScalerValues* GetHeadScalerValues() const override { return &m_afLookB; }
    CHeroItems& GetHeroItems() { return m_Items; }
    const CHeroItems& GetHeroItems() const { return m_Items; }
    // Where it stands, the hero takes an object it may pick up, or loots or opens a storage (a dead body, a
    // container, a shop); when it can do neither its player reads that it cannot. True when it could.
    bool UseObject(CStoreable* pObject);
    // The hero's player reads the language's text of the key on the screen display's title line for a
    // while; on the other machines, and for a key the language lacks, nothing shows.
    void TellLocalPlayer(const char* szKey) const;
    // Fights and scripts see hand 1 empty while its block is set; the hero's own bookkeeping reads the
    // worn item through CHeroItems.
    CEquipment* GetEquipmentByKey(int nKey) const override { return m_Items.GetEquipmentByKey(nKey, false); }
    // The slots changed before are rebuilt with those of the mask; the weight follows.
    void RebuildChangedEquipment(uint32_t nMask) override { m_Items.RebuildChangedEquipment(nMask); }
    int32_t m_nBodyVariant = 0;
    int32_t m_anLookParts[8] = {};
    int32_t m_anLookValues[6] = {};
    CArray<float, float> m_afLookA;
    CArray<float, float> m_afLookB;
    int32_t m_nCharacterId = 0;
    CHeroAttributeMap m_mapAttributes;
    int32_t m_nTally = 0;
    int32_t m_nOnlineUser = -1;
    CHitSuccessArray m_aHitSuccess;
    int32_t m_nConjuredEntry0 = -1;
    int32_t m_nConjuredEntry1 = -1;
    uint32_t m_nChangedEquipMask = 0;
    int32_t m_nRingWeaponTemplate = 0;
    int32_t m_nFreeHandEntry = 0;
    int32_t m_bFreeHandDrawn = 0;
    int32_t m_bFreeHandSneaking = 0;

    // ---- controllers, movement and bookkeeping ----
    // The hero moves by the replay records its player's machine sends (the hero of a peer).
    void UseReplayMovement();
    // A hero of no online user without a local controller: a peer's hero of a network game, or one already
    // given the replay controller.
    bool MovesByReplays() const override;
    CLocalHeroCtrl* GetLocalHeroCtrl() const { return m_pLocalHeroCtrl; }
    CHeroTalkCtrl* GetTalkCtrl() const { return m_pTalkCtrl; }
    CLocalHorseCtrl* GetLocalHorseCtrl() const { return m_pLocalHorseCtrl.get(); }
    // Once per frame: the local riding controller steers the mount the hero rides (taking it first when
    // the hero got on without it, as after a load).
    void UpdateLocalRiding();
    // Replaces the owned controller (null deletes it); the local riding controller comes and goes with it.
    void SetLocalHeroCtrl(CLocalHeroCtrl* pCtrl);
    void SetTalkCtrl(CHeroTalkCtrl* pCtrl);
    // What the hero's physics character takes from the hero before each step (HeroPhysics.h).
    // The swimming level: 0 while the hero cannot act (dead, riding, paralysed or asleep), else 1 when
    // its params let it swim.
    int GetSwimLevel() const;
    // The share (0..100) played of a posture animation (209 or 210), by which the physics raises the
    // hero's controller; 0 in any other animation.
    int GetPosturePercent() const;
    // Walks instead of running; slowed by an effect; carries more than it can bear.
    bool IsWalkingPace() const;
    bool IsSlowedByEffect() const;
    bool IsBurdened() const;
    int32_t GetPlacementCount() const { return m_nPlacementCount; }
    int32_t GetLastCommandNumber() const { return m_nLastCommandNumber; }
    int32_t GetLastStep() const { return m_nLastStep; }
    CDynamic* GetCompanionEffect(int nIndex) const { return m_apCompanions[nIndex].Get(); }
    void SetCompanionEffect(int nIndex, CDynamic* pCompanion) { m_apCompanions[nIndex].Share(pCompanion); }

    int32_t m_nMoveToTurns = 0;
    CSPoint3D m_ptMoveTo = {0, 0, 0};
    STradeState m_Trade;
    int32_t m_nTeam = -1;
    int32_t m_nTeamValue = 0;
    CRef<CStoreable> m_pAttachedObject;
    int32_t m_anReserved[5] = {};
    int32_t m_nLastDayPercent = 0;
    uint8_t m_nStepSoundDelay = 0;

protected:
    ~CHero() override;

private:
    void StoreHeroFields(CSArchive& archive);
    bool LoadHeroFields(CSArchive& archive);
    void LoadControllers(CSArchive& archive);
    void LoadCompanions(CSArchive& archive, int nFirst, int nEnd);
    // Companions two and three of an archive that had three: hidden like the later ones.
    void SetUpSecondaryCompanions();
    // The walk a peer or the online client sent the hero on (StartDirectedWalk), one turn of it.
    void StepDirectedWalk();
    // Idle units of other parties just ahead of the moving hero, hemmed in where they stand, are sent
    // to a place aside.
    void AskBystandersAside();
    // Makes the effect object the params word names at the position, with the hero's direction.
    void PlaceEffect(int nParamsWord, const CSPoint3D& position);
    // Once each time the hero gets on a mount (riding, or the replay's mount-effect bit) while it waits,
    // jumps or lands: the mount effect, on the ground or at the hero's height, whichever is higher.
    void UpdateMountEffect();
    // The replay's landing bit starts wait A and its waiting bit wait B; four turns into wait A the
    // landing effect shows on dusty ground, the ground's landing sound plays and the hero remarks on it.
    void UpdateLandingEffect();
    // The speed effect: the hero's own companion shows, scaled by the hero's pace, while a replayed idle
    // animation plays on dusty ground; hidden otherwise.
    void UpdateSpeedEffect();
    // The companion's scale in per cent for the mean of this turn's and the last turn's step, or -1 when
    // the effect is off (also on the first turn after a break); keeps this turn's step.
    int GetSpeedEffectScale();
    // The local player feels the hurt: the screen effect and the pad's vibration.
    void ShowHurtFeedback() const;
    // Counts the delayed landing step down and plays it at 0.
    void StepDelayedStepSound();
    // Companions 1 to 5 by the hero's state: riding (free-hand mode, 2 while moving, else 5), else by the
    // water under it (1 deep and moving, 3 shallow and standing, 4 deep and standing).
    void UpdateCompanionVisibility();
    // Shows or hides a companion (the hidden flag) when it exists.
    void ShowCompanion(int nIndex, bool bShow);
    // Sound slot 14 loops on the hero (its mount while riding) while it moves, turns or jumps near an
    // object one can touch, and stops otherwise.
    void UpdateProximitySound();
    // The used passive object is let go, and with it the turns the hero was held.
    void ReleaseAttachedObject();
    template <class F> void ForEachCompanion(F&& fn)
    {
        for (const CRef<CDynamic>& pCompanion : m_apCompanions)
            if (pCompanion)
                fn(*pCompanion);
    }
    // The cached head height of animation nAnimation (less the left foot's with bAboveFoot) plus the
    // base height; 0 while it cannot be measured.
    int CachedHeadHeight(int32_t& nCache, int nAnimation, bool bAboveFoot);

    CLocalHeroCtrl* m_pLocalHeroCtrl = nullptr;
    std::unique_ptr<CLocalHorseCtrl> m_pLocalHorseCtrl;
    CHeroTalkCtrl* m_pTalkCtrl = nullptr;
    int32_t m_nPlacementCount = 1;
    int32_t m_nLastCommandNumber = 0;
    int32_t m_nFootOffset = HERO_HEIGHT_UNKNOWN;
    int32_t m_nHeadHeight0 = HERO_HEIGHT_UNKNOWN;
    int32_t m_nHeadHeight31 = HERO_HEIGHT_UNKNOWN;
    int32_t m_nHeadAboveFoot84 = HERO_HEIGHT_UNKNOWN;
    int32_t m_nHeadHeight209 = HERO_HEIGHT_UNKNOWN;
    CSPoint3D m_ptLastPos = {0, 0, 0};
    int32_t m_nLastStep = 0;
    CRef<CDynamic> m_apCompanions[HERO_COMPANIONS];
    CHeroItems m_Items{*this};
};

// The object is a hero (null: no).
bool IsHeroObject(const CStoreable* pObject);
// A unit's team index (0..7), or -1: only the heroes of team games carry one.
int TeamIndexOf(const CStoreable& object);
// The hero of the character record, for the player slot (-1: a hero of no local player; the local
// player's slot: with the local controller and, when its params name a remark set, its remarks). Null
// when the record names no hero template.
// bFromTemplate: the record was just built from the template (its money is the template's already).
CHero* CreateHeroFromRecord(const SHeroCharacterRecord& record, int nPlayerIndex, bool bFromTemplate = false);
// The hero of a new character: a record built from the template the parameters name (its starting items,
// default equipment and the rules script's statistics, with the template's money), for the player slot.
// Null when the parameters name no hero template.
CHero* CreateHeroFromTemplate(const SCharacterCreationParams& params, int nPlayerIndex);
// Captures the local player's hero into its entry of the character table and sends the table to the
// online service when connected: 0 for any other hero or when the table has no entry for it.
int SaveLocalHeroRecord(CHero* pHero);
// 1 unless every 32-unit square within nHalfSize of the point (by whole squares) lies in the level and
// is free to stand on.
int IsAreaObstructed(int nHalfSize, const CSPoint3D& point, const CWorld& level);
// A place 256 units from the bystander that it can walk to in a straight line: ahead of the hero's
// facing, to its sides, or back; a way through a gate only when no other is free. False for none.
bool FindStepAsidePoint(const CHero& hero, const CUnitBase& bystander, CSPoint3D& out);
// The riding lift of the drawn hero: the game rules' lift per day percent times the day-state percentage.
int GetRidingLift();
