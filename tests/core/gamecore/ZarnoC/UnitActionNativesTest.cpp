// The unit action natives through a compiled unit: the action-state tests over every state they name,
// and pending and queued actions started on a real unit.
#include "gamecore/ZarnoC/UnitActionNatives.h"

#include "NativeTestWorld.h"
#include "gamecore/Gameplay/Movement/UnitMoveActions.h"
#include "gamecore/Gameplay/Units/CombatAnimations.h"
#include "enginecore/Misc/SessionWords.h"
#include "enginecore/Misc/MemAlloc.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <cstdlib>

using namespace zctest;

namespace {
// Runs the unit action natives on one standing knight. Many tests put the action state, flags or
// queue straight into the unit, so that a native's answer depends on that one value; others start
// a real move, turn or take-off and look at what the unit does. Tests add a crate to stand for an
// object that is no unit.
class UnitActionNatives : public CNativeTestWorld {
protected:
    std::vector<int> Natives() const override
    {
        return {1192, 1191, 1190, 1166, 1164, 1163, 2310, 1132, 1129, 1109,
                1107, 1104, 1101, 1094, 1087, 1177, 1175, 1156, 1193, 1169, 1137, 1128,
                1148, 1149, 1150, 1151, 1152, 1098, 1170, 1297, 1296, 1295, 1300, 1301, 1302, 1288,
                1306, 1307, 1308, 1309, 1310, 1311, 1312, 1321, 1315, 2272, 1159, 1305, 2271, 2270, 1174, 1173, 1172,
                1178, 1176, 1303, 1304};
    }
    void AddTemplates(CParFileWriter& writer, int nGroup) const override
    {
        // This template asks for the mark through its unit flags, which the notice test needs
        // beside the plain knight. It shares the knight's model.
        AddObjectTemplate(writer, nGroup, "Marked", CLASS_ID_UNIT, "Knight.vdf",
                          {{PARAMS_WORD_MAX_HIT_POINTS, 10}, {PARAMS_WORD_UNIT_FLAGS, int32_t(UNIT_PARAMS_SHOWS_MARK)}});
    }
    void SetUp() override
    {
        CNativeTestWorld::SetUp();
        m_pKnight = Place<CUnit>("Knight", 1000, 1000);
        ASSERT_NE(m_pKnight, nullptr);
        // Real allocated memory, so the word is a good address and must be refused because no
        // object lives there, which is a harder case than null.
        m_pForged = static_cast<int32_t*>(MEM_ALLOC(4 * sizeof(int32_t)));
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp, while the base world is still up.
        ThreadFree(m_pForged);
        CNativeTestWorld::TearDown();
    }

    CUnit* m_pKnight = nullptr;
    // An arena word that names no object.
    int32_t* m_pForged = nullptr;
};
}  // namespace

// Each native is tried on the states 0 to 41, so a state missing from its list fails the test just
// as one too many does.
TEST_F(UnitActionNatives, EachStateTestAnswersForItsStatesOnly)
{
    const struct {
        int nNative;
        std::vector<int8_t> arrStates;
    } CASES[] = {
        {1192, {12, 13, 14, 15, 16, 17, 18, 19}},
        {1191, {14}},
        {1190, {15}},
        {1166, {9, 10, 11}},
        {2310, {11}},
        {1132, {24}},
        {1129, {25, 26}},
        {1109, {30}},
        {1107, {31}},
        {1104, {32}},
        {1101, {33}},
        {1094, {34}},
        {1087, {37}},
    };
    for (const auto& c : CASES) {
        for (int8_t nState = 0; nState <= 41; ++nState) {
            // The state number is written directly without starting an action, because these
            // natives are tested on the number alone.
            m_pKnight->SetActionState(nState);
            const bool bIn = std::find(c.arrStates.begin(), c.arrStates.end(), nState) != c.arrStates.end();
            EXPECT_EQ(Native(c.nNative, {W(m_pKnight)}), bIn ? 1 : 0)
                << "native " << c.nNative << " state " << int(nState);
        }
    }
    // The loop leaves the knight in state 41, so it is put back to 0 before the null check and the
    // tear-down.
    m_pKnight->SetActionState(0);
    EXPECT_EQ(Native(1192, {0}), 0);
}

// 1164 and 1163 give opposite answers here. In state 11 the drawn weapons decide between them,
// while state 9 belongs to 1164 even with the weapons put away.
TEST_F(UnitActionNatives, StateElevenDependsOnTheCombatFlag)
{
    const uint32_t K = W(m_pKnight);
    m_pKnight->SetActionState(11);
    m_pKnight->SetWeaponsDrawnFlag(true);
    EXPECT_EQ(Native(1164, {K}), 1);
    EXPECT_EQ(Native(1163, {K}), 0);
    m_pKnight->SetWeaponsDrawnFlag(false);
    EXPECT_EQ(Native(1164, {K}), 0);
    EXPECT_EQ(Native(1163, {K}), 1);
    m_pKnight->SetActionState(9);
    EXPECT_EQ(Native(1164, {K}), 1);
    EXPECT_EQ(Native(1163, {K}), 0);
    m_pKnight->SetActionState(0);
}

TEST_F(UnitActionNatives, ActionsGoToUnitsOnly)
{
    const uint32_t K = W(m_pKnight);
    const CStoreable* pCrate = Place("Crate", 1500, 1000);
    // These calls pass a crate or null where the acting unit belongs. They have no result to
    // check, so the test looks for side effects afterwards: the knight, named as second argument,
    // must still have no target.
    Native(1193, {W(pCrate), K});
    Native(1193, {0, K});
    Native(1169, {W(pCrate), 1});
    EXPECT_EQ(Native(1177, {K}), 0);
    EXPECT_EQ(Native(1175, {W(pCrate)}), 0);
    EXPECT_EQ(Native(1156, {K}), 0) << "the knight rides nothing";
}

TEST_F(UnitActionNatives, ATrapIsPreparedForLayingAndSneakingIsAnswered)
{
    const uint32_t K = W(m_pKnight);
    const uint32_t nTrap = GetUpdateIdByName("SpikeTrap");
    // The trap is named by its update id, and the unit has to hold the very same id afterwards.
    Native(1137, {K, nTrap, 5});
    EXPECT_EQ(m_pKnight->GetPreparedTrap(), nTrap);
    EXPECT_EQ(Native(1128, {K}), 0);
    // The flag is added to the others and does not replace them, so the answer changes for this
    // bit alone.
    m_pKnight->SetUnitFlags(m_pKnight->GetUnitFlags() | UNIT_SNEAKING);
    EXPECT_EQ(Native(1128, {K}), 1);
    EXPECT_EQ(Native(1128, {0}), 0) << "no unit";
}

TEST_F(UnitActionNatives, MagicSlotChecksAnswerNothingForASlotWithoutACardOrAnObjectThatIsNoUnit)
{
    const uint32_t K = W(m_pKnight);
    const CStoreable* pCrate = Place("Crate", 1500, 1000);
    // The casters cover three causes of a 0: a unit with no card in slot 0, an object that is no
    // unit, and no object at all.
    for (const uint32_t nCaster : {K, W(pCrate), 0u}) {
        EXPECT_EQ(Native(1148, {nCaster, 0}), 0);
        EXPECT_EQ(Native(1149, {nCaster, W(pCrate), 0}), 0);
        EXPECT_EQ(Native(1150, {nCaster, W(pCrate), 0, 1, 1}), 0);
        EXPECT_EQ(Native(1151, {nCaster, 0, 1, 1}), 0);
        EXPECT_EQ(Native(1152, {nCaster, 0, 0, 0}), 0);
    }
}

// 1098 answers 1 for a gesture that the unit's table holds. The numbers -1 and 25 are out of range
// and must give 0 without reading outside the table.
TEST_F(UnitActionNatives, AGestureIsKnownOnlyInItsRangeAndForUnits)
{
    const uint32_t K = W(m_pKnight);
    EXPECT_EQ(Native(1098, {K, 0, 0}), 1) << "the knight's table holds gesture 0";
    EXPECT_EQ(Native(1098, {K, uint32_t(-1), 1}), 0);
    EXPECT_EQ(Native(1098, {K, 25, 1}), 0);
    EXPECT_EQ(Native(1098, {W(Place("Crate", 1500, 1000)), 0, 0}), 0);
}

TEST_F(UnitActionNatives, AnIdleUnitTurnsOneStepTowardALivingTarget)
{
    // The target stands a quarter turn from where the knight looks.
    CUnit* pTarget = Place<CUnit>("Knight", 1500, 1000);
    const uint8_t nBefore = m_pKnight->GetYaw();
    const uint8_t nWanted = m_pKnight->GetDirectionToTarget(0, 0, pTarget);
    // If the knight already faced the target, no turn could be seen and the checks below would
    // mean nothing.
    ASSERT_NE(nWanted, nBefore);
    Native(1170, {W(m_pKnight), W(Place("Crate", 1000, 1500))});
    EXPECT_EQ(m_pKnight->GetYaw(), nBefore) << "a crate is no living target";
    Native(1170, {W(m_pKnight), W(pTarget)});
    const uint8_t nAfter = m_pKnight->GetYaw();
    EXPECT_NE(nAfter, nBefore);
    // Directions wrap at 256, so the difference is cut to a byte and read as signed to get the
    // shorter way round. For example, from 250 to 10 is -240, which becomes 16. One step need not
    // reach the wanted direction, so the test asks only that the gap shrinks.
    EXPECT_LT(std::abs(int8_t(uint8_t(nWanted - nAfter))), std::abs(int8_t(uint8_t(nWanted - nBefore))));
}

TEST_F(UnitActionNatives, GaitBitsAndTheRootsGaitAndTheMoveTargetOfAStandingUnit)
{
    const uint32_t K = W(m_pKnight);
    // 1297 controls bit 0x1 and 1296 bit 0x2. Clearing the first must leave the second, hence 0x3
    // and then 0x2.
    Native(1297, {K, 1});
    Native(1296, {K, 1});
    EXPECT_EQ(m_pKnight->GetGaitFlags() & 0x3, 0x3);
    Native(1297, {K, 0});
    EXPECT_EQ(m_pKnight->GetGaitFlags() & 0x3, 0x2);

    // The rider's gait is its mount's.
    CUnit* pMount = Place<CUnit>("Knight", 2000, 2000);
    pMount->SetGaitFlags(GAIT_GALLOP);
    EXPECT_EQ(Native(1295, {W(pMount)}), 3);
    // The knight has no gallop flag of its own, so the 3 can only come from the mount.
    m_pKnight->SetMount(pMount);
    EXPECT_EQ(Native(1295, {K}), 3);
    // The knight gets off before the move target is read: 1300 must give its own place at 1000,
    // 1000, and the mount stands at 2000, 2000.
    m_pKnight->SetMount(nullptr);
    // A backwards gait has no number in this answer, and the walk bit beside it does not change
    // that.
    pMount->SetGaitFlags(GAIT_BACKWARDS | GAIT_WALK);
    EXPECT_EQ(Native(1295, {W(pMount)}), -1);

    int32_t* anOut = static_cast<int32_t*>(MEM_ALLOC(2 * sizeof(int32_t)));
    Native(1300, {K, W(&anOut[0]), W(&anOut[1])});
    EXPECT_EQ(anOut[0], 1000);
    EXPECT_EQ(anOut[1], 1000);
    ThreadFree(anOut);
}

// 1301 looks for a landing action and 1302 for a movement, each in the pending action and in the
// queue. Kind 7 counts as both, kind 2 as movement only and kind 11 as no movement.
TEST_F(UnitActionNatives, WaitingMovementAndLandingActionsAreSeenInTheQueueOrThePendingAction)
{
    const uint32_t K = W(m_pKnight);
    EXPECT_EQ(Native(1301, {K}), 0);
    EXPECT_EQ(Native(1302, {K}), 0);
    m_pKnight->GetAction().m_nKind = 7;
    EXPECT_EQ(Native(1301, {K}), 1);
    EXPECT_EQ(Native(1302, {K}), 1);
    // The pending action is emptied first, so the answers that follow come from the queue alone.
    m_pKnight->GetAction().m_nKind = 0;
    m_pKnight->GetQueuedActions().emplace_back().m_nKind = 11;
    EXPECT_EQ(Native(1302, {K}), 0) << "kind 11 is no movement";
    m_pKnight->GetQueuedActions().front().m_nKind = 2;
    EXPECT_EQ(Native(1302, {K}), 1);
    EXPECT_EQ(Native(1301, {K}), 0);
    // The made-up entry is taken out again so that the unit does not keep an action that was never
    // properly filled.
    m_pKnight->GetQueuedActions().clear();
}

TEST_F(UnitActionNatives, TheStateAnimationChoiceTakesZeroOrOneAndANegativeChoiceGoesBackToIdle)
{
    const uint32_t K = W(m_pKnight);
    // Read before the first choice, because this is the animation that a negative choice must
    // bring back.
    const int nIdle = m_pKnight->GetStateAnimation();
    Native(1288, {K, 1});
    // The animation is 2 plus the choice: 1 gives 3 and 0 gives 2. The refused 2 would otherwise
    // have given 4.
    EXPECT_EQ(m_pKnight->GetStateAnimation(), 3);
    Native(1288, {K, 2});
    EXPECT_EQ(m_pKnight->GetStateAnimation(), 3) << "a choice of 2 or more changes nothing";
    Native(1288, {K, 0});
    EXPECT_EQ(m_pKnight->GetStateAnimation(), 2);
    Native(1288, {K, uint32_t(-4)});
    EXPECT_EQ(m_pKnight->GetStateAnimation(), nIdle);
}

TEST_F(UnitActionNatives, FlightActionsTakeALandedFlyerUpAndLeaveWalkersAlone)
{
    for (const int nIndex : {1308, 1312}) {
        Native(nIndex, {W(m_pKnight)});
        EXPECT_EQ(m_pKnight->GetMoveMode(), 0) << nIndex;
        EXPECT_EQ(m_pKnight->GetActionState(), ACTION_STATE_IDLE) << nIndex << ": a walker does not fly";
    }
    CUnit* pBat = Place<CUnit>("Bat", 2000, 2000);
    ASSERT_NE(pBat, nullptr);
    // Puts the bat on the ground. If it were already flying, mode 1 after the call would not show
    // a take-off.
    CreateLocomotionController(*pBat, 0);
    ASSERT_EQ(pBat->GetMoveMode(), 0) << "landed";
    Native(1309, {W(pBat), 600, 64});
    EXPECT_EQ(pBat->GetMoveMode(), 1) << "took off first";
    EXPECT_EQ(pBat->GetActionState(), ACTION_STATE_FLIGHT);
}

TEST_F(UnitActionNatives, AStopEndsTheMoveAtOnce)
{
    const uint32_t nKnight = W(m_pKnight);
    // 2272 only asks about the way; the state becomes a move with 1321 below.
    EXPECT_EQ(Native(2272, {nKnight, 3000, 1000, 0, 0}), 1) << "open ground is reachable";
    Native(1321, {nKnight, 3000, 1000, 0});
    ASSERT_EQ(m_pKnight->GetActionState(), ACTION_STATE_MOVE);
    Native(1315, {nKnight});
    // No turn is run between the stop and this check, so the native itself has to bring the unit
    // back to idle.
    EXPECT_EQ(m_pKnight->GetActionState(), ACTION_STATE_IDLE);
}

// 1305 needs two things at once, a movement state and a controller that is moving. The test takes
// them away one by one.
TEST_F(UnitActionNatives, AUnitMovesInAMovementStateOnlyWhileItsControllerMoves)
{
    const uint32_t nKnight = W(m_pKnight);
    EXPECT_EQ(Native(1305, {nKnight}), 0) << "standing";
    Native(1321, {nKnight, 1000, 3000, 0});
    ASSERT_EQ(m_pKnight->GetActionState(), ACTION_STATE_MOVE);
    // The controller finds its way and turns before it follows the way.
    for (int nTurn = 0; nTurn < 16 && !m_pKnight->GetMoveCtrl()->IsMoving(); ++nTurn)
        m_pKnight->UpdateTurn();
    // The loop gives up after 16 turns, and this assertion tells a controller that never started
    // from one that did.
    ASSERT_TRUE(m_pKnight->GetMoveCtrl()->IsMoving());
    // The turns just run may have changed the action state, so the expected answer is worked out
    // from the present state.
    EXPECT_EQ(Native(1305, {nKnight}), m_pKnight->GetActionState() == ACTION_STATE_MOVE ? 1 : 0);
    // The controller is still moving here, so the 0 that follows is due to the state alone.
    m_pKnight->SetActionState(ACTION_STATE_GESTURE);
    EXPECT_EQ(Native(1305, {nKnight}), 0) << "a gesture is no movement state";
    EXPECT_EQ(Native(1305, {W(Place("Crate", 1500, 1000))}), 0);
}

TEST_F(UnitActionNatives, TheAimValueIsTheDrawStrengthWhileAiming)
{
    const uint32_t K = W(m_pKnight);
    for (int8_t nState = 0; nState <= 41; ++nState) {
        m_pKnight->SetActionState(nState);
        // The native must agree with the unit's own getter in every state tried, not just while
        // aiming.
        EXPECT_EQ(Native(1159, {K}), m_pKnight->GetActionState19Value()) << int(nState);
    }
    m_pKnight->SetActionState(ACTION_STATE_IDLE);
    EXPECT_EQ(Native(1159, {W(Place("Crate", 1500, 1000))}), 0);
}

// 2271 gives the turn of the last contact and 2270 the turns passed since then: stamped at 40 and
// asked at 65, that is 25.
TEST_F(UnitActionNatives, TheContactTurnIsStampedByAFriendlyExchangeAndCountedFrom)
{
    const uint32_t K = W(m_pKnight);
    CUnit* pFriend = Place<CUnit>("Knight", 1500, 1000);
    // Sharing party number 3 makes the two knights friends, and the stamp depends on that.
    m_pKnight->GetPartyNums().AddSorted(3);
    pFriend->GetPartyNums().AddSorted(3);
    // The game turn belongs to the shared session, so it is saved here and put back at the end for
    // the tests that follow.
    const int nTurnBefore = GetSession().m_nGameTurn;
    GetSession().m_nGameTurn = 40;
    m_pKnight->NoteCombatContact(pFriend);
    GetSession().m_nGameTurn = 65;
    EXPECT_EQ(Native(2271, {K}), 40);
    EXPECT_EQ(Native(2270, {K}), 25);
    EXPECT_EQ(Native(2271, {W(Place("Crate", 1500, 1500))}), 0);
    EXPECT_EQ(Native(2270, {0}), 0);
    GetSession().m_nGameTurn = nTurnBefore;
}

// 1173 picks an attack animation by number and 1172 also takes a target. A null target is allowed,
// but a forged one gives no animation.
TEST_F(UnitActionNatives, AttackAnimationsAreChosenWithoutDrawingAVariant)
{
    const uint32_t K = W(m_pKnight);
    CStoreable* pCrate = Place("Crate", 1500, 1000);
    // A known seed lets the last check see whether a choice drew a random number, which would put
    // the shared sequence out of step.
    s_nGameRandomSeed = 5;
    const struct {
        int nNative;
        std::vector<uint32_t> arrArgs;
        bool bFound;
    } CASES[] = {
        {1173, {K, 1}, true},
        {1172, {K, 1, W(pCrate)}, true},
        {1172, {K, 1, 0}, true},
        {1173, {K, 0}, false},
        {1173, {K, 9}, false},
        {1173, {K, 1000}, false},
        {1172, {K, 1, W(m_pForged)}, false},
        {1173, {W(pCrate), 1}, false},
        {1173, {0, 1}, false},
    };
    for (const auto& c : CASES) {
        const int32_t nAnim = Native(c.nNative, c.arrArgs);
        EXPECT_EQ(nAnim != 0, c.bFound) << "native " << c.nNative << " case " << (&c - CASES);
        if (c.bFound) {
            // A non-zero answer is not enough; the knight must really have that animation.
            EXPECT_TRUE(HasCombatAnimation(*m_pKnight, nAnim)) << nAnim;
        }
    }
    EXPECT_EQ(s_nGameRandomSeed, 5) << "the shared generator is left alone";
    EXPECT_EQ(Native(1174, {K}), 0) << "no attack ran to its end";
    EXPECT_EQ(Native(1174, {W(pCrate)}), 0);
}

// 1178 sets the target and 1177 reads it back. The rows build on each other: the forged word must
// leave the foe of the first row in place, while null drops the crate set just before it.
TEST_F(UnitActionNatives, TheOrderedTargetIsSetAndANullOneDropsIt)
{
    const uint32_t K = W(m_pKnight);
    CStoreable* pCrate = Place("Crate", 1500, 1000);
    CUnit* pFoe = Place<CUnit>("Knight", 1500, 1500);
    const struct {
        uint32_t nTarget;
        const CStoreable* pAfter;
    } CASES[] = {
        {W(pFoe), pFoe}, {W(m_pForged), pFoe}, {W(pCrate), pCrate}, {0, nullptr},
    };
    for (const auto& c : CASES) {
        // Cleared for each row, because a change of target marks the stats as invalid, and so does
        // dropping it. Only the refused forged word leaves the flag unset.
        m_pKnight->SetUnitFlags(m_pKnight->GetUnitFlags() & ~UNIT_STATS_INVALID);
        Native(1178, {K, c.nTarget});
        EXPECT_EQ(m_pKnight->GetCombatTarget(), c.pAfter) << "case " << (&c - CASES);
        EXPECT_EQ(U(Native(1177, {K})), W(c.pAfter));
        EXPECT_EQ((m_pKnight->GetUnitFlags() & UNIT_STATS_INVALID) != 0, c.nTarget != W(m_pForged));
    }
    Native(1178, {W(pCrate), W(pFoe)});
}

// 1176 marks a unit only if its template asks for it and the second argument is a real object. The
// first row fails on the template, the second on the forged word and the last on the crate.
TEST_F(UnitActionNatives, AHerosNoticeMarksOnlyAUnitWhoseTemplateAsksForIt)
{
    CUnit* pMarked = Place<CUnit>("Marked", 1500, 1500);
    CStoreable* pCrate = Place("Crate", 1500, 1000);
    ASSERT_NE(pMarked, nullptr);
    const struct {
        CStoreable* pUnit;
        uint32_t nHero;
        bool bMarked;
    } CASES[] = {
        {m_pKnight, 0, false}, {pMarked, W(m_pForged), false}, {pMarked, W(m_pKnight), true}, {pCrate, 0, false},
    };
    for (const auto& c : CASES) {
        // The mark is taken off first, so a mark seen afterwards comes from this call.
        c.pUnit->SetFlags(c.pUnit->GetFlags() & ~OBJECT_FLAG_MARKED);
        Native(1176, {W(c.pUnit), c.nHero, 0});
        EXPECT_EQ((c.pUnit->GetFlags() & OBJECT_FLAG_MARKED) != 0, c.bMarked) << "case " << (&c - CASES);
    }
}

TEST_F(UnitActionNatives, AWalkerTravelsThenArrivesTurningToItsFinalDirectionAndARiderAsksItsMount)
{
    const uint32_t K = W(m_pKnight);
    CUnitMove* pCtrl = m_pKnight->GetMoveCtrl();
    ASSERT_NE(pCtrl, nullptr);
    EXPECT_EQ(Native(1303, {K}), 0) << "standing";
    pCtrl->MoveToPoint(1000, 2000, 64, 0);
    // Each turn's answers (travelling or arrived, arrived), with repeats left out.
    std::vector<std::pair<int32_t, int32_t>> arrSeen;
    // The first pass runs whatever the controller says, and the limit of 400 turns keeps a stuck
    // walker from hanging the test.
    for (int nTurn = 0; nTurn < 400 && (nTurn == 0 || pCtrl->IsActive()); ++nTurn) {
        // The answers are read before the turn is run, so the state right after the order is seen
        // too.
        const std::pair<int32_t, int32_t> answers = {Native(1303, {K}), Native(1304, {K})};
        if (arrSeen.empty() || arrSeen.back() != answers)
            arrSeen.push_back(answers);
        pCtrl->UpdateTurn();
    }
    ASSERT_FALSE(pCtrl->IsActive());
    // Added without the check for repeats, so the last entry is surely the answer after the walk
    // has ended.
    arrSeen.push_back({Native(1303, {K}), Native(1304, {K})});
    // 1303 answers 1 on the way and also during the last turn on the spot, while 1304 answers 1
    // only for the latter. The pairs are thus (1, 0), then (1, 1), and (0, 0) at the end.
    EXPECT_NE(std::find(arrSeen.begin(), arrSeen.end(), std::make_pair(1, 0)), arrSeen.end()) << "travelling";
    EXPECT_NE(std::find(arrSeen.begin(), arrSeen.end(), std::make_pair(1, 1)), arrSeen.end()) << "arrived, turning";
    EXPECT_EQ(arrSeen.back(), std::make_pair(0, 0)) << "done";

    // A rider answers for its mount's controller; what is no unit answers 0.
    CUnit* pMount = Place<CUnit>("Knight", 3000, 3000);
    // The mount turns without travelling, which counts as arrived. The knight's own controller is
    // done, so the 1 must come from the mount.
    pMount->GetMoveCtrl()->TurnTo(128);
    m_pKnight->SetMount(pMount);
    EXPECT_EQ(Native(1304, {K}), 1);
    m_pKnight->SetMount(nullptr);
    EXPECT_EQ(Native(1304, {K}), 0);
    for (const uint32_t nWord : {0u, W(m_pForged), W(Place("Crate", 1500, 1000))}) {
        EXPECT_EQ(Native(1303, {nWord}), 0);
        EXPECT_EQ(Native(1304, {nWord}), 0);
    }
}
