// The rules script's text commands: the script writes the bridge's texts, which reach the caller without
// a trailing line feed, and the fallbacks when a command is missing.
#include "gamecore/Gameplay/Hero/RulesTexts.h"

#include "HeroRulesUnitTest.h"
#include "gamecore/Session/TranslateFormat.h"
#include "tools/lib/ParWriter.h"
#include "tools/lib/WorldParams.h"

namespace {

// Runs the rules text calls against two script units whose commands forward to the native
// callbacks below, so the texts and numbers that come back are known. SetUp registers the
// callbacks, writes both units and loads the demo templates. The test starts a hero on the first
// unit and then swaps in the second, so the same calls meet a present command once and a missing
// one once.
void NativePoints(uint8_t*, CUnit*, int nIndex, CSStringW& strFirst, CSStringW& strSecond)
{
    strFirst = u"Might\n";
    strSecond.Format(u"%d points\n", nIndex);
}

void NativePointsHelp(uint8_t*, CUnit*, int, CSStringW& strText)
{
    strText = u"Raise it\n\n";
}

void NativeStatistic(uint8_t*, CUnit*, int nStatistic, int& nFirst, int& nSecond, CSStringW& strText)
{
    nFirst = nStatistic * 2;
    nSecond = 7;
    strText = u"Speed";
}

class RulesTextsTest : public CHeroRulesUnitTest {
protected:
    void SetUp() override
    {
        CScriptUnitTest::SetUp();
        // The function-local statics append each callback once per process, however often SetUp
        // runs. The number passed along is the callback's parameter count.
        static const int s_nPoints = AppendNative(NativeCallback<&NativePoints>(), 5);
        static const int s_nHelp = AppendNative(NativeCallback<&NativePointsHelp>(), 4);
        static const int s_nStatistic = AppendNative(NativeCallback<&NativeStatistic>(), 6);
        // The first unit forwards command 81 and the second only 72 and 75, so each lacks what the
        // other offers.
        ASSERT_TRUE(WriteForwardingUnit("Scripts/FullRules.zco", 82, {{81, s_nPoints, 5}}, {0x0dde9, 1, 1, {5}}));
        ASSERT_TRUE(WriteForwardingUnit("Scripts/OldRules.zco", 80, {{72, s_nHelp, 4}, {75, s_nStatistic, 6}},
                                        {0x0ddea, 1, 1, {5}}));
        Mount(Vfs("data"), "wd;zco");
        CParFileWriter writer;
        AddDemoWorldTemplates(writer);
        ASSERT_EQ(ReadParBytes(ParContent(writer)), 1);
    }
};

} // namespace

TEST_F(RulesTextsTest, TextsComeWithoutOneTrailingLineFeedAndOlderScriptsGetTheFallbacks)
{
    StartHero("Scripts\\FullRules.zco", "Hero");
    CSStringW strFirst, strSecond;
    RulesParamPointsText(2, m_pHero, strFirst, strSecond);
    EXPECT_TRUE(strFirst == u"Might");
    EXPECT_TRUE(strSecond == u"2 points");
    // Starting at -1 shows whether a call wrote to the numbers.
    int32_t nFirst = -1, nSecond = -1;
    RulesCommand79Or75(m_pHero, 3, nFirst, nSecond, strFirst, strSecond);
    EXPECT_TRUE(strFirst.IsEmpty() && strSecond.IsEmpty()) << "neither command: no text";
    EXPECT_EQ(nFirst, -1) << "the outs stay";

    UnloadRulesScript();
    LoadRulesScript("Scripts\\OldRules.zco");
    ASSERT_NE(GetRulesInstance(), nullptr);
    // The call below asks for index 1, so the fallback text must carry this 14.
    m_pHero->GetStats().m_anAttributes[1] = 14;
    RulesParamPointsText(1, m_pHero, strFirst, strSecond);
    EXPECT_TRUE(strFirst == TranslateFormat("translateParamPointsFormat", SFormatArg::Int32(14)))
        << "the points come from the unit";
    EXPECT_TRUE(strSecond == u"Raise it\n") << "only one line feed goes";
    RulesCommand79Or75(m_pHero, 3, nFirst, nSecond, strFirst, strSecond);
    // The callback doubles the statistic it is given, so 6 shows that the 3 arrived.
    EXPECT_EQ(nFirst, 6);
    EXPECT_EQ(nSecond, 7);
    EXPECT_TRUE(strFirst == u"Speed");
    EXPECT_TRUE(strSecond.IsEmpty());

    EXPECT_TRUE(RulesCommand76(m_pHero).IsEmpty()) << "a missing command";
    // Old text put in first shows that the call clears the string even without an object.
    strFirst = u"stale";
    RulesCommand79Or75(nullptr, 3, nFirst, nSecond, strFirst, strSecond);
    EXPECT_TRUE(strFirst.IsEmpty()) << "no object";
}
