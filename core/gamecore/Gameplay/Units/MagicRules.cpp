/*
 * Turns each question magic asks into a call of a numbered rules command, with units, slots and
 * addresses packed into words. Callers reach it through GetMagicRules, which yields the
 * script-backed object unless SetMagicRules has put another in its place. An answer comes back
 * either as the call's return value or through out-values on the heap that are copied to the
 * caller afterwards. The default object, the replacement pointer and the counts share one static
 * state.
 */
#include "gamecore/Gameplay/Units/MagicRules.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <utility>

#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/ParamFile.h"

namespace {

// An effect's rules values that a pulse hands the script.
constexpr size_t PULSE_RULES_VALUES = 8;
// Out-values of rules commands live in engine memory, which the script can address.
struct SMagicRulesOut {
    int32_t anValues[5] = {};
};

class CScriptMagicRules : public IMagicRules {
public:
    void FillCardRecord(uint8_t* pRecord, uint32_t nCardTemplate, int32_t nA, int32_t nB, int32_t nC) override
    {
        // A template with no loaded info still reaches the script, with 0 as the address of its
        // slots.
        const CUpdateInfo* pInfo = GetUpdateInfo(nCardTemplate);
        CallRules(RULES_CARD_RECORD, {RulesWord(pRecord), pInfo ? pInfo->GetSlotsAddress() : 0, RulesWord(nA), RulesWord(nB),
                                      RulesWord(nC)});
    }
    int PickListEntry(CUnit& caster, int nSlot, int nCount) override
    {
        // The script's pick is passed on unchecked; PickSpellTemplate tests it against the list's
        // length.
        return CallRules(RULES_LIST_PICK, {RulesWord(&caster), RulesWord(nSlot), RulesWord(nCount)});
    }
    int SlotRange(CUnit& caster, int nSlot) override { return Ask(RULES_SLOT_RANGE, caster, nSlot); }
    int SlotCost(CUnit& caster, int nSlot) override { return Ask(RULES_SLOT_COST, caster, nSlot); }
    int SummonCount(CUnit& caster, int nSlot) override { return Ask(RULES_SUMMON_COUNT, caster, nSlot); }
    int SummonLimit(CUnit& caster, int nSlot) override { return Ask(RULES_SUMMON_LIMIT, caster, nSlot); }
    void SummonEquipment(CUnit& caster, int nSlot, int32_t (&anValues)[5]) override
    {
        // The caller's array may lie on the stack, so the script works on a heap copy. Copying the
        // values in first means that a place the script leaves alone comes back unchanged.
        const auto pOut = std::make_unique<SMagicRulesOut>();
        std::copy(std::begin(anValues), std::end(anValues), pOut->anValues);
        CallRules(RULES_SUMMON_EQUIPMENT, {RulesWord(&caster), RulesWord(nSlot), RulesWord(pOut->anValues),
                                           RulesWord(pOut->anValues + 1), RulesWord(pOut->anValues + 2),
                                           RulesWord(pOut->anValues + 3), RulesWord(pOut->anValues + 4)});
        std::copy(std::begin(pOut->anValues), std::end(pOut->anValues), anValues);
    }
    void SummonMade(CUnit& caster, int nSlot, CStoreable& summon) override
    {
        // The test comes first because a script may lack this command; the other methods call
        // theirs without asking.
        if (HasRulesCommand(RULES_SUMMON_MADE))
            CallRules(RULES_SUMMON_MADE, {RulesWord(&caster), RulesWord(nSlot), RulesWord(&summon)});
    }
    int SlotUsable(CUnit& caster, int nSlot) override { return Ask(RULES_SLOT_USABLE, caster, nSlot); }
    int MissileTargetValid(CUnit& caster, int nSlot, CStoreable* pTarget) override
    {
        return CallRules(RULES_MISSILE_TARGET, {RulesWord(&caster), RulesWord(nSlot), RulesWord(pTarget)});
    }
    int EffectTargetValid(CUnit& caster, int nSlot, CStoreable* pTarget) override
    {
        return CallRules(RULES_EFFECT_TARGET, {RulesWord(&caster), RulesWord(nSlot), RulesWord(pTarget)});
    }
    SSpellArea SpellArea(CUnit& caster, int nSlot) override
    {
        const auto pOut = std::make_unique<SMagicRulesOut>();
        // The three outputs are radius, include-caster and party mode, in the field order of
        // SSpellArea. They start at 0, so a script that writes nothing yields a single-target
        // area.
        CallRules(RULES_SPELL_AREA, {RulesWord(&caster), RulesWord(nSlot), RulesWord(pOut->anValues),
                                     RulesWord(pOut->anValues + 1), RulesWord(pOut->anValues + 2)});
        return {pOut->anValues[0], pOut->anValues[1], pOut->anValues[2]};
    }
    void ApplySpell(CUnit& caster, int nSlot, CStoreable& target) override
    {
        CallRules(RULES_APPLY_SPELL, {RulesWord(&caster), RulesWord(nSlot), RulesWord(&target)});
    }
    void SpellCast(CUnit& caster, int nSlot, CStoreable* pTarget) override
    {
        CallRules(RULES_SPELL_CAST, {RulesWord(&caster), RulesWord(nSlot), RulesWord(pTarget)});
    }
    void PulseDamage(const int16_t* pRulesData, CUnit& target, int32_t (&anOut)[2]) override
    {
        // The script reads the values and writes the outputs through their addresses: both in the arena.
        const auto pData = std::make_unique<std::array<int16_t, PULSE_RULES_VALUES>>();
        // Eight values are read whatever the effect holds, so pRulesData must point to at least
        // that many.
        std::copy(pRulesData, pRulesData + PULSE_RULES_VALUES, pData->begin());
        const auto pOut = std::make_unique<SMagicRulesOut>();
        CallRules(RULES_PULSE_DAMAGE, {RulesWord(pData->data()), RulesWord(&target), 0u, RulesWord(pOut->anValues),
                                       RulesWord(pOut->anValues + 1)});
        // The outputs started at 0, so a value the script did not write counts as no damage.
        anOut[0] = pOut->anValues[0];
        anOut[1] = pOut->anValues[1];
    }
    void RidingAnswers(CUnit& rider, int32_t (&anOut)[5]) override
    {
        const auto pOut = std::make_unique<SMagicRulesOut>();
        CallRules(RULES_RIDING_PERMISSION,
                  {RulesWord(&rider), RulesWord(pOut->anValues), RulesWord(pOut->anValues + 1),
                   RulesWord(pOut->anValues + 2), RulesWord(pOut->anValues + 3), RulesWord(pOut->anValues + 4)});
        // All five are copied, and an answer the script did not write arrives as 0.
        std::copy(std::begin(pOut->anValues), std::end(pOut->anValues), anOut);
    }

private:
    // Shared form of the commands that take just caster and slot and answer with their return
    // value.
    static int Ask(int nCommand, CUnit& caster, int nSlot)
    {
        return CallRules(nCommand, {RulesWord(&caster), RulesWord(nSlot)});
    }
};

struct SMagicRulesState {
    // Held by value beside the pointer, so the default is there again as soon as the pointer is
    // null.
    CScriptMagicRules scriptRules;
    // Not owned: whoever sets it must keep the object alive until it is replaced.
    IMagicRules* pRules = nullptr;
    SMagicCounts counts;
};

SMagicRulesState& MagicRulesState()
{
    // Built on first use, so it does not depend on the order in which source files initialise
    // their statics.
    static SMagicRulesState s_state;
    return s_state;
}

} // namespace

IMagicRules& GetMagicRules()
{
    SMagicRulesState& state = MagicRulesState();
    // Ask again for each use rather than keeping the reference, which does not follow a later
    // SetMagicRules.
    return state.pRules ? *state.pRules : state.scriptRules;
}

IMagicRules* SetMagicRules(IMagicRules* pRules)
{
    // The old pointer lets a test put back what it found. From the default, setting A returns
    // null, then setting B returns A, and setting null returns B and restores the default.
    return std::exchange(MagicRulesState().pRules, pRules);
}

SMagicCounts& GetMagicCounts()
{
    // The reference is writable, so callers count directly into it; changing the rules does not
    // reset the counts.
    return MagicRulesState().counts;
}
