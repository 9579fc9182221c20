// The debug commands on scripts and the pointed objects' script values: registration, the hero's 16-bit
// value cut to its width through the native scripts call, and the gate; the texts a level's scripts are
// sent reach the text command of each script of the level, never the unit-leaving event of that number.
#include "gamecore/App/Debug/DebugObjectCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/gamecore/App/DebugHeroGame.h"
#include "core/gamecore/ZarnoC/ScriptHostTestUnits.h"
#include "gamecore/App/Game/GameScriptSession.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ScriptSession.h"
#include "tools/lib/LevelWriter.h"

using namespace zctest;

namespace {

// One list for the whole process: HearText appends to it and the test reads it. It outlives a
// test, so ScriptTexts::TearDown empties it.
std::vector<std::string>& TextsHeard()
{
    static std::vector<std::string> s_arrTexts;
    return s_arrTexts;
}

// A script hands over its text as a 32-bit number, which is turned back into a pointer here. The
// characters are copied, so the list doesn't depend on how long the script's text lives.
int32_t HearText(uint32_t /*nData*/, uint32_t nText)
{
    TextsHeard().emplace_back(reinterpret_cast<const char*>(static_cast<uintptr_t>(nText)));
    return 1;
}

// Command 21 hands its text to HearText; events 0 to 21 report their number.
void BuildTextUnit(CZCAsmGen& unit)
{
    // Being static, the native is appended on the first call only; later units reuse the same
    // index.
    static const int s_nHear = AppendNative(NativeCallback<&HearText>(), 2);
    unit.SetInstanceSize(16);
    unit.GetCommands().SetSize(22);
    CUnitAsm a(unit);
    a.Command(21);
    // Both pushes name offset 8 but fetch different arguments: the first push moves the stack by 4
    // bytes, so the second reads the argument before it. The text goes first and ends up as
    // HearText's second parameter.
    a.PushStack(8);
    a.PushStack(8);
    a.CallNative(s_nHear);
    a.Ret(8);
    // The position is taken before the code is emitted, so it marks the state's first instruction;
    // the events below rely on the same order.
    unit.GetStates().Add({a.Pos()});
    a.Op(ASM_MOV, R(REG_EAX), I(0));
    a.Ret(4);
    // Event 21 exists on purpose beside command 21: if the text were raised as an event, it would
    // report its number instead of going unnoticed.
    for (int nEvent = 0; nEvent <= 21; ++nEvent) {
        unit.GetEvents().Add({a.Pos()});
        a.Op(ASM_PUSH, I(nEvent));
        a.PushStack(8);
        a.CallNative(HookNative());
        a.Ret(4);
    }
}

class DebugObjectCommands : public CDebugHeroGameTest {
protected:
    static void Run(const std::string& strLine) { GetConsole().Execute(strLine.c_str(), false, false); }
};

TEST_F(DebugObjectCommands, EveryCommandIsRegistered)
{
    const std::vector<SConsoleDecl> decls = DescribeDebugObjectCommands();
    for (const SConsoleDecl& decl : decls)
        EXPECT_GE(GetConsole().FindCommand(decl.m_szName), 0) << decl.m_szName;
    // The count makes a dropped or added command fail here, which the loop alone would not show.
    EXPECT_EQ(decls.size(), 13u);
}

TEST_F(DebugObjectCommands, TheHerosValueIsCutToSixteenBitsAndTheGateHolds)
{
    // 70000 does not fit in 16 bits: 70000 - 65536 leaves 4464.
    EXPECT_NE(EchoConsoleLine("Debug.SetUnitValueA 70000").find(u"-> 1"), std::u16string::npos);
    EXPECT_EQ(m_pHero->GetScriptShort(), 4464) << "nothing pointed at: the hero";
    EXPECT_NE(EchoConsoleLine("Debug.SetUnitValueB 5").find(u"-> 0"), std::u16string::npos)
        << "the byte only for a pointed unit";
    EXPECT_EQ(m_pHero->GetScriptByte(), -1);
    EXPECT_NE(EchoConsoleLine("Debug.SetPassiveState 0 3").find(u"-> 0"), std::u16string::npos);
    EXPECT_NE(EchoConsoleLine("Debug.RemoveDeadUnits 1 2 3 0 1").find(u"-> 0"), std::u16string::npos)
        << "six numbers";

    for (const char* szLine : {"Debug.SetRunMode 1", "Debug.SetGaitFlag 1", "Debug.ShowObjectId"})
        EXPECT_NE(EchoConsoleLine(szLine).find(u"-> 0"), std::u16string::npos) << szLine << ": a pointed unit only";

    EXPECT_NE(EchoConsoleLine("Debug.SetUnitMapSign 3").find(u"-> 1"), std::u16string::npos);
    EXPECT_EQ(m_pHero->GetParamsFlags2(), 3) << "nothing pointed at: the hero's map-sign kind";

    // The values set above, 3 and 4464, are the baseline here: with the flag set, neither line may
    // change them.
    GetSession().m_bChannelGame = 1;
    Run("Debug.SetUnitMapSign 4");
    EXPECT_EQ(m_pHero->GetParamsFlags2(), 3);
    Run("Debug.SetUnitValueA 9");
    EXPECT_EQ(m_pHero->GetScriptShort(), 4464) << "never in an online channel game";
    GetSession().m_bChannelGame = 0;
}

class ScriptTexts : public CScriptHostTest {
protected:
    void TearDown() override
    {
        // The game started by LoadLevel has to end before the base fixture is torn down.
        EndCurrentGame(0, 0, 0);
        TextsHeard().clear();
        CScriptHostTest::TearDown();
    }
};

}  // namespace

TEST_F(ScriptTexts, AScriptTextReachesTheTextCommandOfEachScriptOfTheLevel)
{
    CZCAsmGen unit;
    BuildTextUnit(unit);
    ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/Text.zco").c_str(), unit, {0x7e47, 1, 2, {1}}, SCRIPT_KIND_WORLD));
    std::filesystem::create_directories(m_dir.Path() / "data/Levels");
    ASSERT_TRUE(CLevelFileBuilder(8, 8, 1000).WriteFile(Host("data/Levels/Plain.lnd").c_str()));
    // Mounted anew once both files are written, with lnd among the extensions so that the level
    // can be found.
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco;lnd");

    GetScriptSession().LoadLevel("Levels\\Plain.lnd", "Scripts\\Text.zco", 2);
    CWorldScriptObject* pScript = GetScriptSession().GetLevelScriptObject(2);
    ASSERT_NE(pScript, nullptr);
    auto* pLevel = static_cast<CWorld*>(pScript->GetLevelData());
    ASSERT_NE(pLevel, nullptr);
    // A second script of the level without the text command is passed over.
    ASSERT_NE(GetGameScriptSession().CreateWorldScriptObject(*pLevel, "Scripts\\World.zco"), nullptr);
    // Drops the codes reported while the scripts were loaded and created, so the last check sees
    // only what the text causes.
    TakeCodes();

    const CSStringA strText("rescue");
    pLevel->RaiseStringCommand(strText.GetText());
    // Comparing the whole list also rules out a text delivered twice.
    EXPECT_EQ(TextsHeard(), (std::vector<std::string>{"rescue"})) << "one script of the level has the text command";
    EXPECT_TRUE(TakeCodes().empty()) << "no event, the unit-leaving one least of all";
}
