#include "gamecore/App/Network/JoinSessionShellHost.h"

#include "core/gamecore/Interface/Online/OnlineDialogFixture.h"
#include "enginecore/Misc/Console.h"
#include "gamecore/Interface/Online/JoinProgressDialogs.h"

#include <gtest/gtest.h>

namespace {

using JoinSessionShellHostTest = COnlineDialogTest;

// The host's user is asked whether a player may join; only a run that says nobody answers lets the
// player in unasked (no question stays open there for nobody).
TEST_F(JoinSessionShellHostTest, TheHostsUserIsAskedUnlessTheRunSaysNobodyAnswers)
{
    const struct {
        const char* szSetting;
        uint32_t nAsked;
    } CASES[] = {{"Network.AcceptJoinsUnasked 0", 7}, {"Network.AcceptJoinsUnasked 1", 0}};
    for (const auto& c : CASES) {
        GetConsole().Execute(c.szSetting, false, false);
        AskJoinRequest(7);
        EXPECT_EQ(GetDynamicConnectionRequestPlayer(), c.nAsked) << c.szSetting;
        RemoveDynamicConnectionClient(7, false);
    }
    GetConsole().Execute("Network.AcceptJoinsUnasked 0", false, false);
}

} // namespace
