#pragma once
// The questions magic asks the rules script (may a slot be cast, its reach and cost, how many units a
// summon makes, whether a target is valid, what a spell does to a unit) behind one interface and one
// global pointer, so tests can answer them directly. The default answers through the loaded rules
// script; without one every answer is 0, so nothing can be cast. Also the run's magic counts. Main
// thread only.
#include <cstdint>

class CStoreable;
class CUnit;

// Rules commands of magic (and the rider's permissions, which casting shares with mounting).
enum EMagicRulesCommand {
    RULES_CARD_RECORD = 9,
    RULES_LIST_PICK = 14,
    RULES_SLOT_RANGE = 15,
    RULES_SUMMON_COUNT = 17,
    RULES_SUMMON_LIMIT = 18,
    RULES_SUMMON_EQUIPMENT = 19,
    RULES_SUMMON_MADE = 20,
    RULES_SLOT_USABLE = 22,
    RULES_MISSILE_TARGET = 23,
    RULES_EFFECT_TARGET = 24,
    RULES_SPELL_AREA = 25,
    RULES_APPLY_SPELL = 26,
    RULES_SPELL_CAST = 27,
    RULES_PULSE_DAMAGE = 40,
    RULES_RIDING_PERMISSION = 54,
};

// The area of an effect spell: radius 0 hits one target.
struct SSpellArea {
    int32_t m_nRadius = 0;
    int32_t m_bIncludeCaster = 0;
    int32_t m_nPartyMode = 0;
};

class IMagicRules {
public:
    virtual ~IMagicRules() = default;
    // Command 9: fills a card's 154-byte record from its template and three values.
    virtual void FillCardRecord(uint8_t* pRecord, uint32_t nCardTemplate, int32_t nA, int32_t nB, int32_t nC) = 0;
    // Command 14: which of nCount list entries the slot's spell takes.
    virtual int PickListEntry(CUnit& caster, int nSlot, int nCount) = 0;
    // Commands 15 and 16: the slot's reach and cost.
    virtual int SlotRange(CUnit& caster, int nSlot) = 0;
    virtual int SlotCost(CUnit& caster, int nSlot) = 0;
    // Commands 17 and 18: the units one cast summons, and the most alive at once.
    virtual int SummonCount(CUnit& caster, int nSlot) = 0;
    virtual int SummonLimit(CUnit& caster, int nSlot) = 0;
    // Command 19: a value of the summoned units and their equipment by place (in: the template's).
    virtual void SummonEquipment(CUnit& caster, int nSlot, int32_t (&anValues)[5]) = 0;
    // Command 20: told of each summoned unit (only when the script has the command).
    virtual void SummonMade(CUnit& caster, int nSlot, CStoreable& summon) = 0;
    // Command 22: the slot may be used now.
    virtual int SlotUsable(CUnit& caster, int nSlot) = 0;
    // Commands 23 and 24: the target of a missile and of an effect spell.
    virtual int MissileTargetValid(CUnit& caster, int nSlot, CStoreable* pTarget) = 0;
    virtual int EffectTargetValid(CUnit& caster, int nSlot, CStoreable* pTarget) = 0;
    // Command 25: the area of the slot's effect spell.
    virtual SSpellArea SpellArea(CUnit& caster, int nSlot) = 0;
    // Command 26: the spell applied to the target.
    virtual void ApplySpell(CUnit& caster, int nSlot, CStoreable& target) = 0;
    // Command 27: a cast went off.
    virtual void SpellCast(CUnit& caster, int nSlot, CStoreable* pTarget) = 0;
    // Command 40: the two damage values an effect's pulse (its rules values) deals the unit.
    virtual void PulseDamage(const int16_t* pRulesData, CUnit& target, int32_t (&anOut)[2]) = 0;
    // Command 54: a rider's five answers (0 may cast riding, 2 and 3 may fight riding, 4 may mount).
    virtual void RidingAnswers(CUnit& rider, int32_t (&anOut)[5]) = 0;
};

// The magic rules in use (the rules script's unless a test set others); null restores the default.
IMagicRules& GetMagicRules();
// Returns the one it replaces (null for the default).
IMagicRules* SetMagicRules(IMagicRules* pRules);

// What the game's magic came to.
struct SMagicCounts {
    int64_t m_nSpellsCast = 0;
    int64_t m_nSummons = 0;
};
SMagicCounts& GetMagicCounts();
