#pragma once
// Items a unit wears or wields, as objects: equipment, weapons, magic clubs (weapons that store magic
// points) and magic cards. They are not world objects: each belongs to an owner unit and a body slot,
// carries the 154-byte parameter block of its inventory item, picks its model by the owner's variant,
// and, for weapons, counts down to breaking and shows a glow.
//
// The owner pointer is not counted: the owner holds its equipment (CUnit's carried objects), and a unit
// that lets go of an item clears the item's owner (ClearOwner), so an item never points at a dead unit.
// Main thread only.
#include <array>
#include <cstdint>
#include <string>

#include "enginecore/Misc/Math3D.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Gameplay/Generic.h"

class CDynamic;
class CMissile;
class CStoreable;
class CUnit;
class c_ENTITY_MODEL;

// Size of the equipment parameter block (the same bytes as an equipment inventory item's).
constexpr int EQUIPMENT_BLOCK_SIZE = 154;
// Byte offsets of the block values the equipment code reads.
constexpr int EQUIPMENT_BLOCK_TEXTURE_VARIANT = 12;
constexpr int EQUIPMENT_BLOCK_ENCHANTMENT = 140;
constexpr int EQUIPMENT_BLOCK_IDLE_GLOW = 142;
constexpr int EQUIPMENT_BLOCK_HIT_GLOW = 146;
constexpr int EQUIPMENT_BLOCK_CHARGE = 150;
// Byte offsets of the two creation values at the block's head.
constexpr int EQUIPMENT_BLOCK_VALUE_A = 0;
constexpr int EQUIPMENT_BLOCK_VALUE_B = 2;

// Fills the 154-byte block of new equipment of the template from its creation values: the rules script's
// command for the template's class (4 equipment, 5 weapons, 7 magic clubs, 9 magic cards) writes it, and a
// template without look variants keeps look 0. Without a rules script, only a still or kept-physics game
// writes the values (clamped to 16 bits) and a default look; otherwise the block stays as the caller made
// it. Nothing for a null block or an unknown template.
void GenerateEquipmentParams(int32_t nValueA, int32_t nLook, uint32_t nTemplateId, int32_t nValueB, uint8_t* pBlock);

// Body slot of none, and the slots the combat code names.
constexpr uint8_t EQUIPMENT_SLOT_NONE = 255;
// Model flags of the params' look word (low byte).
constexpr uint32_t EQUIPMENT_LOOK_NUMBERED = 0x10;
constexpr uint32_t EQUIPMENT_LOOK_OWNER_VARIANT = 0x20;
constexpr uint32_t EQUIPMENT_LOOK_TEXTURE_FALLBACK = 0x80;
constexpr uint32_t EQUIPMENT_LOOK_KEEP_FOURTH_COLOUR = 0x200;

// Words of weapon and club parameter blocks.
constexpr int PARAMS_WORD_WEAPON_FLAGS = 50;
constexpr int PARAMS_WORD_WEAPON_MIN_SHOT = 51;
constexpr int PARAMS_WORD_WEAPON_MAX_SHOT = 52;
constexpr int PARAMS_WORD_WEAPON_MISSILE = 53;
constexpr int PARAMS_WORD_WEAPON_AMMO_BITS = 54;
constexpr int PARAMS_WORD_CLUB_MAX_MAGIC = 55;
constexpr int PARAMS_WORD_CLUB_REGEN_TIME = 56;
constexpr int PARAMS_WORD_WEAPON_REACH = 58;
// The hit points a landed blow takes, until blows are handed over through the missiles' hit carriers.
constexpr int PARAMS_WORD_WEAPON_DAMAGE = 60;
// What a weapon becomes when a blow breaks it (an item template of a weapon class; 0: it is lost).
constexpr int PARAMS_WORD_WEAPON_BROKEN_FORM = 61;
// Equipment params: the item kind (EQUIPMENT_KIND_OFF_HAND: can be pulled from the other hand) and the
// equipment flags (EQUIPMENT_FLAG_*).
constexpr int PARAMS_WORD_EQUIPMENT_ITEM_KIND = 62;
constexpr int PARAMS_WORD_EQUIPMENT_FLAGS = 63;
constexpr uint32_t EQUIPMENT_KIND_OFF_HAND = 2;
// The hand-1 item takes hand 0 when the hand-0 weapon leaves; the off-hand item cannot be pulled.
constexpr uint32_t EQUIPMENT_FLAG_TO_HAND_0 = 0x1;
constexpr uint32_t EQUIPMENT_FLAG_NOT_PULLED = 0x100000;
// Equipment params: the item's animation list (its first two values are the frames a draw plays).
constexpr int PARAMS_WORD_EQUIPMENT_ANIMATION = 66;
// Missile blocks: the ammunition kind bits.
constexpr int PARAMS_WORD_MISSILE_AMMO_KIND = 30;
// Weapon flags: a glow is shown; the launch point is looked up with slot selector 0.
constexpr uint32_t WEAPON_FLAG_GLOW = 0x100;
// Weapon flags: a blow can break the weapon; nothing knocks it out of the hand.
constexpr uint32_t WEAPON_FLAG_BREAKABLE = 0x2;
constexpr uint32_t WEAPON_FLAG_NOT_KNOCKED_OUT = 0x10;
constexpr uint32_t WEAPON_FLAG_LAUNCH_SLOT0 = 0x40000000;
// Weapon flags: the weapon's model leaves a trail behind its swings.
constexpr uint32_t WEAPON_FLAG_TRAIL = 0x10000000;
// Object flag of a hit effect that a weapon made on its owner's hand: it lasts only as long as the attack.
constexpr uint32_t DYNAMIC_FLAG_FROM_WEAPON = 0x200000;
// Object flag of a weapon whose glow is shown.
constexpr uint32_t WEAPON_OBJECT_FLAG_GLOW_SHOWN = 0x4;
// A weapon a spell conjured into a hand: it gives no item back when it leaves.
constexpr uint32_t WEAPON_OBJECT_FLAG_CONJURED = 0x2;

// The block, read and written by value at the offsets of its layout.
struct SEquipmentBlock {
    std::array<uint8_t, EQUIPMENT_BLOCK_SIZE> m_abBytes{};

    int16_t GetShort(int nOffset) const;
    int32_t GetInt(int nOffset) const;
    void SetShort(int nOffset, int16_t nValue);
    void SetInt(int nOffset, int32_t nValue);
    // Field by field in layout order (int32 at offsets 4, 142, 146 and 150, int16 elsewhere).
    void Store(CSArchive& archive) const;
    bool Load(CSArchive& archive);
};

class CEquipment : public CGeneric {
public:
    static constexpr unsigned CLASS_ID = 0x22;

    CEquipment();

    // Stored form: owner reference, the block, CGeneric's form, the body slot.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }

    // CGeneric's binding, then sound entry 0 counts as started and finished.
    void BindParams(uint32_t nParamsId) override;
    int UpdateTurn() override { return 1; }
    const char* GetModelName() const override;

    // Takes the params, the block of an inventory item, the owner and the slot; binds.
    void InitFromItem(uint32_t nParamsId, const SEquipmentBlock& block, CUnit* pOwner, uint8_t nSlot);
    // A new item: the rules script fills the block from the three values; binds.
    void InitNew(uint32_t nParamsId, int32_t nA, int32_t nB, int32_t nC, CUnit* pOwner, uint8_t nSlot);
    void ClearOwner();
    // Has the rules script fill the block (the command depends on the class).
    virtual void GenerateBlock(int32_t nA, int32_t nB, int32_t nC);

    // The model name of an item of params nParamsId with the block's texture variant for an owner of
    // variant index nVariant; bTextureOnly asks only for the texture's number.
    static std::string GetTextureName(uint32_t nParamsId, const SEquipmentBlock& block, int nVariant,
                                      bool bTextureOnly);

    // Plays entry nSlot of the item's sound pack (an empty entry plays nothing) and stamps the turn on
    // the owner's rider chain; the second takes a started entry off again.
    void TriggerSoundSlot(int nSlot);
    void StopSoundSlot(int nSlot);

    // ---- the item's own animation (WeaponShots.cpp): a bow's draw ----
    // Plays from the first to the second frame of the params' animation list (when it has both).
    void StartAnimationPair();
    // The draw at nPercent between frames nStart and nEnd: the frame follows it and the model blends the
    // first half of the range below 50, the second half from 50 on. A negative percent or an empty range
    // steps one frame.
    void SetDrawProgress(int nPercent, int nStart, int nEnd);
    // No animation any more, and the draw sound (entry 1) taken off.
    void ResetAnimation();

    // The item template's colours (params word ITEM_WORD_COLOURS) into the model's colour slots.
    static void ApplyTemplateColours(uint32_t nParamsId, c_ENTITY_MODEL& model);
    // The look, then the model of the item itself untinted: its three tint colours white, and the
    // fourth too unless the params' look word keeps it.
    void RefreshLook(int a, int b) override;
    static void ApplyEquipmentColors(uint32_t nLookFlags, c_ENTITY_MODEL& model);

    CUnit* GetOwnerUnit() const { return m_pOwner; }
    uint8_t GetSlot() const { return m_nSlot; }
    // Moves the item to another body slot of its owner (the other hand taking over hand 0).
    void SetSlot(uint8_t nSlot) { m_nSlot = nSlot; }
    SEquipmentBlock& GetBlock() { return m_block; }
    const SEquipmentBlock& GetBlock() const { return m_block; }

protected:
    ~CEquipment() override;
    // The rules command that fills a block of this class.
    virtual int GetGenerateCommand() const { return 4; }

private:
    // The model name as GetModelName answers it; kept so the answer outlives the call.
    mutable std::string m_strModelName;
    CUnit* m_pOwner = nullptr;
    uint8_t m_nSlot = EQUIPMENT_SLOT_NONE;
    SEquipmentBlock m_block;
};

// The material a strike of the hit kind meets on the target, 1..7: a unit's armour (none: -1), else a
// unit's body (flesh without material bits), a passive object's params; -1 for anything else.
constexpr int MATERIAL_NONE = -1;
// The material bits of armour and passive objects: the low byte of this params word.
constexpr int PARAMS_WORD_HIT_MATERIAL = 13;
int GetStruckMaterial(const CStoreable& target, int nHitKind);

class CWeapon : public CEquipment {
public:
    static constexpr unsigned CLASS_ID = 0x122;

    // Stored form: CEquipment's, the break timer, the broken params by name.
    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }
    // Counts the break timer down; at 0 the broken remains ride on the owner and the owner loses the
    // weapon (answer 0).
    int UpdateTurn() override;
    // The look, then the glow its params and block ask for.
    void RefreshLook(int a, int b) override;

    void SetBreakTimer(int16_t nTurns) { m_nBreakTimer = nTurns; }
    // Marks the weapon conjured: it vanishes after nTurns (none while 0 or less) and shows the effect
    // (0: none) while it lasts.
    void SetConjured(int16_t nTurns, int32_t nEffect);
    int16_t GetBreakTimer() const { return m_nBreakTimer; }
    void SetBrokenParams(uint32_t nParamsId) { m_nBrokenParams = nParamsId; }

    // ---- combat values (WeaponReach.cpp) ----
    // The missile the weapon fires: its own, else the owner's ammunition when its kind is accepted; 0.
    uint32_t GetShotParamsId() const;
    // The melee reach, half again while the owner rides.
    int32_t GetReach() const;
    // A melee weapon's reach test, a ranged one's shot test.
    int CheckReach(const CStoreable* pTarget) const;
    // The shot test: 0 (no target, another level, no missile, beyond the longest shot), 1 (closer than
    // the shortest), 3 (elevation out of the missile's range), 4 (not facing), 5; the shot animation for
    // the elevation and the elevation itself go out.
    int CheckShot(const CStoreable* pTarget, int16_t& nAnim, int8_t& nElevation) const;
    // The weapon's missile strikes at once (launch mode 0): a melee weapon.
    bool HasDirectStrike() const;
    // A landed blow on the target (UnitBlows.cpp): the weapon's hit carrier strikes it, so that its damage
    // is the rules script's, as a missile's is; the attacker is told of it; 1 when it killed.
    int ApplyBlow(CStoreable* pTarget);

    // ---- shots (WeaponShots.cpp) ----
    // Fires the weapon's missile from the owner's hand at the target (or along anDir without one);
    // bStraight flies without an arc, bExtra marks a missile after the first of a release. The missile
    // while it stands in a level, else null.
    CRef<CMissile> LaunchMissile(CStoreable* pTarget, const uint8_t (&anDir)[3], bool bStraight, bool bExtra,
                                 uint8_t nAttackType);
    // Where the owner's shot leaves: the hand's point of the owner's animation frame (selector 1 for a
    // hand-0 weapon, else 0) less the missile's muzzle point, turned with the owner; without a point the
    // owner's position at half its height.
    CSPoint3D GetLaunchPoint(const CUnit& owner, const CStoreable& missile) const;
    // Shows the next missile on the string: a dynamic of the missile's model, carried by the owner on
    // this weapon's hand and dropped again before the shot flies. Nothing without ammunition or without
    // the game's template for it.
    void NockMissile();
    // A blow of this weapon struck the target at the place: the weapon's missile (unless bNoMissile),
    // the material sounds and the hit effects.
    void OnStrike(CStoreable* pTarget, int nHitKind, const CSPoint3D& at, bool bNoMissile);
    // The weapon's missile launched at the target from where the owner stands, facing as the owner does
    // (a blow's hit carrier strikes at once).
    void StrikeWithMissile(CStoreable* pTarget);
    // The hit effect of material nMaterial (and, with bEnchantment, of the block's enchantment): at the
    // place facing the target with bAtPlace, else on the owner's hand.
    void SpawnHitEffects(int nMaterial, bool bEnchantment, bool bAtPlace, const CSPoint3D& at, CStoreable* pTarget);

    // ---- glow (WeaponShots.cpp) ----
    // Shows the idle glow of a weapon whose params ask for one; switching off, and the hit glow while
    // shown. Nothing happens to a model that is not made yet.
    void UpdateGlow();
    void GlowOff();
    void ShowHitGlow();
    // The model's blade trail follows the swings of a weapon whose params allow one; stopping empties it.
    void StartTrail();
    void StopTrail();
    // The trail runs again (a revived owner's weapon) without counting as lit by a swing; true when it
    // was switched on.
    bool ResumeTrail();

protected:
    ~CWeapon() override = default;
    int GetGenerateCommand() const override { return 5; }

private:
    // The weapon model shows effect nEffect (0: none).
    void ShowModelEffect(int32_t nEffect);
    // A dynamic object of the params for the owner's effects, shown while the owner is; none when nobody
    // sees it (bSeen false) and the params do not strike on their own.
    CRef<CDynamic> MakeOwnerEffect(uint32_t nParamsId, bool bSeen) const;
    // The effect rides on the owner at the attach point and is carried with the owner's items.
    void CarryOnOwner(CDynamic& effect, uint8_t nAttachPoint) const;
    // The dynamic object of the broken params, left on the owner when the weapon breaks.
    void LeaveBrokenRemains();

    int16_t m_nBreakTimer = -1;
    uint32_t m_nBrokenParams = 0;
};

class CMagicClub : public CWeapon {
public:
    static constexpr unsigned CLASS_ID = 0x10122;

    void Load(CSArchive& archive) override;
    void Store(CSArchive& archive) override;
    unsigned GetClassId() const override { return CLASS_ID; }
    // The weapon's binding, then the regeneration rate in hundredths per turn.
    void BindParams(uint32_t nParamsId) override;
    // The weapon's turn, then the stored points regenerate toward the maximum.
    int UpdateTurn() override;

    int16_t GetRegenPerTurn() const { return m_nRegenPerTurn; }
    int32_t GetStoredPoints() const { return GetBlock().GetInt(EQUIPMENT_BLOCK_CHARGE); }
    void SetStoredPoints(int32_t nPoints) { GetBlock().SetInt(EQUIPMENT_BLOCK_CHARGE, nPoints); }
    // The most points the club stores (its params).
    int32_t GetCapacity() const;

protected:
    ~CMagicClub() override = default;
    int GetGenerateCommand() const override { return 7; }

private:
    int16_t m_nRegenPerTurn = 0;
    uint8_t m_nRegenFraction = 0;
};

class CMagicCard : public CEquipment {
public:
    static constexpr unsigned CLASS_ID = 0x422;

    unsigned GetClassId() const override { return CLASS_ID; }
    // 1 and the charge lowered when it holds at least nAmount, else 0.
    int ConsumeCharge(int32_t nAmount);

protected:
    ~CMagicCard() override = default;
    int GetGenerateCommand() const override { return 9; }
};
