#pragma once
// Combat rules answered by the test, the way a test hands a unit an action, and the fixture of the
// fights: a combat world under those rules that runs units turn by turn.
#include <initializer_list>
#include <vector>

#include "core/gamecore/Gameplay/Units/CombatTestWorld.h"
#include "core/gamecore/Gameplay/Units/RulesScriptHost.h"
#include "gamecore/Gameplay/Units/CombatRules.h"
#include "gamecore/Gameplay/Units/Unit.h"
#include "gamecore/Session/Session.h"

// Turns a fight may take before a test gives up waiting.
constexpr int COMBAT_TURN_LIMIT = 2000;

// Rules that attack whenever the target is in reach, go on with every combination and react to every
// hit with a stagger (type 23, three variants picked by the shared generator).
class CTestRules : public ICombatRules {
public:
    int MayFight(CUnit&, CStoreable*) override { return 1; }
    int ChooseAttack(CUnit&, CStoreable*, bool bInReach) override { return bInReach ? m_nAttack : 0; }
    int ChooseSwingVariant(int, CUnit&, const CStoreable*) override { return m_nVariant; }
    int ContinueCombination(CUnit&, CStoreable*, int, int nIndex, int) override
    {
        m_arrComboAsked.push_back(nIndex);
        return m_bContinue;
    }
    int Defend(CUnit&, CUnit&, int, int& bAnimate) override
    {
        bAnimate = 1;
        return m_nDefence;
    }
    int AttackEnded(CUnit&, CStoreable*, int nType, bool bLanded) override
    {
        m_arrEnded.push_back(nType * 10 + bLanded);
        return 0;
    }
    void HitDealt(CUnit&, CStoreable&, int, int nLost) override { m_nDealt += nLost; }
    int HitReaction(CUnit&, CStoreable*, int, int& nHold) override
    {
        nHold = 0;
        return m_nReaction;
    }
    void ChooseShot(CUnit&, CStoreable*, SShotChoice& choice) override
    {
        ++m_nShotsAsked;
        choice = m_shot;
    }
    int SpecialBlow(CUnit&, int nCode, int, CStoreable*) override
    {
        m_arrSpecialCodes.push_back(nCode);
        return 1;
    }
    int CheckAction(CUnit&, int nCode, int, CStoreable*) override { return nCode != m_nRefusedAction; }
    // A refusal names m_nRefusalObject as its second object, with m_nRefusalValue as the out value.
    int CheckActionWithOut(CUnit& unit, int nCode, int nValue, CStoreable* pObject, SActionCheckOut& out) override
    {
        const int nAnswer = CheckAction(unit, nCode, nValue, pObject);
        out = nAnswer ? SActionCheckOut() : SActionCheckOut{m_nRefusalObject, m_nRefusalValue};
        return nAnswer;
    }
    CSStringA NearMissObjectName(CStoreable&, int nKind) override
    {
        m_arrNearMissKinds.push_back(nKind);
        return m_strNearMissObject;
    }
    // Takes the stance by asking the unit again, as a rules script does from within its answer.
    int TakeStance(CUnit& unit, int nCode, int bVariant) override
    {
        m_arrStances.push_back(nCode);
        return unit.SetCombatStanceEx(nCode, bVariant);
    }

    int m_nAttack = 1;
    SShotChoice m_shot;
    int m_nShotsAsked = 0;
    int m_nVariant = 0;
    int m_bContinue = 1;
    int m_nDefence = 0;
    int m_nReaction = 23;
    int m_nDealt = 0;
    std::vector<int> m_arrComboAsked;
    std::vector<int> m_arrEnded;
    std::vector<int> m_arrSpecialCodes;
    std::vector<int> m_arrStances;
    int m_nRefusedAction = -1;
    uint32_t m_nRefusalObject = 0;
    int32_t m_nRefusalValue = 0;
    CSStringA m_strNearMissObject;
    std::vector<int> m_arrNearMissKinds;
};

// Gives the unit the pending action of the kind with the target and word 7, and runs the queue.
inline void Act(CUnit& unit, int8_t nKind, CStoreable* pTarget, int32_t nWord7)
{
    CScriptCall& action = unit.GetAction();
    action.m_nKind = nKind;
    action.m_pTarget.Share(pTarget);
    action.SetWord(7, nWord7);
    unit.ExecuteQueuedCommands(1);
}

// Gives the unit the pending action of the kind toward (x, y) with word 7, and runs the queue.
inline void ActAt(CUnit& unit, int8_t nKind, int32_t x, int32_t y, int32_t nWord7)
{
    CScriptCall& action = unit.GetAction();
    action.m_nKind = nKind;
    action.SetWord(1, x);
    action.SetWord(2, y);
    action.SetWord(3, 0);
    action.SetWord(7, nWord7);
    unit.ExecuteQueuedCommands(1);
}

// A combat world whose rules the test answers, with the counts and the game turn reset.
class CCombatRulesTest : public CCombatTestWorld {
protected:
    // A blow's damage comes from the rules script through its hit carrier: a rules script whose every
    // hit takes the blade's damage, for the tests that count what blows take.
    void StartBladeHitRules()
    {
        constexpr int RULES_HIT_DAMAGE = 40;
        static const int s_nNative = AppendNative(NativeCallback<&CCombatRulesTest::NativeBladeHit>(), 6);
        m_hitRules.Start(RULES_HIT_DAMAGE + 1, {{RULES_HIT_DAMAGE, s_nNative, 6}}, {0x5ea, 1, 1, {40}});
    }
    void SetUp() override
    {
        CCombatTestWorld::SetUp();
        SetCombatRules(&m_rules);
        GetCombatCounts() = SCombatCounts();
        GetSession().m_nGameTurn = 0;
    }
    void TearDown() override
    {
        m_hitRules.Stop();
        SetCombatRules(nullptr);
        CCombatTestWorld::TearDown();
    }
    // A duelist at (x, 2000) facing the direction, with a drawn blade.
    CUnit* Duelist(int32_t x, uint8_t nYaw)
    {
        CUnit* pUnit = Place("Duelist", x, 2000, nYaw);
        Arm(pUnit, "Blade");
        Act(*pUnit, ACTION_DRAW_OR_SHEATHE, nullptr, 1);
        return pUnit;
    }
    // World turns for the units in the level until the condition holds; false at the limit.
    template <class Fn> bool RunUntil(std::initializer_list<CUnit*> units, Fn fnDone)
    {
        for (int i = 0; i < COMBAT_TURN_LIMIT; ++i) {
            if (fnDone())
                return true;
            ++GetSession().m_nGameTurn;
            for (CUnit* pUnit : units) {
                if (pUnit->GetLevel())
                    pUnit->UpdateTurn();
            }
        }
        return fnDone();
    }

    CTestRules m_rules;
    CRulesScriptHost m_hitRules;

private:
    // The hit rules' command 40: the first damage is the blade's, the second none.
    static int NativeBladeHit(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t nFirst, uint32_t nSecond)
    {
        *reinterpret_cast<int32_t*>(static_cast<uintptr_t>(nFirst)) = BLADE_DAMAGE;
        *reinterpret_cast<int32_t*>(static_cast<uintptr_t>(nSecond)) = 0;
        return 0;
    }
};
