/*
 * Runs pad action kinds through IssuePadAction and compares what reaches the presentation host's
 * log with the expected text. Each table row sets the session's network flag and the host's
 * answers first, because the outcome for kinds 11, 13, 14 and 15 depends on them. A log entry
 * names the route taken ("key", "bar", "hero" or "expire") and ends with the pressed value where
 * one is passed on.
 */
#include "gamecore/Graph/PadActions.h"

#include "core/gamecore/Graph/PresentationTestHost.h"
#include "gamecore/Session/Session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row: the inputs, then the whole log in order. An empty arrExpected means the kind issues
// nothing, and nQuickSlot -1 stands for no selected slot.
struct SPadCase {
    int nKind;
    bool bNetwork;
    bool bSlot8Drawn;
    bool bBar55;
    int nQuickSlot;
    std::vector<std::string> arrExpected;
};

class PadActionsTest : public ::testing::TestWithParam<SPadCase> {
protected:
    // The session outlives the test, so a network row would otherwise change the result of
    // whatever runs next.
    void TearDown() override { GetSession().m_bNetworkGame = 0; }
    // Installs itself as the current host when constructed and puts the previous one back when
    // destroyed.
    CTestPresentationHost m_host;
};

TEST_P(PadActionsTest, EachKindBecomesItsKeyOrCommandBarCommand)
{
    const SPadCase& c = GetParam();
    GetSession().m_bNetworkGame = c.bNetwork;
    m_host.m_bSlot8Drawn = c.bSlot8Drawn;
    m_host.m_mapAvailable[55] = c.bBar55;
    m_host.m_nQuickSlot = c.nQuickSlot;
    IssuePadAction(c.nKind, 1);
    EXPECT_EQ(m_host.m_arrLog, c.arrExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PadActionsTest,
    ::testing::Values(SPadCase{4, false, false, false, -1, {"key 200 1"}},
                      SPadCase{6, false, false, false, -1, {"bar 36 1"}},
                      SPadCase{7, false, false, false, -1, {"key 197 1"}},
                      SPadCase{11, false, false, false, -1, {"bar 11 1"}},
                      SPadCase{13, false, false, false, -1, {"bar 16 1"}},
                      // The network forms: kind 11 is a key command, not the command bar's 11.
                      SPadCase{11, true, false, false, -1, {"key 234 1"}},
                      SPadCase{13, true, false, false, -1, {"key 233 1"}},
                      SPadCase{15, true, true, true, -1, {"bar 16 1"}},
                      // The quick slot: its key command, and the bar's timed selection runs out anyway.
                      SPadCase{14, false, false, false, 3, {"expire", "key 213 1"}},
                      SPadCase{14, false, false, false, -1, {"expire"}},
                      // The hero's action: the drawn slot-8 weapon's command only where the bar offers it.
                      SPadCase{15, false, true, true, -1, {"bar 55 1"}},
                      SPadCase{15, false, true, false, -1, {"hero 1"}},
                      SPadCase{15, false, false, true, -1, {"hero 1"}},
                      SPadCase{3, false, false, false, -1, {}},
                      SPadCase{16, false, false, false, -1, {}}));

TEST(PadActions, AReleaseIsPassedOnAsARelease)
{
    CTestPresentationHost host;
    IssuePadAction(5, 0);
    EXPECT_EQ(host.m_arrLog, std::vector<std::string>{"key 209 0"});
}

}  // namespace
