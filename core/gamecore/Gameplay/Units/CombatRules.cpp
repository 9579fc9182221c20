/*
 * Turns each combat question into a numbered call to the rules script, packing the arguments into
 * words. Simple answers are the call's return value; richer ones come back through a zeroed block
 * whose slot addresses go along as arguments and which is read once the call returns. Callers
 * reach the questions through GetCombatRules, which prefers an installed implementation over the
 * script-backed one. That choice and the running combat counts share one state object, built on
 * first use.
 */
#include "gamecore/Gameplay/Units/CombatRules.h"

#include <memory>
#include <utility>

#include "gamecore/Gameplay/Hero/RulesScript.h"

namespace {

// Out-values of rules commands live in engine memory, which the script can address.
struct SRulesOut {
    // ChooseShot uses all six slots, the other commands one or two. Zeroing them means a slot the
    // script leaves unwritten reads as 0.
    int32_t anValues[6] = {};
};

class CScriptCombatRules : public ICombatRules {
public:
    int MayFight(CUnit& unit, CStoreable* pTarget) override
    {
        return CallRules(RULES_MAY_FIGHT, {RulesWord(&unit), RulesWord(pTarget)});
    }
    int ChooseAttack(CUnit& unit, CStoreable* pTarget, bool bInReach) override
    {
        // The block is freed on return, so its addresses hold only during the call. The attack
        // type is read from slot 0; the call's own return value is dropped.
        const auto pOut = std::make_unique<SRulesOut>();
        CallRules(RULES_CHOOSE_ATTACK, {RulesWord(&unit), RulesWord(pTarget), RulesWord(bInReach), RulesWord(pOut->anValues)});
        return pOut->anValues[0];
    }
    int ChooseSwingVariant(int nCount, CUnit& unit, const CStoreable* pTarget) override
    {
        // A missing command must differ from an answer of 0, hence -1. SelectAttackAnimation takes
        // a negative answer as the first variant and caps large ones: with 3 candidates, an answer
        // of 5 picks index 2.
        if (!HasRulesCommand(RULES_SWING_VARIANT))
            return -1;
        return CallRules(RULES_SWING_VARIANT, {RulesWord(nCount), RulesWord(&unit), RulesWord(pTarget)});
    }
    int ContinueCombination(CUnit& unit, CStoreable* pTarget, int nType, int nIndex, int nLength) override
    {
        return CallRules(RULES_CONTINUE_COMBINATION,
                         {RulesWord(&unit), RulesWord(pTarget), RulesWord(nType), RulesWord(nIndex), RulesWord(nLength)});
    }
    int Defend(CUnit& defender, CUnit& attacker, int nType, int& bAnimate) override
    {
        const auto pOut = std::make_unique<SRulesOut>();
        CallRules(RULES_DEFEND, {RulesWord(&defender), RulesWord(&attacker), RulesWord(nType), RulesWord(pOut->anValues),
                                 RulesWord(pOut->anValues + 1)});
        // Overwrites the caller's value even when the script wrote nothing, which then gives 0.
        bAnimate = pOut->anValues[1];
        return pOut->anValues[0];
    }
    int AttackEnded(CUnit& unit, CStoreable* pTarget, int nType, bool bLanded) override
    {
        return CallRules(RULES_ATTACK_ENDED, {RulesWord(&unit), RulesWord(pTarget), RulesWord(nType), RulesWord(bLanded)});
    }
    void HitDealt(CUnit& attacker, CStoreable& victim, int nKind, int nLost) override
    {
        CallRules(RULES_HIT_DEALT, {RulesWord(&attacker), RulesWord(&victim), RulesWord(nKind), RulesWord(nLost), 0, 0});
    }
    int HitReaction(CUnit& unit, CStoreable* pAttacker, int nKind, int& nHold) override
    {
        const auto pOut = std::make_unique<SRulesOut>();
        CallRules(RULES_HIT_REACTION, {RulesWord(&unit), RulesWord(pAttacker), RulesWord(nKind), RulesWord(pOut->anValues),
                                       RulesWord(pOut->anValues + 1)});
        nHold = pOut->anValues[1];
        return pOut->anValues[0];
    }
    void ChooseShot(CUnit& unit, CStoreable* pTarget, SShotChoice& choice) override
    {
        const auto pOut = std::make_unique<SRulesOut>();
        // The missile count is the one field handed in, so a script that leaves it alone keeps it.
        // The other five come back as 0 unless written: from nMissiles 1 and nStrength 50, a
        // script that writes just the type leaves 1 and 0.
        pOut->anValues[2] = choice.nMissiles;
        CallRules(RULES_CHOOSE_SHOT, {RulesWord(&unit), RulesWord(pTarget), RulesWord(pOut->anValues),
                                      RulesWord(pOut->anValues + 1), RulesWord(pOut->anValues + 2),
                                      RulesWord(pOut->anValues + 3), RulesWord(pOut->anValues + 4),
                                      RulesWord(pOut->anValues + 5)});
        choice.nType = pOut->anValues[0];
        choice.nHold = pOut->anValues[1];
        choice.nMissiles = pOut->anValues[2];
        choice.nStrength = pOut->anValues[3];
        choice.nInterval = pOut->anValues[4];
        choice.nStep = pOut->anValues[5];
    }
    int SpecialBlow(CUnit& attacker, int nCode, int nType, CStoreable* pTarget) override
    {
        return CallRules(RULES_SPECIAL_BLOW, {RulesWord(&attacker), RulesWord(nCode), RulesWord(nType), RulesWord(pTarget)});
    }
    CSStringA NearMissObjectName(CStoreable& object, int nKind) override
    {
        // The script writes the name into a string it can address.
        const std::unique_ptr<CSStringA> pName(new CSStringA());
        CallRules(RULES_IMPACT_OBJECT, {RulesWord(&object), RulesWord(nKind), RulesWord(pName.get())});
        // Returns a copy, made before pName frees the string the script wrote to.
        return *pName;
    }
    int TakeStance(CUnit& unit, int nCode, int bVariant) override
    {
        return CallRules(RULES_TAKE_STANCE, {RulesWord(&unit), RulesWord(nCode), RulesWord(bVariant)});
    }
    int CheckAction(CUnit& unit, int nCode, int nValue, CStoreable* pObject) override
    {
        // The extra results are dropped here; the answer comes from the same call.
        SActionCheckOut out;
        return CheckActionWithOut(unit, nCode, nValue, pObject, out);
    }
    int CheckActionWithOut(CUnit& unit, int nCode, int nValue, CStoreable* pObject, SActionCheckOut& out) override
    {
        // The script may name a second object (first value) and an out value (second).
        const auto pOut = std::make_unique<SRulesOut>();
        // Asked once, because it decides both the command and its argument list: command 49 takes
        // one address fewer than 82, so slot 1 has meaning just for 82.
        const bool bWithOut = HasRulesCommand(RULES_CHECK_ACTION);
        const int nAnswer =
            bWithOut ? CallRules(RULES_CHECK_ACTION, {RulesWord(&unit), RulesWord(nCode), RulesWord(nValue),
                                                      RulesWord(pObject), RulesWord(pOut->anValues),
                                                      RulesWord(pOut->anValues + 1)})
                     : CallRules(RULES_CHECK_ACTION_PLAIN, {RulesWord(&unit), RulesWord(nCode), RulesWord(nValue),
                                                            RulesWord(pObject), RulesWord(pOut->anValues)});
        out.nSecondObject = static_cast<uint32_t>(pOut->anValues[0]);
        out.nValue = bWithOut ? pOut->anValues[1] : 0;
        return nAnswer;
    }
};

struct SCombatRulesState {
    CScriptCombatRules scriptRules;
    // Null selects scriptRules. The pointer is not owned: whoever installs an implementation must
    // keep it alive until it is replaced.
    ICombatRules* pRules = nullptr;
    SCombatCounts counts;
};

SCombatRulesState& CombatRulesState()
{
    // Built at the first call, so code running during static initialisation can already use it.
    static SCombatRulesState s_state;
    return s_state;
}

} // namespace

ICombatRules& GetCombatRules()
{
    SCombatRulesState& state = CombatRulesState();
    return state.pRules ? *state.pRules : state.scriptRules;
}

ICombatRules* SetCombatRules(ICombatRules* pRules)
{
    // Returns the raw earlier pointer, null for the default, so passing the result back in
    // restores the previous state exactly.
    return std::exchange(CombatRulesState().pRules, pRules);
}

SCombatCounts& GetCombatCounts()
{
    // Callers update the counts through this reference; swapping the rules does not reset them.
    return CombatRulesState().counts;
}
