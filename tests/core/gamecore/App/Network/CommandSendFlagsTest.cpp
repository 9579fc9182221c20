// Send flags of the local player's command packets: orders are reliable, repeated movement and aiming
// within their interval become droppable and newest-only, and one-off markers always go.
#include "gamecore/App/Network/CommandSendFlags.h"

#include "gamecore/Gameplay/Command.h"
#include "gamecore/network/CommandBuffer.h"

#include <gtest/gtest.h>

namespace {

CRef<CCommand> MakeCommand(int32_t nType, int32_t nArg3 = 0, int32_t nValue = 0)
{
    CRef<CCommand> pCommand;
    pCommand.Attach(new CCommand(nType));
    pCommand->SetParam(COMMAND_PARAM_ARG3, nArg3);
    pCommand->SetValue(nValue);
    return pCommand;
}

} // namespace

TEST(CommandSendFlags, EachKindOfCommandGetsItsFlags)
{
    const struct {
        const char* szCase;
        int32_t nType, nArg3, nValue;
        uint8_t nExpected;
    } cases[] = {
        {"an order outside the table", 37, 0, 0, CMD_RELIABLE},
        {"stop walking cancels a pending walk", 15, 0, 0, CMD_RELIABLE | CMD_CANCELS_B},
        {"a position report with a landing is reliable", 9, 0, 0x10, CMD_RELIABLE},
        {"a position report with another event", 9, 0, 0x100, 0},
        {"a mount report with its event bit", 118, 0, 0x10000000, 0},
        {"a marked walk", 14, 1, 0, 0},
        {"a plain position report", 9, 0, 0, CMD_NEWEST_A},
        {"a plain walk", 14, 0, 0, CMD_NEWEST_B},
        {"a plain aimed attack", 28, 0, 0, CMD_NEWEST_C},
        {"a pace order", 17, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CCommandSendFlags flags;
        // Far from the row's last send (tick 0), so nothing is a repeat.
        EXPECT_EQ(flags.Get(*MakeCommand(c.nType, c.nArg3, c.nValue), 1000), c.nExpected) << c.szCase;
    }
}

TEST(CommandSendFlags, RepeatsWithinTheIntervalAreDroppableAndKeepTheRowsTick)
{
    CCommandSendFlags flags;
    CRef<CCommand> pWalk = MakeCommand(14);
    EXPECT_EQ(flags.Get(*pWalk, 100), CMD_NEWEST_B);
    // 8 ticks later: a repeat, and the row's tick stays at 100.
    EXPECT_EQ(flags.Get(*pWalk, 108), CMD_NEWEST_B | CMD_DROPPABLE);
    EXPECT_EQ(flags.Get(*pWalk, 109), CMD_NEWEST_B);
    // A marked walk refreshes the tick: the next plain one is a repeat again.
    EXPECT_EQ(flags.Get(*MakeCommand(14, 1), 200), 0);
    EXPECT_EQ(flags.Get(*pWalk, 205), CMD_NEWEST_B | CMD_DROPPABLE);
    // A position report with an event refreshes its own row only.
    EXPECT_EQ(flags.Get(*MakeCommand(9, 0, 0x100), 300), 0);
    EXPECT_EQ(flags.Get(*MakeCommand(9), 305), CMD_NEWEST_A | CMD_DROPPABLE);
    flags.Reset();
    EXPECT_EQ(flags.Get(*MakeCommand(9), 20), CMD_NEWEST_A);
}
