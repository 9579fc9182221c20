// A new character's statistics are completed by the rules script, which the table loads for that call
// only when no game has loaded it, so that the character can carry what it buys.
#include "gamecore/Gameplay/Hero/CharacterTable.h"

#include <gtest/gtest.h>

#include "core/gamecore/ZarnoC/ZarnoCTestUnits.h"
#include "gamecore/Gameplay/Hero/RulesScript.h"
#include "gamecore/Gameplay/Units/UnitStats.h"
#include "gamecore/Session/ParamFile.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

using namespace zctest;

namespace {

constexpr int16_t CAPACITY = 150;

// Command 10 (unit, record, statistics block, value): the block's carrying capacity.
int NativeCompleteStats(uint8_t*, uint32_t, uint32_t, uint32_t nStats, uint32_t)
{
    reinterpret_cast<SUnitStats*>(static_cast<uintptr_t>(nStats))->m_nCarryCapacity = CAPACITY;
    return 0;
}

class CharacterTableTest : public CScriptUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        static const int s_nStats = AppendNative(NativeCallback<&NativeCompleteStats>(), 5);
        CZCAsmGen rules;
        rules.SetInstanceSize(8);
        rules.GetCommands().SetSize(RULES_UNIT_STATS + 1);
        CUnitAsm a(rules);
        a.Command(RULES_UNIT_STATS);
        a.PushArgs(5);
        a.CallNative(s_nStats);
        a.Ret(4 * 5);
        std::filesystem::create_directories(m_dir.Path() / "data/Scripts/RPGCompute");
        ASSERT_TRUE(WriteZcoUnit(Host("data/Scripts/RPGCompute/RPGCompute.zco").c_str(), rules, {0x0dde7, 1, 1, {4}}, 0));
        Mount(Vfs("data"), "wd;zco");
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
        GetCharacterTable() = SCharacterTable();
    }
    void TearDown() override
    {
        GetCharacterTable() = SCharacterTable();
        UnloadRulesScript();
        FreeParameters();
        CScriptUnitTest::TearDown();
    }
};

} // namespace

TEST_F(CharacterTableTest, ANewCharacterCarriesWhatTheRulesScriptGivesIt)
{
    ASSERT_EQ(GetRulesInstance(), nullptr);
    ASSERT_EQ(GetCharacterTable().AddCharacter(SCharacterCreationParams(GetUpdateIdByName("Hero"))), 1);
    const CHeroGameplayData& data = GetCharacterTable().m_aCharacters.back();
    EXPECT_EQ(data.m_Stats.m_nCarryCapacity, CAPACITY);
    EXPECT_EQ(data.m_Stats.m_nLevel, 1);
    EXPECT_EQ(GetRulesInstance(), nullptr) << "the script loaded for the new character is gone again";
    EXPECT_EQ(GetCharacterTable().m_nMoney, 50) << "the template's money word, once";

    LoadRulesScript(DEFAULT_RULES_SCRIPT);
    SScriptInstance* pGameRules = GetRulesInstance();
    ASSERT_NE(pGameRules, nullptr);
    ASSERT_EQ(GetCharacterTable().AddCharacter(SCharacterCreationParams(GetUpdateIdByName("Hero"))), 1);
    EXPECT_EQ(GetCharacterTable().m_aCharacters.back().m_Stats.m_nCarryCapacity, CAPACITY);
    EXPECT_EQ(GetRulesInstance(), pGameRules) << "a game's own rules script stays";
}

// The record a player brings into a network game keeps its character, its money, its two words and its
// guild; a block cut short or of another kind gives an empty record.
TEST_F(CharacterTableTest, ACharacterRecordBlockKeepsTheCharacterAndADamagedOneGivesNone)
{
    ASSERT_EQ(GetCharacterTable().AddCharacter(SCharacterCreationParams(GetUpdateIdByName("Hero"))), 1);
    SHeroCharacterRecord record;
    ASSERT_EQ(GetCharacterTable().GetCurrentRecord(record), 1);
    record.m_nValue = 7;
    record.m_strGuildName = CSStringW(u"Owls");
    const std::vector<uint8_t> arrBlock = WriteCharacterRecordBlock(record);
    ASSERT_FALSE(arrBlock.empty());

    SHeroCharacterRecord read;
    ASSERT_TRUE(ReadCharacterRecordBlock(arrBlock.data(), int(arrBlock.size()), read));
    EXPECT_EQ(read.m_Data.m_nTemplateId, GetUpdateIdByName("Hero"));
    EXPECT_EQ(read.m_Data.m_Stats.m_nCarryCapacity, CAPACITY);
    EXPECT_EQ(read.m_nMoney, 50);
    EXPECT_EQ(read.m_nValue, 7);
    EXPECT_TRUE(read.m_strGuildName == CSStringW(u"Owls"));

    for (const int nLength : {int(arrBlock.size()) - 1, int(arrBlock.size()) / 2, 3}) {
        EXPECT_FALSE(ReadCharacterRecordBlock(arrBlock.data(), nLength, read)) << nLength;
        EXPECT_EQ(read.m_Data.m_nTemplateId, 0u) << nLength;
    }
}
