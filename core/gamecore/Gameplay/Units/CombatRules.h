#pragma once
// The questions combat asks the rules script (which attack next, whether a blow lands, how a unit
// reacts, how it defends) behind one interface and one global pointer, so tests can answer them
// directly. The default answers through the loaded rules script; without one every answer is 0.
// Also the run's combat counts. Main thread only.
#include <cstdint>

#include "enginecore/StdLib/StringA.h"

class CStoreable;
class CUnit;

// Rules commands of combat.
enum ECombatRulesCommand {
    RULES_MAY_FIGHT = 30,
    RULES_CHOOSE_ATTACK = 31,
    RULES_SWING_VARIANT = 32,
    RULES_CONTINUE_COMBINATION = 33,
    RULES_DEFEND = 34,
    RULES_ATTACK_ENDED = 35,
    RULES_HIT_DEALT = 36,
    RULES_HIT_REACTION = 37,
    RULES_CHOOSE_SHOT = 38,
    RULES_TAKE_STANCE = 48,
    RULES_CHECK_ACTION_PLAIN = 49,
    RULES_SPECIAL_BLOW = 50,
    RULES_IMPACT_OBJECT = 53,
    RULES_CHECK_ACTION = 82,
};

// Codes of a missile's near miss: the kind of impact object asked for, and the special blow reported.
constexpr int RULES_CODE_NEAR_MISS = 36;
// The rules code of command 53 that names the object a strike of attack type 10 leaves.
constexpr int RULES_CODE_STRIKE_OBJECT = 24;
constexpr int RULES_CODE_NEAR_MISS_REPORT = 37;

// Action codes of CheckAction beside the stances: an attack with the weapon of the third carrying place
// (at any object), sneaking, a shove (also the special blow that delivers it), laying a trap.
constexpr int RULES_ACTION_THIRD_WEAPON_ATTACK = 29;
constexpr int RULES_ACTION_SNEAK = 37;
constexpr int RULES_ACTION_SHOVE = 38;
constexpr int RULES_ACTION_LAY_TRAP = 39;

// A shot the rules script chose: its attack type (0: none yet), the turns the draw is held at the
// release, the missiles of one release, and for an aimed shot the starting draw strength (0..100), the
// turns between its steps and the step.
struct SShotChoice {
    int nType = 0;
    int nHold = 0;
    int nMissiles = 1;
    int nStrength = 0;
    int nInterval = 0;
    int nStep = 0;
};

class ICombatRules {
public:
    virtual ~ICombatRules() = default;
    // Command 30: the unit may fight the target.
    virtual int MayFight(CUnit& unit, CStoreable* pTarget) = 0;
    // Command 31: the next attack type (0 for none).
    virtual int ChooseAttack(CUnit& unit, CStoreable* pTarget, bool bInReach) = 0;
    // Command 32: which of nCount swing variants (negative: the first).
    virtual int ChooseSwingVariant(int nCount, CUnit& unit, const CStoreable* pTarget) = 0;
    // Command 33: a combination goes on after swing nIndex of nLength.
    virtual int ContinueCombination(CUnit& unit, CStoreable* pTarget, int nType, int nIndex, int nLength) = 0;
    // Command 34: the defender's reaction type (0 none) and whether it is animated.
    virtual int Defend(CUnit& defender, CUnit& attacker, int nType, int& bAnimate) = 0;
    // Command 35: the attack ended; answers whether the unit keeps its distance.
    virtual int AttackEnded(CUnit& unit, CStoreable* pTarget, int nType, bool bLanded) = 0;
    // Command 36: the attacker took nLost hit points from the victim.
    virtual void HitDealt(CUnit& attacker, CStoreable& victim, int nKind, int nLost) = 0;
    // Command 37: the reaction type (0 none) of a struck unit and its hold count.
    virtual int HitReaction(CUnit& unit, CStoreable* pAttacker, int nKind, int& nHold) = 0;
    // Command 38: the next shot at the target (null: an aimed shot's first choice).
    virtual void ChooseShot(CUnit& unit, CStoreable* pTarget, SShotChoice& choice) = 0;
    // Command 50: a special blow (rules code nCode) lands.
    virtual int SpecialBlow(CUnit& attacker, int nCode, int nType, CStoreable* pTarget) = 0;
    // Command 53: the name of the object that a strike of the kind by the object leaves (empty: none).
    virtual CSStringA NearMissObjectName(CStoreable& object, int nKind) = 0;
    // Command 48: the unit takes up stance nCode (-1: none) with the variant; the script's answer.
    virtual int TakeStance(CUnit& unit, int nCode, int bVariant) = 0;
    // Command 82 (49 when the script lacks it): the unit may take action nCode with the value on the object.
    virtual int CheckAction(CUnit& unit, int nCode, int nValue, CStoreable* pObject) = 0;
    // The same check, with what the rules wrote beside their answer: the second object they name (0:
    // none) and their out value (command 82 only).
    struct SActionCheckOut {
        uint32_t nSecondObject = 0;
        int32_t nValue = 0;
    };
    virtual int CheckActionWithOut(CUnit& unit, int nCode, int nValue, CStoreable* pObject, SActionCheckOut& out)
    {
        out = {};
        return CheckAction(unit, nCode, nValue, pObject);
    }
};

// The combat rules in use (the rules script's unless a test set others); null restores the default.
ICombatRules& GetCombatRules();
// Returns the one it replaces (null for the default).
ICombatRules* SetCombatRules(ICombatRules* pRules);

// What the game's fights came to.
struct SCombatCounts {
    int64_t m_nSwings = 0;
    int64_t m_nBlowsLanded = 0;
    int64_t m_nBlowsBlocked = 0;
    int64_t m_nBlowsMissed = 0;
    int64_t m_nReactions = 0;
    int64_t m_nShots = 0;
    int64_t m_nDeaths = 0;
    // Swings that lit a weapon's blade trail.
    int64_t m_nTrailsLit = 0;
};
SCombatCounts& GetCombatCounts();
