// Animations with marks: the hold at a mark and the tail after it; opening a gate at the mark under
// the rules' answers; facing away from objects; the facing set at once; the movement skill's floor.
#include <gtest/gtest.h>

#include "CombatTestWorld.h"
#include "RulesScriptHost.h"
#include "gamecore/Gameplay/Gate.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Session/Session.h"

namespace {

// What the test's rules script answers: command 68 (may use, locked) and command 67 (gate access).
struct SGateRules {
    // The defaults let the unit through: usable, not locked, access granted, so a test sets only
    // the answer it wants changed.
    int bMayUse = 1;
    int bLocked = 0;
    int bAccess = 1;
};
SGateRules& GateRules()
{
    // The natives are plain functions given as template arguments and cannot hold a test's state,
    // so they and the tests share this one object, which outlives each test.
    static SGateRules s_rules;
    return s_rules;
}
int NativeMayUse(uint8_t*, uint32_t, uint32_t, int32_t& nLocked)
{
    // The lock goes back through the reference and the permission through the return value, so one
    // call carries two independent answers.
    nLocked = GateRules().bLocked;
    return GateRules().bMayUse;
}
int NativeGateAccess(uint8_t*, uint32_t, uint32_t, int32_t, int32_t, uint32_t, uint32_t, uint32_t)
{
    return GateRules().bAccess;
}

// Starts a rules script whose commands 67 and 68 answer from GateRules().
void StartGateRules(CRulesScriptHost& host)
{
    // The indices are static so that each native is appended once, however many tests start the
    // rules; 4 and 8 are the callbacks' parameter counts.
    static const int s_nMayUse = AppendNative(NativeCallback<&NativeMayUse>(), 4);
    static const int s_nAccess = AppendNative(NativeCallback<&NativeGateAccess>(), 8);
    host.Start(RULES_MAY_USE_OBJECT + 1, {{RULES_GATE_ACCESS, s_nAccess, 8}, {RULES_MAY_USE_OBJECT, s_nMayUse, 4}},
               {0x5e9, 1, 1, {3}});
}

} // namespace

class UnitSequencesTest : public CCombatTestWorld {
protected:
    void SetUp() override
    {
        CCombatTestWorld::SetUp();
        // Answers left by an earlier test in the same process would otherwise still hold here.
        GateRules() = SGateRules();
        m_pUnit = Place("Knight", 2000, 2000, 0);
    }
    void TearDown() override
    {
        m_rules.Stop();
        // The skill test ends with the floor switched on, and the session setting must not reach
        // the next test.
        GetSession().m_bMovementSkillFloor = 0;
        CCombatTestWorld::TearDown();
    }
    // A closed door in the level at (x, y).
    CGate* PlaceDoor(int32_t x, int32_t y)
    {
        auto* pDoor = Make<CGate>("Door");
        const uint8_t anDir[3] = {0, 0, 0};
        pDoor->PlaceInLevel(&m_level, {x, y, 0}, anDir, 0, 0, 0);
        return pDoor;
    }
    // Steps the unit's action until the condition holds (at most 200 turns).
    template <class Fn> bool StepUntil(Fn fnDone)
    {
        // The condition is asked before each turn and once more on return, so one that already
        // holds costs no turn, and one with a side effect runs twice after the last turn.
        for (int i = 0; i < 200 && !fnDone(); ++i)
            m_pUnit->UpdateAction();
        return fnDone();
    }
    static bool IsGateOpening(const CGate& gate) { return gate.HasFlag(GATE_OPEN | GATE_OPENING | GATE_WAIT_OPEN); }

    CRulesScriptHost m_rules;
    CUnit* m_pUnit = nullptr;
};

TEST_F(UnitSequencesTest, ASequenceHoldsAtItsMarkUntilTheMarksEnd)
{
    EXPECT_EQ(m_pUnit->StartSequenceAction(1000), 0) << "no such animation";
    EXPECT_EQ(m_pUnit->GetActionState(), ACTION_STATE_IDLE);

    ASSERT_EQ(m_pUnit->StartSequenceAction(ANIM_OPEN_GATE), 1);
    EXPECT_EQ(m_pUnit->GetActionState(), ACTION_STATE_SEQUENCE);
    ASSERT_TRUE(StepUntil([&] { return m_pUnit->IsAtSequenceMark(); }));
    // The frame is noted at the mark so that 20 further turns can be shown neither to advance the
    // animation nor to clear the mark.
    const int nFrame = m_pUnit->GetAnimFrame();
    for (int i = 0; i < 20; ++i)
        m_pUnit->UpdateAction();
    EXPECT_TRUE(m_pUnit->IsAtSequenceMark()) << "the mark waits to be consumed";
    EXPECT_EQ(m_pUnit->GetAnimFrame(), nFrame);

    m_pUnit->EndSequenceMarks();
    EXPECT_EQ(m_pUnit->GetActionState(), ACTION_STATE_SEQUENCE_TAIL);
    EXPECT_FALSE(m_pUnit->IsAtSequenceMark());
    int nTailTurns = 0;
    // The counter rises with every query, not every turn: an end after one turn gives 1 before it,
    // 2 after it and 3 on return. A count above 2 therefore means that the tail took at least one
    // turn.
    ASSERT_TRUE(StepUntil([&] { return ++nTailTurns, m_pUnit->GetActionState() == ACTION_STATE_IDLE; }));
    EXPECT_GT(nTailTurns, 2) << "the tail plays out the animation";
    EXPECT_FALSE(m_pUnit->GetUnitFlags() & UNIT_ROOT_MOTION);
}

TEST_F(UnitSequencesTest, AGateOpensAtTheMarkOnlyWhenTheRulesLetTheUnit)
{
    // The rules column reads may use, locked, access. The first two decide whether the animation
    // starts, and a lock stops only a rider: {1, 1, 1} fails mounted and works on foot. Refused
    // access, {1, 0, 0}, still lets the animation play but leaves the gate shut.
    const struct {
        const char* szCase;
        SGateRules rules;
        bool bRiding;
        bool bStarts;
        bool bOpens;
    } cases[] = {
        {"allowed", {1, 0, 1}, false, true, true},
        {"not usable", {0, 0, 1}, false, false, false},
        {"locked to a rider", {1, 1, 1}, true, false, false},
        {"locked on foot", {1, 1, 1}, false, true, true},
        {"the gate refuses", {1, 0, 0}, false, true, false},
    };
    StartGateRules(m_rules);
    CUnit* pHorse = Place("Horse", 2600, 2000, 0);
    for (const auto& c : cases) {
        GateRules() = c.rules;
        // Each case gets a new door, since one opened by an earlier case would spoil the check
        // that it is still shut at the mark.
        CGate* pDoor = PlaceDoor(2200, 2000);
        if (c.bRiding) {
            ASSERT_EQ(m_pUnit->MountAtOnce(pHorse), 1) << c.szCase;
        }
        EXPECT_EQ(m_pUnit->CanOpenGate(true, pDoor), c.bStarts) << c.szCase;
        // The result says whether the caller is done: 1 for a refused start, 0 while the animation
        // has yet to reach its mark.
        EXPECT_EQ(m_pUnit->OpenGate(true, pDoor), c.bStarts ? 0 : 1) << c.szCase;
        EXPECT_EQ(m_pUnit->GetActionState(), c.bStarts ? int8_t{ACTION_STATE_SEQUENCE} : int8_t{ACTION_STATE_IDLE})
            << c.szCase;
        if (c.bStarts) {
            EXPECT_EQ(m_pUnit->OpenGate(false, pDoor), 0) << c.szCase << ": not yet at the mark";
            ASSERT_TRUE(StepUntil([&] { return m_pUnit->IsAtSequenceMark(); })) << c.szCase;
            EXPECT_FALSE(IsGateOpening(*pDoor)) << c.szCase;
            // Reaching the mark does not open the gate by itself; this call does, and it ends the
            // wait. It returns 1 even when access is refused, and the tail then plays to idle
            // either way.
            EXPECT_EQ(m_pUnit->OpenGate(false, pDoor), 1) << c.szCase;
            EXPECT_TRUE(StepUntil([&] { return m_pUnit->GetActionState() == ACTION_STATE_IDLE; })) << c.szCase;
        }
        EXPECT_EQ(IsGateOpening(*pDoor), c.bOpens) << c.szCase;
        // The next case needs the same unit on foot, or the lock would refuse it again.
        if (c.bRiding)
            m_pUnit->DismountHere();
        pDoor->RemoveFromLevel(1);
    }
    // The last case left the object usable and unlocked, so this refusal comes from the target's
    // type and not from the rules.
    EXPECT_FALSE(m_pUnit->CanOpenGate(false, pHorse)) << "a unit is no gate";
    EXPECT_EQ(m_pUnit->OpenGate(true, pHorse), 1);
    EXPECT_EQ(m_pUnit->GetActionState(), ACTION_STATE_IDLE);
}

TEST_F(UnitSequencesTest, AUnitFacesAwayBeyondSixteenStepsFromWhatItWouldUse)
{
    CUnit* pOther = Place("Knight", 2400, 2000, 0);
    const uint8_t nToward = m_pUnit->GetDirectionToTarget(0, 0, pOther);
    const struct {
        int nOffset;
        int nAway;
    } cases[] = {{0, 0}, {16, 0}, {-16, 0}, {17, 1}, {-17, 1}, {128, 1}};
    for (const auto& c : cases) {
        // Directions wrap at 256, so the cast keeps offsets valid across zero: a direction of 5
        // with an offset of -17 becomes 244. The limit is inclusive, with 16 still facing and 17
        // turned away.
        m_pUnit->SetFacingNow(static_cast<uint8_t>(nToward + c.nOffset));
        EXPECT_EQ(m_pUnit->GetYaw(), static_cast<uint8_t>(nToward + c.nOffset));
        EXPECT_EQ(m_pUnit->IsTurnedAwayFrom(pOther, 0, 0), c.nAway) << c.nOffset;
    }
    EXPECT_EQ(m_pUnit->IsTurnedAwayFrom(nullptr, 0, 0), 0);

    // A door counts only when the rules report it locked to the unit.
    StartGateRules(m_rules);
    CGate* pDoor = PlaceDoor(2000, 2400);
    // A quarter turn is well past the limit of 16, so the 0 that follows shows that the angle is
    // ignored for an unlocked door.
    m_pUnit->SetFacingNow(static_cast<uint8_t>(m_pUnit->GetDirectionToTarget(0, 0, pDoor) + 64));
    EXPECT_EQ(m_pUnit->IsTurnedAwayFrom(pDoor, 0, 0), 0);
    // Only the lock changes between the two checks; door and facing stay as they were.
    GateRules().bLocked = 1;
    EXPECT_EQ(m_pUnit->IsTurnedAwayFrom(pDoor, 0, 0), 1);
}

TEST_F(UnitSequencesTest, TheSessionCanRaiseAMissingMovementSkillToOne)
{
    // Without the floor even a negative skill comes back unchanged. With it, results below 1
    // become 1 (-2 gives 1) and higher ones stay (3 gives 3).
    const struct {
        int16_t nSkill;
        int bFloor;
        int16_t nExpected;
    } cases[] = {{0, 0, 0}, {-2, 0, -2}, {0, 1, 1}, {-2, 1, 1}, {3, 1, 3}};
    for (const auto& c : cases) {
        m_pUnit->GetStats().m_anSkills[3] = c.nSkill;
        GetSession().m_bMovementSkillFloor = c.bFloor;
        EXPECT_EQ(m_pUnit->GetMovementSkill(), c.nExpected) << c.nSkill << " " << c.bFloor;
    }
}
