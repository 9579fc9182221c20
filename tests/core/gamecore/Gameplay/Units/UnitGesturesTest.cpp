// Gestures and waits: the segments a gesture plays for its loop count, a gesture asked to stop, gestures
// and props outside their ranges, and how the two waits end.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "CombatTestWorld.h"

// Each test drives one placed Knight by hand, calling UpdateAction once per turn, so exact frame
// ranges and turn counts can be checked.
class UnitGesturesTest : public CCombatTestWorld {
protected:
    // Steps the unit's actions until it idles (at most nTurns), noting each frame range played.
    static std::vector<std::pair<int, int>> PlayToEnd(CUnit* pUnit, int nTurns = 400)
    {
        std::vector<std::pair<int, int>> arrRanges;
        // A range is noted when it differs from the last one or when the animation stands at frame
        // 0. Without the frame test, two passes of the same loop would merge into one entry, and
        // {START, LOOP, LOOP, END} would read as {START, LOOP, END}.
        const auto note = [&] {
            const std::pair<int, int> range(pUnit->GetAnimFrom(), pUnit->GetAnimTo());
            if (arrRanges.empty() || arrRanges.back() != range || pUnit->GetAnimFrame() == 0)
                arrRanges.push_back(range);
        };
        note();
        // The turn limit keeps a gesture that never ends from hanging the test. The state is
        // checked again after the update so that the idle animation's own range is not added to
        // the list.
        while (pUnit->GetActionState() != ACTION_STATE_IDLE && nTurns-- > 0) {
            pUnit->UpdateAction();
            if (pUnit->GetActionState() != ACTION_STATE_IDLE)
                note();
        }
        return arrRanges;
    }
};

TEST_F(UnitGesturesTest, AGesturePlaysItsLoopAsOftenAsAskedThenItsEnd)
{
    // Gesture 0: start 1300-1310, loop 1310-1322, end 1322-1330.
    const std::pair<int, int> START(1300, 1310), LOOP(1310, 1322), END(1322, 1330);
    const struct {
        int nLoops;
        std::vector<std::pair<int, int>> arrExpected;
    } cases[] = {
        {0, {START, END}},
        {2, {START, LOOP, LOOP, END}},
    };
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    for (const auto& c : cases) {
        // The same unit serves both cases, so the second one also relies on the first having
        // cleared the gesture and its loop counter.
        ASSERT_TRUE(pUnit->SetPendingGesture(0, c.nLoops, 0));
        ASSERT_EQ(pUnit->StartGesture(), 1);
        EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_GESTURE);
        EXPECT_EQ(PlayToEnd(pUnit), c.arrExpected) << "loops " << c.nLoops;
        EXPECT_EQ(pUnit->GetGesture(), -1);
        EXPECT_EQ(pUnit->GetGestureLoopCounter(), GESTURE_IDLE);
    }
}

TEST_F(UnitGesturesTest, AnEndlessGestureLoopsUntilAskedToStop)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    ASSERT_TRUE(pUnit->SetPendingGesture(0, -1, 0));
    ASSERT_EQ(pUnit->StartGesture(), 1);
    // The three segments add up to 30 frames (10 + 12 + 8), so 150 turns lie far beyond a single
    // pass.
    for (int i = 0; i < 150; ++i)
        pUnit->UpdateAction();
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_GESTURE) << "still looping";
    // The return value tells a first request from a repeated one: the first gives GESTURE_IDLE
    // although the gesture still plays, the second GESTURE_STOP_ASKED.
    EXPECT_EQ(pUnit->StopGesture(true), GESTURE_IDLE);
    EXPECT_EQ(pUnit->StopGesture(true), GESTURE_STOP_ASKED) << "asked once";
    const auto arrRanges = PlayToEnd(pUnit);
    ASSERT_FALSE(arrRanges.empty());
    EXPECT_EQ(arrRanges.back(), std::make_pair(1322, 1330)) << "the end segment closes it";
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE);
}

TEST_F(UnitGesturesTest, GesturesAndPropsOutsideTheirRangesAreRefused)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    for (int nGesture : {-1, 25, 1000})
        EXPECT_FALSE(pUnit->SetPendingGesture(nGesture, 0, 0)) << nGesture;
    EXPECT_EQ(pUnit->StartGesture(), 0) << "nothing pending";
    EXPECT_FALSE(pUnit->HasGestureAnimation(24, true)) << "the table has no gesture 24";
    EXPECT_TRUE(pUnit->HasGestureAnimation(1, false));
    // Two checks follow each other: SetPendingGesture tests only the number's range, which takes
    // 24 but not 25, and StartGesture then looks for the animation in the unit's table.
    ASSERT_TRUE(pUnit->SetPendingGesture(24, 0, 0));
    EXPECT_EQ(pUnit->StartGesture(), 0) << "gesture 24 is not in the table";
    // A template that is no dynamic object is no prop: the gesture plays without one.
    ASSERT_TRUE(pUnit->SetPendingGesture(1, 0, GetUpdateIdByName("Sword")));
    // A prop would show up as an additional item, so an unchanged count proves that none was made.
    const size_t nItems = pUnit->GetItems().size();
    ASSERT_EQ(pUnit->StartGesture(), 1);
    EXPECT_EQ(pUnit->GetItems().size(), nItems);
    EXPECT_EQ(PlayToEnd(pUnit), (std::vector<std::pair<int, int>>{{1340, 1356}, {1356, 1366}}))
        << "a gesture without a loop segment plays its start and its end";
}

TEST_F(UnitGesturesTest, WaitsEndAtTheirAnimationsEndOrAtOnceWithoutAReplay)
{
    CUnit* pUnit = Place("Knight", 2000, 2000, 0);
    pUnit->StartWait(false);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_WAIT_A);
    EXPECT_FALSE(pUnit->CanEndWait()) << "not before the middle of the wait";
    int nTurns = 0;
    while (pUnit->GetActionState() == ACTION_STATE_WAIT_A && nTurns < 300) {
        pUnit->UpdateAction();
        ++nTurns;
    }
    // Forty updates play the frames and one more leaves the state, hence 41.
    EXPECT_EQ(nTurns, 41) << "wait A lasts its 40-frame animation";
    EXPECT_TRUE(pUnit->CanEndWait());

    pUnit->StartWait(true);
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_WAIT_B);
    pUnit->UpdateAction();
    EXPECT_EQ(pUnit->GetActionState(), ACTION_STATE_IDLE) << "wait B lasts only while a replay holds it";
}
