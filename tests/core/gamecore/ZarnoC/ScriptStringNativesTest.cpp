/*
 * Runs the string natives by index on variables and texts in the guest arena and checks the
 * answer, the text left behind and the errors reported. A test usually fills a variable through
 * Holding or an assign native, passes its word as the first argument and reads the result back on
 * the host side. The CArenaTexts holder owns the argument texts, so it has to outlive the calls
 * that use their words. Hooks and callbacks are shared by the whole program, so a test that swaps
 * one puts the old one back. The last test reaches the same natives from a compiled unit instead.
 */
#include "gamecore/ZarnoC/ScriptStringNatives.h"

#include "common/ErrorCapture.h"
#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"
#include "ScriptStringTestUtil.h"
#include "tools/zco/ScriptApiHeader.h"
#include "tools/zco/ZcoConverter.h"
#include "ZarnoCTestUnits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace sstest;

namespace {
using CStringUnitTest = zctest::CCUnitTest;

// Turns a signed argument into its word, -1 into 0xffffffff, which a braced list of uint32_t would
// otherwise reject as narrowing.
uint32_t U(int32_t n)
{
    return static_cast<uint32_t>(n);
}

// A variable holding szText.
std::unique_ptr<CVarA> Holding(CArenaTexts& text, const char* szText, int bFromPool = 0)
{
    // The variable cannot be copied and its destructor calls the destroy native, so it is handed
    // out by pointer and destroyed once.
    auto pVar = std::make_unique<CVarA>(bFromPool);
    Call(S_ASSIGN, {pVar->Word(), text(szText)});
    return pVar;
}
}  // namespace

// Found positions count from the start of the text even when the search begins later: 'b' from 2
// in "abcab" is 4, not 2. The reverse search from 1 looks at the part from 1 to the end and finds
// its last 'a' at 3. A start outside the text finds nothing and gives -1.
TEST(ScriptStringNatives, QueriesAnswerWithPositionsOfTheWholeText)
{
    CArenaTexts text;
    auto abcab = Holding(text, "abcab");
    auto accent = Holding(text, "a\xe9");
    // Characters are cut to their low byte, so 0x100 + 'c' finds 'c', and searching for 0 finds
    // the terminator at 5. GET_AT returns a signed character: 0xe9 is 233 - 256 = -23. The
    // comparison without case returns the difference of unsigned characters instead, so "a\xe9"
    // against "A" gives 0xe9 - 0. A null text compares as -1 with case, as 0 without case, and is
    // never equal.
    const struct {
        const CVarA& var;
        int nNative;
        std::vector<uint32_t> arrArgs;
        int32_t nExpected;
    } cases[] = {
        {*abcab, S_FIND, {'b'}, 1},
        {*abcab, S_REVERSE_FIND, {'b'}, 4},
        {*abcab, S_FIND_FROM, {'b', 2}, 4},
        {*abcab, S_REVERSE_FIND_FROM, {'a', 1}, 3},
        {*abcab, S_FIND_FROM, {'a', 5}, -1},
        {*abcab, S_FIND_FROM, {'a', 6}, -1},
        {*abcab, S_FIND_FROM, {'a', U(-1)}, -1},
        {*abcab, S_FIND, {0}, 5},
        {*abcab, S_FIND, {0x100 + 'c'}, 2},
        {*abcab, S_FIND, {'z'}, -1},
        {*accent, S_GET_AT, {1}, -23},
        {*accent, S_GET_AT, {2}, 0},
        {*accent, S_GET_AT, {U(-1)}, 0},
        {*abcab, S_LENGTH, {}, 5},
        {*abcab, S_IS_EMPTY, {}, 0},
        {*abcab, S_COMPARE, {text("abd")}, -1},
        {*abcab, S_COMPARE, {text("abca")}, 1},
        {*abcab, S_COMPARE, {text("abcab")}, 0},
        {*abcab, S_COMPARE, {0}, -1},
        {*abcab, S_COMPARE_NO_CASE, {text("ABD")}, 'c' - 'd'},
        {*accent, S_COMPARE_NO_CASE, {text("A")}, 0xe9},
        {*abcab, S_COMPARE_NO_CASE, {0}, 0},
        {*abcab, S_EQUALS_NO_CASE, {text("ABCAB")}, 1},
        {*abcab, S_EQUALS_NO_CASE, {text("ABCA")}, 0},
        {*abcab, S_EQUALS_NO_CASE, {0}, 0},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> arrArgs{c.var.Word()};
        arrArgs.insert(arrArgs.end(), c.arrArgs.begin(), c.arrArgs.end());
        // The answer comes back as an unsigned word; the cast lets a "not found" of 0xffffffff
        // compare as -1.
        EXPECT_EQ(static_cast<int32_t>(CallNativeFromHost(c.nNative, arrArgs.data())), c.nExpected)
            << "native " << c.nNative << " on " << c.var.Text() << " with " << (c.arrArgs.empty() ? 0 : c.arrArgs[0]);
    }
    // The rows share two variables, so a query that changed one would also spoil the rows after
    // it.
    EXPECT_EQ(abcab->Text(), "abcab") << "queries change nothing";
}

TEST(ScriptStringNatives, ChangesGiveTheTextTheirParts)
{
    // Ranges are clipped to the text, never refused. A negative start counts as 0, so MID with -4
    // and 2 gives "ab"; a count past the end stops there, and a start past the end gives "".
    // Trimming removes blanks, tabs and line feeds but not 0xa0. APPEND_CHAR ignores 0 and keeps
    // the low byte of larger values: 321 - 256 = 65, which is 'A'.
    const struct {
        const char* szBefore;
        int nNative;
        std::vector<uint32_t> arrArgs;
        const char* szAfter;
    } cases[] = {
        {"abcdef", S_MID, {2, 3}, "cde"},
        {"abcdef", S_MID, {U(-4), 2}, "ab"},
        {"abcdef", S_MID, {4, 10}, "ef"},
        {"abcdef", S_MID, {9, 1}, ""},
        {"abcdef", S_MID_TO_END, {U(-3)}, "abcdef"},
        {"abcdef", S_MID_TO_END, {4}, "ef"},
        {"abcdef", S_LEFT, {10}, "abcdef"},
        {"abcdef", S_RIGHT, {2}, "ef"},
        {"abcdef", S_RIGHT, {U(-1)}, ""},
        {"  ab \t\n", S_TRIM_RIGHT, {}, "  ab"},
        {"  ab \t\n", S_TRIM_LEFT, {}, "ab \t\n"},
        {"\xa0x\xa0", S_TRIM_RIGHT, {}, "\xa0x\xa0"},
        {"ab", S_APPEND_CHAR, {0}, "ab"},
        {"ab", S_APPEND_CHAR, {321}, "abA"},
    };
    CArenaTexts text;
    for (const auto& c : cases) {
        auto var = Holding(text, c.szBefore);
        std::vector<uint32_t> arrArgs{var->Word()};
        arrArgs.insert(arrArgs.end(), c.arrArgs.begin(), c.arrArgs.end());
        CallNativeFromHost(c.nNative, arrArgs.data());
        EXPECT_EQ(var->Text(), c.szAfter) << "native " << c.nNative << " on '" << c.szBefore << "'";
        // Text() stops at the terminator, so a stale stored length would go unnoticed without this
        // check.
        EXPECT_EQ(var->Get().GetLength(), static_cast<int>(std::strlen(c.szAfter)));
    }
}

TEST(ScriptStringNatives, ReplaceCountsFirstAndNeverSpinsOnAnEmptyFind)
{
    // Matches are taken from left to right without overlap: in "aaa" the first "aa" becomes "b"
    // and the single "a" left over stays. Inserted text is not searched again, so replacing
    // "hello" with "hello hello" ends after one round. A null on either side, or an empty find
    // text, leaves the variable as it was.
    const struct {
        const char* szBefore;
        int nNative;
        const char* szFind;
        const char* szReplacement;
        const char* szAfter;
    } cases[] = {
        {"aaa", S_REPLACE, "aa", "b", "ba"},
        {"Hello hello", S_REPLACE_NO_CASE, "HELLO", "x", "x x"},
        {"Hello hello", S_REPLACE, "hello", "hello hello", "Hello hello hello"},
        {"abc", S_REPLACE, "b", nullptr, "abc"},
        {"abc", S_REPLACE, nullptr, "x", "abc"},
        {"abc", S_REPLACE_NO_CASE, "", "", "abc"},
        {"abc", S_REPLACE, "", "x", "abc"},
        {"abc", S_REPLACE_NO_CASE, "", "x", "abc"},
        {"abc", S_REPLACE, "z", "x", "abc"},
    };
    CArenaTexts text;
    for (const auto& c : cases) {
        auto var = Holding(text, c.szBefore);
        // A null in the table becomes the word 0, while "" becomes the address of an empty text,
        // so the two cases stay distinct.
        Call(c.nNative, {var->Word(), c.szFind ? text(c.szFind) : 0, c.szReplacement ? text(c.szReplacement) : 0});
        EXPECT_EQ(var->Text(), c.szAfter) << c.szBefore << " / " << (c.szFind ? c.szFind : "null");
    }
}

TEST(ScriptStringNatives, AppendingAStringsOwnTextReadsItBeforeTheBodyGoes)
{
    CArenaTexts text;
    // A heap body sized exactly: appending its own text must move to a new body, and read the old one
    // before it is freed.
    auto var = Holding(text, "echo");
    Call(S_APPEND, {var->Word(), Word(var->Get().GetText())});
    EXPECT_EQ(var->Text(), "echoecho");
    // The address is asked for again because the append above moved the text to another body.
    // Starting at 4 it names the second "echo", so 8 + 4 characters result.
    Call(S_APPEND, {var->Word(), Word(var->Get().GetText() + 4)});
    EXPECT_EQ(var->Text(), "echoechoecho");
    Call(S_APPEND, {var->Word(), 0});
    EXPECT_EQ(var->Text(), "echoechoecho") << "null appends nothing";

    // A pooled body appends in place.
    auto pooled = Holding(text, "ab", 1);
    // Appending in place overwrites the terminator of the very text being read. The length of 2
    // has to be known before copying, as a copy that looked for the terminator would run on.
    SStringBody* pBody = pooled->Body();
    Call(S_APPEND, {pooled->Word(), Word(pooled->Get().GetText())});
    EXPECT_EQ(pooled->Body(), pBody);
    EXPECT_EQ(pooled->Text(), "abab");

    // A shared body is never written.
    CVarW a, b;
    Call(W_ASSIGN, {a.Word(), text(u"left")});
    // Both variables now refer to one body, so the append has to give b its own and leave a's
    // characters alone.
    b.Get() = a.Get();
    Call(W_APPEND, {b.Word(), Word(b.Get().GetText())});
    EXPECT_EQ(a.Text(), u"left");
    EXPECT_EQ(b.Text(), u"leftleft");
}

TEST(ScriptStringNatives, WideStringsSetFromNarrowTextAndTranslateKeys)
{
    CArenaTexts text;
    CVarW var;
    Call(W_SET_FROM_NARROW, {var.Word(), text("\x8a\xe8 ok")});
    EXPECT_EQ(var.Text(), u"\u0160\u010d ok") << "through Windows-1250";
    EXPECT_EQ(Call(W_IS_EMPTY, {var.Word()}), 0u);
    Call(W_SET_FROM_NARROW, {var.Word(), text("")});
    EXPECT_EQ(Call(W_IS_EMPTY, {var.Word()}), 1u);
    Call(W_SET_FROM_NARROW, {var.Word(), 0});
    EXPECT_EQ(var.Text(), u"");

    Call(W_SET, {var.Word(), text(u"kept")});
    EXPECT_EQ(Call(W_SET_TRANSLATION, {var.Word(), 0}), 0u);
    EXPECT_EQ(var.Text(), u"kept") << "a null key leaves the string";
    // The hook is global. The checks until it is restored are non-fatal, so a failure cannot skip
    // the restoring line.
    const TranslateFn pfnBefore = TranslateHook;
    // The added "!" shows that the variable received the hook's text, and the 7 that its return
    // value is passed on.
    TranslateHook = [](CSStringW& strText, const char* szKey) {
        strText = CSStringW::FromAnsi(szKey) + u"!";
        return 7;
    };
    EXPECT_EQ(Call(W_SET_TRANSLATION, {var.Word(), text("translateGreeting")}), 7u);
    EXPECT_EQ(var.Text(), u"translateGreeting!");
    TranslateHook = pfnBefore;
}

TEST(ScriptStringNatives, WordsThatAreNoStringsAreRefusedWithTheNeutralAnswer)
{
    CArenaTexts text;
    auto var = Holding(text, "safe");
    // This address lies in the arena but holds characters, not a string variable, so a range check
    // alone would not refuse it.
    const uint32_t nLiteral = text("not a variable");
    CErrorCapture errors;
    EXPECT_EQ(Call(S_LENGTH, {nLiteral}), 0u);
    EXPECT_EQ(Call(S_IS_EMPTY, {0x1000}), 0u);
    // For a search the neutral answer is -1, since 0 would mean a match at the first character.
    EXPECT_EQ(Call(S_FIND, {nLiteral, 'n'}), static_cast<uint32_t>(-1));
    Call(S_APPEND, {nLiteral, text("x")});
    // Here the variable is good and the text argument is not. The append is dropped and the error
    // names the text instead of the variable.
    Call(S_APPEND, {var->Word(), 0x2000});
    // A word two bytes into a real variable does not name that variable.
    Call(W_APPEND, {var->Word() + 2, 0});
    const uint32_t nNeutral = Call(S_VALUE, {nLiteral, 1});
    ASSERT_NE(nNeutral, 0u) << "a text result is never null";
    EXPECT_STREQ(At<char>(nNeutral), "");
    // One error for each of the seven calls above.
    EXPECT_EQ(errors.Count(), 7u);
    EXPECT_TRUE(errors.Contains("Script native 111 needs a string variable"));
    EXPECT_TRUE(errors.Contains("Script native 108 was handed a string that is no text"));
    EXPECT_EQ(var->Text(), "safe");
    EXPECT_STREQ(At<char>(nLiteral), "not a variable");
}

TEST(ScriptStringNatives, TextOutputAndScriptNameReadOnlyCheckedText)
{
    constexpr int PRINT = 752, SET_SCRIPT_NAME = 756;
    // Static, because the callback is a lambda without captures and could not reach a local
    // vector. It is cleared in case the test runs more than once in a process.
    static std::vector<std::string> s_arrPrinted;
    s_arrPrinted.clear();
    const ScriptTextCallbackFn pfnPrevious = GetScriptTextCallback();
    SetScriptTextCallback([](const char* szText) { s_arrPrinted.push_back(szText); });
    GetConsole().Execute("Script.TextToCallback 1", false, false);
    CArenaTexts text;
    CErrorCapture errors;

    Call(PRINT, {text("hello")});
    Call(PRINT, {0x2000});
    Call(SET_SCRIPT_NAME, {text("Campaign"), 0});
    EXPECT_STREQ(GetCurrentScriptName().GetText(), "Campaign");
    // A bad name does not keep the old one: "Campaign" gives way to the empty name checked below.
    Call(SET_SCRIPT_NAME, {0x2000, 0});

    GetConsole().Execute("Script.TextToCallback 0", false, false);
    SetScriptTextCallback(pfnPrevious);
    // The unreadable word still produces a line, printed as "(null)", and is reported as an error
    // as well.
    EXPECT_EQ(s_arrPrinted, (std::vector<std::string>{"hello", "(null)"}));
    EXPECT_STREQ(GetCurrentScriptName().GetText(), "");
    EXPECT_EQ(errors.Count(), 2u);
}

// A unit written in C against the script API's header works on the string variables of its instance
// data through the emulator, as compiled scripts do.
TEST_F(CStringUnitTest, UnitWrittenInCBuildsSearchesAndFormatsItsStrings)
{
    ASSERT_TRUE(WriteScriptApiHeader(Host("ScriptApi.h").c_str()));
    // Commands 0 and 1 construct and destroy the two variables; command 3 does the work. The
    // narrow text goes from "Hello, hello world" after trimming to "bye, bye world", then gets its
    // "!" and is formatted into itself, so the format has to read its old text before replacing
    // it.
    const std::string strSource =
        "#include \"ScriptApi.h\"\n"
        "struct Data { int state; int flags; zc_string_var s; zc_stringW_var w; };\n"
        "const int zc_instance_size = sizeof(struct Data);\n"
        "int ZC_STDCALL zc_command_0(struct Data* d) { string_Construct(&d->s, 1); stringW_Construct(&d->w, 0);"
        " return 0; }\n"
        "int ZC_STDCALL zc_command_1(struct Data* d) { string_Destroy(&d->s); stringW_Destroy(&d->w); return 0; }\n"
        "int ZC_STDCALL zc_command_3(struct Data* d, int n) {\n"
        "    string_Set(&d->s, \"  Hello, hello world \\t\");\n"
        "    string_TrimRight(&d->s);\n"
        "    string_TrimLeft(&d->s);\n"
        "    string_ReplaceNoCase(&d->s, \"HELLO\", \"bye\");\n"
        "    string_Append(&d->s, \"!\");\n"
        "    string_Format_SI(&d->s, \"[%s] %d\", string_Value(&d->s, 0), n);\n"
        "    stringW_SetFromNarrow(&d->w, \"x\");\n"
        "    stringW_FormatNarrow_SI(&d->w, \"%s=%d\", stringW_Value(&d->w, 0), n);\n"
        "    return string_FindChar(&d->s, '!') * 100 + string_GetLength(&d->s);\n"
        "}\n";
    ASSERT_TRUE(Compile(strSource, "strings.o")) << "gcc -m32 (gcc-multilib)";
    ASSERT_TRUE(ConvertObjectFileToZco(Host("strings.o").c_str(), Host("data/Scripts/Strings.zco").c_str(),
                                       {0x57a1a6, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}, 0));
    // Mounted anew after the conversion, when Strings.zco already exists under data.
    CFileManager::Unmount();
    Mount(Vfs("data"), "wd;zco");

    SScriptInstance* pInstance = CreateScriptInstanceByName("Scripts\\Strings.zco", nullptr);
    ASSERT_NE(pInstance, nullptr);
    CErrorCapture errors;
    // In "[bye, bye world!] 42" the '!' stands at position 15 and the length is 20, so the command
    // returns 1520.
    EXPECT_EQ(CallScriptCommand(3, pInstance, {42}), 15 * 100 + 20);
    // The data starts with two 4-byte ints, which puts s at offset 8 and w, after the 4-byte s, at
    // 12.
    const auto* pNarrow = reinterpret_cast<const CSStringA*>(pInstance->GetData() + 8);
    const auto* pWide = reinterpret_cast<const CSStringW*>(pInstance->GetData() + 12);
    EXPECT_STREQ(pNarrow->GetText(), "[bye, bye world!] 42");
    EXPECT_EQ(std::u16string(pWide->GetText()), u"x=42");
    EXPECT_EQ(errors.Count(), 0u);
    // Destroy runs the unit's command 1 but leaves the instance data in place until Free, so
    // pNarrow may still be read in between.
    ScriptInstance::Destroy(pInstance);
    EXPECT_EQ(pNarrow->GetBodyAddress(), 0u) << "command 1 destroyed the variables";
    ScriptInstance::Free(pInstance);
}
