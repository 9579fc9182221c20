// The debug commands on scripts and the pointed objects' script values: registration, the hero's 16-bit
// value cut to its width through the native scripts call, and the gate.
#include "gamecore/App/DebugObjectCommands.h"

#include <gtest/gtest.h>

#include "DebugHeroGame.h"

namespace {

class DebugObjectCommands : public CDebugHeroGameTest {
protected:
    static void Run(const std::string& strLine) { GetConsole().Execute(strLine.c_str(), false, false); }
};

TEST_F(DebugObjectCommands, EveryCommandIsRegistered)
{
    int nCount = 0;
    for (const char* const* p = GetDebugObjectCommandNames(); *p; ++p, ++nCount)
        EXPECT_GE(GetConsole().FindCommand(*p), 0) << *p;
    EXPECT_EQ(nCount, 10);
}

TEST_F(DebugObjectCommands, TheHerosValueIsCutToSixteenBitsAndTheGateHolds)
{
    EXPECT_NE(EchoConsoleLine("Debug.SetUnitValueA 70000").find(u"-> 1"), std::u16string::npos);
    EXPECT_EQ(m_pHero->GetScriptShort(), 4464) << "nothing pointed at: the hero";
    EXPECT_NE(EchoConsoleLine("Debug.SetUnitValueB 5").find(u"-> 0"), std::u16string::npos)
        << "the byte only for a pointed unit";
    EXPECT_EQ(m_pHero->GetScriptByte(), -1);
    EXPECT_NE(EchoConsoleLine("Debug.SetPassiveState 0 3").find(u"-> 0"), std::u16string::npos);
    EXPECT_NE(EchoConsoleLine("Debug.RemoveDeadUnits 1 2 3 0 1").find(u"-> 0"), std::u16string::npos)
        << "six numbers";

    GetSession().m_bChannelGame = 1;
    Run("Debug.SetUnitValueA 9");
    EXPECT_EQ(m_pHero->GetScriptShort(), 4464) << "never in an online channel game";
    GetSession().m_bChannelGame = 0;
}

}  // namespace
