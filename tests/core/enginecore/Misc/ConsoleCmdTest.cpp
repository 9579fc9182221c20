/*
 * Builds console entries without a console and reads their fields back. Each Init call fills in a
 * name, a type word, a default range and a target, and returns the entry so that setters can be
 * chained. Names pass through printf-style formatting and, when scrambled, are turned back into
 * plain text on the way in. A copied entry must carry the same fields and share the name's
 * storage.
 */
#include "enginecore/Misc/ConsoleCmd.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <string>

namespace {

int s_nInt;
unsigned s_nUInt;
float s_fFloat;
// The handlers are never called here; their signatures pick the matching builder and their
// addresses serve as targets.
void ProcNoArg() {}
void ProcInt(int) {}
void ProcFloat(float) {}
void ProcString(const char*) {}
int IntFuncNoArg() { return 0; }
int IntFuncInt(int) { return 0; }
int IntFuncUInt(unsigned) { return 0; }
int IntFuncString(const char*) { return 0; }
unsigned UIntFuncString(const char*) { return 0; }

TEST(ConsoleCmdTest, BuildersSetTypeWordDefaultRangeAndTarget)
{
    const uint32_t nIntMin = uint32_t(INT_MIN), nIntMax = uint32_t(INT_MAX);
    // The range is held in two 32-bit words whatever the argument type, so float limits are
    // compared as bit patterns.
    const uint32_t nFloatMin = std::bit_cast<uint32_t>(-FLT_MAX), nFloatMax = std::bit_cast<uint32_t>(FLT_MAX);
    struct Case {
        CConsoleCmd cmd;
        uint32_t nType, nMin, nMax;
    };
    // The types follow a pattern: the low hex digit goes with the argument (1 none, 2 int, 3
    // unsigned, 4 float, 5 string), the next with the result (1 none, 2 int, 3 unsigned), and
    // handlers add 0x800. InitIntFuncUInt thus gives 0x823, while a plain int variable is just 2.
    // Entries without a numeric argument get the range 0 to 0.
    const Case cases[] = {
        {CConsoleCmd().InitIntVar("a", &s_nInt), 2, nIntMin, nIntMax},
        {CConsoleCmd().InitUIntVar("a", &s_nUInt), 3, 0, UINT_MAX},
        {CConsoleCmd().InitFloatVar("a", &s_fFloat), 4, nFloatMin, nFloatMax},
        {CConsoleCmd().InitProcNoArg("a", ProcNoArg), 0x811, 0, 0},
        {CConsoleCmd().InitProcInt("a", ProcInt), 0x812, nIntMin, nIntMax},
        {CConsoleCmd().InitProcFloat("a", ProcFloat), 0x814, nFloatMin, nFloatMax},
        {CConsoleCmd().InitProcString("a", ProcString), 0x815, 0, 0},
        {CConsoleCmd().InitIntFuncNoArg("a", IntFuncNoArg), 0x821, 0, 0},
        {CConsoleCmd().InitIntFuncInt("a", IntFuncInt), 0x822, nIntMin, nIntMax},
        {CConsoleCmd().InitIntFuncUInt("a", IntFuncUInt), 0x823, 0, UINT_MAX},
        {CConsoleCmd().InitIntFuncString("a", IntFuncString), 0x825, 0, 0},
        {CConsoleCmd().InitUIntFuncString("a", UIntFuncString), 0x835, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nType);
        EXPECT_EQ(c.cmd.GetType(), c.nType);
        EXPECT_EQ(c.cmd.GetRange().m_nMin, c.nMin);
        EXPECT_EQ(c.cmd.GetRange().m_nMax, c.nMax);
        EXPECT_EQ(c.cmd.GetObject(), nullptr);
    }
    EXPECT_EQ(cases[0].cmd.GetVariable(), &s_nInt);
    // Index 8 is the InitIntFuncInt row; inserting a row above it means changing this number.
    EXPECT_EQ(cases[8].cmd.GetHandler(), reinterpret_cast<void (*)()>(&IntFuncInt));
}

TEST(ConsoleCmdTest, NameIsFormattedAndRefusedWhenEmptyOrTooLong)
{
    CConsoleCmd cmd;
    cmd.InitIntVar("Player%d.%s", &s_nInt, 3, "Speed");
    EXPECT_STREQ(cmd.GetName(), "Player3.Speed");

    // 259 characters is the longest name accepted; the loop below shows 260 being refused.
    const std::string strLongest(259, 'x');
    cmd.InitIntVar("%s", &s_nInt, strLongest.c_str());
    EXPECT_EQ(cmd.GetName().GetLength(), 259);

    for (const std::string& strBad : {std::string(), std::string(260, 'x')}) {
        CConsoleCmd bad;
        // The refusal depends on the formatted result, since the format "%s" itself is neither
        // empty nor too long.
        bad.InitIntVar("%s", &s_nInt, strBad.c_str());
        EXPECT_TRUE(bad.GetName().IsEmpty());
        // A refused name leaves the entry blank, with type 0 and no target, rather than half
        // filled.
        EXPECT_EQ(bad.GetType(), 0u);
        EXPECT_EQ(bad.GetVariable(), nullptr);
    }
}

TEST(ConsoleCmdTest, ScrambledNamesAreUnscrambledAtBuildTime)
{
    const char* szPlain = "Engine.PresentAtStart";
    CSStringA strScrambled(szPlain);
    // The operation is its own inverse, so applying it to plain text produces the scrambled form.
    UnscrambleString(strScrambled);
    ASSERT_GE(uint8_t(strScrambled[0]), 0x80);
    EXPECT_EQ(strScrambled.GetLength(), int(std::string(szPlain).size()));

    CConsoleCmd cmd;
    cmd.InitIntVar(strScrambled, &s_nInt);
    EXPECT_STREQ(cmd.GetName(), szPlain);
    EXPECT_STREQ(MakeScrambledString(strScrambled), szPlain);
    EXPECT_STREQ(MakeScrambledString(nullptr), "");

    // A shared body is copied before it changes, and the operation undoes itself.
    CSStringA strShared = strScrambled;
    UnscrambleString(strShared);
    EXPECT_STREQ(strShared, szPlain);
    UnscrambleString(strShared);
    EXPECT_EQ(strShared, strScrambled);
    EXPECT_NE(strShared, CSStringA(szPlain));

    // A plain ASCII name starts below 0x80 and must come through unchanged.
    cmd.InitIntVar("Plain.Name", &s_nInt);
    EXPECT_STREQ(cmd.GetName(), "Plain.Name");
}

TEST(ConsoleCmdTest, CopySharesNamesAndKeepsEveryField)
{
    CConsoleCmd cmd;
    cmd.InitIntVar("Bits", &s_nInt).SetIntRange(1, 50).SetDefaultArgument(7).SetBitMask(0x30);
    const CConsoleCmd copy(cmd);
    // Equal body addresses show that the copy refers to the same characters instead of duplicating
    // them.
    EXPECT_EQ(copy.GetName().GetBodyAddress(), cmd.GetName().GetBodyAddress());
    // The setters add flag bits to the type word and leave the base type 2 in place.
    EXPECT_EQ(copy.GetType(), 2u | CONSOLE_DEFAULT_ARGUMENT | CONSOLE_BIT_VARIABLE);
    EXPECT_EQ(copy.GetRange().m_nMin, 1u);
    EXPECT_EQ(copy.GetRange().m_nMax, 50u);
    EXPECT_EQ(copy.GetDefaultArgument(), 7u);
    EXPECT_EQ(copy.GetBitMask(), 0x30u);
    EXPECT_EQ(copy.GetVariable(), &s_nInt);
}

} // namespace
