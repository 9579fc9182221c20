// The global natives through their routines, and the global script arrays' stored form.
#include "gamecore/ZarnoC/GlobalScriptNatives.h"

#include "common/ArchiveBytes.h"
#include "common/ErrorCapture.h"
#include "enginecore/Misc/SessionWords.h"
#include "gamecore/ZarnoC/ScriptArrays.h"
#include "ScriptNativeCall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
// Spells a negative script argument as the 32-bit word that carries it.
uint32_t U(int32_t nValue)
{
    return static_cast<uint32_t>(nValue);
}

// The global script arrays outlive a test, so they are cleared after each one; otherwise a slot
// filled by one test would show up in the next.
class GlobalScriptNatives : public testing::Test {
protected:
    void TearDown() override { ClearGlobalScriptArrays(); }
};
}  // namespace

TEST_F(GlobalScriptNatives, RandomDrawsFromTheGameSeed)
{
    // The fixed seed makes the draws repeatable. They match the rand sequence of the Microsoft C
    // runtime from seed 1, which is 41, 18467, 6334, taken modulo 100.
    s_nGameRandomSeed = 1;
    EXPECT_EQ(CallRoutine("Random", {100}), 41u);
    EXPECT_EQ(CallRoutine("Random", {100}), 67u);
    EXPECT_EQ(CallRoutine("Random", {100}), 34u);
    // Kept to tell a refused range from a draw that happens to give 0: only a draw moves the seed.
    const int32_t nSeed = s_nGameRandomSeed;
    EXPECT_EQ(CallRoutine("Random", {0}), 0u);
    EXPECT_EQ(CallRoutine("Random", {U(-5)}), 0u);
    EXPECT_EQ(s_nGameRandomSeed, nSeed) << "no range, no draw";
    EXPECT_EQ(CallRoutine("Random", {1}), 0u);
    EXPECT_NE(s_nGameRandomSeed, nSeed) << "a range of one still draws";
}

TEST_F(GlobalScriptNatives, GeometryAndTextHelpers)
{
    // The exact distance stops at 2147483647. Between -2000000000 and 2000000000 the difference
    // alone, 4000000000, is too large for 32 bits. With corners at -1073741824 and 1073741823 each
    // difference just fits, but the diagonal doesn't. For the text searches, a missing character
    // gives -1, while a null text gives 0.
    const struct {
        const char* szRoutine;
        std::vector<uint32_t> arrArgs;
        int32_t nExpected;
    } CASES[] = {
        {"GetDistance", {0, 0, 3, 4}, 5},
        {"GetDistance", {0, 0, 4, 3}, 5},
        {"GetExactDistance", {0, 0, 3, 4}, 5},
        {"GetExactDistance", {U(-2000000000), 0, 2000000000, 0}, 2147483647},
        {"GetExactDistance", {U(INT32_MIN), U(INT32_MIN), INT32_MAX, INT32_MAX}, 2147483647},
        {"GetExactDistance", {U(-1073741824), U(-1073741824), 1073741823, 1073741823}, 2147483647},
        {"GetExactDistance", {0, U(-1000000000), 0, 1000000000}, 2000000000},
        {"SquareRoot", {17}, 4},
        {"SquareRoot", {U(-1)}, 0},
        {"GetCharAt", {ArenaText("abc"), 3}, 0},
        {"GetCharAt", {ArenaText("abc"), 2}, 'c'},
        {"FindChar", {ArenaText("abc"), 'z'}, -1},
        {"FindChar", {0, 'a'}, 0},
        {"FindLastChar", {ArenaText("abca"), 'a'}, 3},
        {"Compare", {ArenaText("b"), ArenaText("a")}, 1},
        {"CompareNoCase", {ArenaText("ABC"), ArenaText("abc")}, 0},
        {"CompareN", {ArenaText("abx"), ArenaText("aby"), 2}, 0},
        {"GetLength", {0}, 0},
    };
    for (const auto& c : CASES) {
        const SNativeCallback* pRoutine = FindScriptRoutine(c.szRoutine);
        ASSERT_NE(pRoutine, nullptr) << c.szRoutine;
        EXPECT_EQ(static_cast<int32_t>(pRoutine->m_pfnInvoke(c.arrArgs.data())), c.nExpected) << c.szRoutine;
    }
    auto* pOut = new int32_t[2]{-1, -1};
    // A full turn has 256 steps, so 64 is a quarter and 320 wraps to the same direction. Both must
    // give the vector (100, 0).
    for (const uint32_t nDirection : {64u, 256u + 64u}) {
        CallRoutine("DirectionToVector", {100, nDirection, ArenaWord(pOut), ArenaWord(pOut + 1)});
        EXPECT_EQ(pOut[0], 100);
        EXPECT_EQ(pOut[1], 0);
    }
    delete[] pOut;
}

TEST_F(GlobalScriptNatives, GlobalArraysOutsideTheTableShareOneArrayUntilCleared)
{
    // 255 is the last slot of the table. Asking for a slot creates its array, and asking again
    // returns the same one.
    const uint32_t nSlot = CallRoutine("GetGlobalIntArray", {255});
    EXPECT_EQ(CallRoutine("HasGlobalIntArray", {255}), 1u);
    EXPECT_EQ(CallRoutine("GetGlobalIntArray", {255}), nSlot);
    // 256 and -1 both lie outside the table and get the same shared array, so a script with a bad
    // index still receives something it can use.
    const uint32_t nShared = CallRoutine("GetGlobalIntArray", {256});
    EXPECT_EQ(CallRoutine("GetGlobalIntArray", {U(-1)}), nShared);
    ScriptArrayFromWord<CScriptIntArray>(nShared)->Add(5);
    CallRoutine("DeleteGlobalStringArray", {3});
    EXPECT_EQ(CallRoutine("HasGlobalStringArray", {3}), 0u);

    ClearGlobalScriptArrays();
    EXPECT_EQ(CallRoutine("HasGlobalIntArray", {255}), 0u);
    // 300 is outside the table as well, so this is the shared array again, now without the 5 added
    // above.
    EXPECT_EQ(ScriptArrayFromWord<CScriptIntArray>(CallRoutine("GetGlobalIntArray", {300}))->GetSize(), 0)
        << "what a script left in the shared array does not reach the next game";
}

TEST_F(GlobalScriptNatives, GlobalArraysRoundTripByteExact)
{
    // Slot 1 of the int arrays is left out on purpose, so that the stored form has to carry a gap
    // before slot 2.
    ScriptArrayFromWord<CScriptIntArray>(CallRoutine("GetGlobalIntArray", {2}))->Add(-7);
    ScriptArrayFromWord<CScriptStringArray>(CallRoutine("GetGlobalStringArray", {0}))->Add(CSStringA("gold"));
    ScriptArrayFromWord<CScriptStringWArray>(CallRoutine("GetGlobalStringWArray", {1}))->Add(CSStringW(u"w"));
    ScriptArrayFromWord<CScriptIntArray>(CallRoutine("GetGlobalIntArray", {400}))->Add(1);  // never saved

    CArchiveBytes first;
    first.Write([](CSArchive& archive) { StoreGlobalScriptArrays(archive); });
    ClearGlobalScriptArrays();
    // The arrays were cleared before this, so whatever is found afterwards came from the archive.
    // Storing them again must then give the same bytes.
    first.Read([](CSArchive& archive) { EXPECT_EQ(RestoreGlobalScriptArrays(archive), 1); });
    EXPECT_EQ(CallRoutine("HasGlobalIntArray", {1}), 0u) << "the empty slot stays empty";
    EXPECT_EQ(ScriptInts(CallRoutine("GetGlobalIntArray", {2})), (std::vector<int32_t>{-7}));
    CArchiveBytes second;
    second.Write([](CSArchive& archive) { StoreGlobalScriptArrays(archive); });
    // The sizes are compared first because the memcmp below reads first.Size() bytes from both
    // buffers.
    ASSERT_EQ(first.Size(), second.Size());
    EXPECT_EQ(std::memcmp(first.Data(), second.Data(), static_cast<size_t>(first.Size())), 0);

    CArchiveBytes damaged;
    // A lone 5000 with nothing behind it must be refused: the restore answers 0 and reports an
    // error.
    damaged.Write([](CSArchive& archive) { archive.WriteU32(5000); });
    CErrorCapture errors;
    damaged.Read([](CSArchive& archive) { EXPECT_EQ(RestoreGlobalScriptArrays(archive), 0); });
    EXPECT_GE(errors.Count(), 1u);
    // Slot 2 held -7 until the damaged archive was read. A failed restore leaves it empty and
    // doesn't keep the old array.
    EXPECT_EQ(CallRoutine("HasGlobalIntArray", {2}), 0u);
}

TEST_F(GlobalScriptNatives, PartySetsAreCopiesAndMergeInOrder)
{
    const uint32_t nSet = CallRoutine("GetPartySet", {4});
    // Without any relations, the set of a party holds just the party itself.
    EXPECT_EQ(ScriptInts(nSet), (std::vector<int32_t>{4}));
    ScriptArrayFromWord<CScriptIntArray>(nSet)->Add(9);
    EXPECT_EQ(ScriptInts(CallRoutine("GetPartySet", {4})), (std::vector<int32_t>{4})) << "a script's change does not stick";

    auto* pInto = new CScriptIntArray();
    auto* pFrom = new CScriptIntArray();
    for (int32_t n : {1, 5})
        pInto->Add(n);
    for (int32_t n : {2, 5, 9})
        pFrom->Add(n);
    // The result is written into the first array, in ascending order and with the shared 5 only
    // once. Both arrays stay with the caller.
    CallRoutine("MergePartySets", {ScriptArrayToWord(pInto), ScriptArrayToWord(pFrom)});
    EXPECT_EQ(ScriptInts(ScriptArrayToWord(pInto)), (std::vector<int32_t>{1, 2, 5, 9}));
    delete pInto;
    delete pFrom;
}

TEST_F(GlobalScriptNatives, ScriptsRunOnlyListedConsoleCommands)
{
    // Commands not on the list are refused. For the captures, leading blanks go and the file
    // argument is cut to its last part, at either kind of slash, so no script can choose a folder.
    // The argument .. leaves no file name and is refused, as is the bare prefix Camera. with no
    // setting after it.
    const struct {
        const char* szLine;
        const char* szRun;  // null: refused
    } CASES[] = {
        {"Camera.DistanceFollowsPitch 1", "Camera.DistanceFollowsPitch 1"},
        {"  StartAviCapture ..\\..\\etc/passwd", "StartAviCapture passwd"},
        {"StartInputCapture C:\\replay.cap", "StartInputCapture replay.cap"},
        {"StartAviCapture ..", nullptr},
        {"Quit", nullptr},
        {"Settings.Set Graphics 1", nullptr},
        {"SetCaptureFolder /tmp", nullptr},
        {"Camera.", nullptr},
        {"", nullptr},
    };
    for (const auto& c : CASES) {
        CSStringA strRun;
        EXPECT_EQ(MakeScriptConsoleLine(c.szLine, strRun), c.szRun != nullptr) << c.szLine;
        if (c.szRun) {
            EXPECT_STREQ(strRun.GetText(), c.szRun);
        }
    }
}

TEST_F(GlobalScriptNatives, EmptyRulesRecordsAreClearedAtEveryCall)
{
    auto* pRecord = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(CallRoutine("GetEmptyMagicEffectRecord", {})));
    ASSERT_NE(pRecord, nullptr);
    // Every byte is dirtied, then the first and the last of the 216 are checked, so a clear that
    // stops short would show. The record keeps its address, so a word from an earlier call sees
    // the cleared bytes too.
    std::memset(pRecord, 0x7F, 216);
    EXPECT_EQ(CallRoutine("GetEmptyMagicEffectRecord", {}), ArenaWord(pRecord));
    EXPECT_EQ(pRecord[0], 0);
    EXPECT_EQ(pRecord[215], 0);
}


TEST_F(GlobalScriptNatives, ScanIntsTakesOnlyFormatsOfAsManyIntConversions)
{
    // The three ints are shared by all rows below and start at -1, so a field that was never
    // written can be told apart.
    auto* pOut = new int32_t[3]{-1, -1, -1};
    const uint32_t A = ArenaWord(pOut), B = ArenaWord(pOut + 1), C = ArenaWord(pOut + 2);
    // A format is accepted only if it has exactly as many int conversions as the routine has
    // outputs. %ld, %c, %s and %n would write something other than a scanned 32-bit int. %% is
    // literal text and doesn't count, and a width as in %3d is allowed. A refusal answers 0, as
    // does a null output.
    const struct {
        const char* szRoutine;
        const char* szText;
        const char* szFormat;
        std::vector<uint32_t> arrOuts;
        int32_t nExpected;
    } CASES[] = {
        {"ScanInts1", "12", "%d", {A}, 1},
        {"ScanInts1", "12", "%c", {A}, 0},
        {"ScanInts1", "12", "%ld", {A}, 0},
        {"ScanInts1", "12", "%s", {A}, 0},
        {"ScanInts1", "12", "%d %d", {A}, 0},
        {"ScanInts1", "12", "%d", {0}, 0},
        {"ScanInts2", "7, 0x1f", "%d, %x", {A, B}, 2},
        {"ScanInts2", "50% 3", "%d%% %3d", {A, B}, 2},
        {"ScanInts3", "1 2 x", "%d %d %d", {A, B, C}, 2},
        {"ScanInts3", "1 2 3", "%d %d %n", {A, B, C}, 0},
    };
    for (const auto& c : CASES) {
        std::vector<uint32_t> arrArgs = {ArenaText(c.szText), ArenaText(c.szFormat)};
        arrArgs.insert(arrArgs.end(), c.arrOuts.begin(), c.arrOuts.end());
        const SNativeCallback* pRoutine = FindScriptRoutine(c.szRoutine);
        ASSERT_NE(pRoutine, nullptr) << c.szRoutine;
        EXPECT_EQ(static_cast<int32_t>(pRoutine->m_pfnInvoke(arrArgs.data())), c.nExpected)
            << c.szRoutine << " \"" << c.szText << "\" by \"" << c.szFormat << "\"";
    }
    EXPECT_EQ(pOut[0], 1);
    EXPECT_EQ(pOut[1], 2);
    // The row with x stops after two fields and the row with %n is refused before it scans, so the
    // third int still has its starting value.
    EXPECT_EQ(pOut[2], -1) << "the third field failed";
    delete[] pOut;
}
