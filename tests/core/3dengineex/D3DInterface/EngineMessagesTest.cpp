/*
 * Exercises the global list of engine messages: stamping, cutting, dropping old lines, printing
 * from several threads, and the hooks through which the core prints into it. List, switch and time
 * are shared by the whole process, so the fixture resets them around each test.
 */
#include "3dengineex/D3DInterface/EngineMessages.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/ResourceSystem/EngineHooks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

class EngineMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearEngineMessages();
        s_bEngineMessages = 1;
        SetEngineMessageTime(0);
    }
    void TearDown() override
    {
        s_bEngineMessages = 0;
        EngineIOStatisticsSwitch = 0;
        RemoveEngineMessageHooks();
        ClearEngineMessages();
    }
};

TEST_F(EngineMessages, LinesAreStampedCutAndKeptOnlyWhileSwitchedOn)
{
    SetEngineMessageTime(1234);
    PrintEngineMessage("IO:%s => %i kb", "Data\\Mesh.vdf", 12);
    const std::string strLong(2000, 'x');
    PrintEngineMessage("%s", strLong.c_str());
    s_bEngineMessages = 0;
    PrintEngineMessage("hidden");
    // Only the value 1 switches printing on; 2 hides lines just as 0 does.
    s_bEngineMessages = 2;
    PrintEngineMessage("hidden too");

    ASSERT_EQ(GetEngineMessageCount(), 2);
    EXPECT_STREQ(GetEngineMessage(0).GetText(), "[1234]:IO:Data\\Mesh.vdf => 12 kb");
    // The limit applies to the text alone, so the "[1234]:" stamp comes on top of it.
    EXPECT_EQ(GetEngineMessage(1).GetLength(), int(std::string("[1234]:").size()) + ENGINE_MESSAGE_MAX);
    EXPECT_TRUE(GetEngineMessage(2).IsEmpty());
}

TEST_F(EngineMessages, ManyThreadsPrintAndOnlyTheNewestLinesStay)
{
    std::vector<std::thread> arrThreads;
    for (int t = 0; t < 4; ++t) {
        arrThreads.emplace_back([t] {
            for (int i = 0; i < 100; ++i)
                PrintEngineMessage("thread %i line %i", t, i);
        });
    }
    for (std::thread& thread : arrThreads)
        thread.join();
    // Printed after the joins, so it is surely the newest of the 401 lines and must stand at the
    // last index.
    PrintEngineMessage("last");
    EXPECT_EQ(GetEngineMessageCount(), ENGINE_MESSAGE_LINES);
    EXPECT_STREQ(GetEngineMessage(ENGINE_MESSAGE_LINES - 1).GetText(), "[0]:last");
}

TEST_F(EngineMessages, HooksGiveTheCoreThisListAndSwitch)
{
    EXPECT_FALSE(IsEngineIOStatisticsOn());
    InstallEngineMessageHooks();
    // Installing the hooks only connects the switch; the console command then turns it on.
    EXPECT_FALSE(IsEngineIOStatisticsOn());
    GetConsole().Execute("Engine.IOStatistics 1", false, false);
    EXPECT_TRUE(IsEngineIOStatisticsOn());
    GetEngineMessagePrinter()("THWaited til ready [%s]", "Level.lnd");
    ASSERT_EQ(GetEngineMessageCount(), 1);
    EXPECT_STREQ(GetEngineMessage(0).GetText(), "[0]:THWaited til ready [Level.lnd]");
    RemoveEngineMessageHooks();
    EXPECT_EQ(GetEngineMessagePrinter(), nullptr);
}
