/*
 * Reads the fields of a console line one after another. A field of the wrong type stays in place
 * for another reader to try, whereas a word over its capacity is reported on the console and ends
 * the reading.
 */
#include "gamecore/App/Debug/CommandArguments.h"

#include "enginecore/Misc/Console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Static storage lets the output hook, a lambda without captures, reach the collected text.
std::u16string& ConsoleText()
{
    static std::u16string s_strText;
    return s_strText;
}

TEST(CommandArguments, FieldsAreReadInOrderUntilOneIsMissingOrMalformed)
{
    CCommandArguments args("Cmd", "  12\t-3 word 0x1F 4x");
    int a = 0, b = 0, c = 0;
    unsigned h = 0;
    CSStringA strWord;
    EXPECT_TRUE(args.Int(a));
    EXPECT_TRUE(args.Int(b));
    EXPECT_FALSE(args.Int(c)) << "a word is no number";
    EXPECT_TRUE(args.Word(strWord, 8));
    EXPECT_TRUE(args.Hex(h));
    EXPECT_FALSE(args.Int(c)) << "trailing letters";
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -3);
    EXPECT_STREQ(strWord.GetText(), "word");
    EXPECT_EQ(h, 0x1Fu);
    // The failed attempts do not count: 12, -3, word and 0x1F make four.
    EXPECT_EQ(args.GetRead(), 4);

    CCommandArguments big("Cmd", "99999999999 7");
    EXPECT_FALSE(big.Int(a)) << "out of the int range";
    EXPECT_TRUE(IsNullWord("NuLL"));
    EXPECT_FALSE(IsNullWord("nulls"));
}

TEST(CommandArguments, AWordLongerThanItsCapacityIsRefusedWithAReportAndEndsTheReading)
{
    ConsoleText().clear();
    GetConsole().SetOutputHook([](const char16_t* szText) { ConsoleText() += szText; });
    CCommandArguments args("Debug.Test", "5 exactly8 ninechars 6");
    int n = 0;
    CSStringA strWord;
    EXPECT_TRUE(args.Int(n));
    EXPECT_TRUE(args.Word(strWord, 8));
    // The capacity counts characters, so eight fit and nine do not; the report numbers fields from
    // 1.
    EXPECT_FALSE(args.Word(strWord, 8));
    EXPECT_TRUE(args.IsRefused());
    EXPECT_FALSE(args.Int(n)) << "the fields after a refused one count as missing";
    EXPECT_STREQ(strWord.GetText(), "exactly8");
    EXPECT_EQ(ConsoleText(), u"Debug.Test: field 3 is longer than 8 characters; nothing done.\n");
    GetConsole().SetOutputHook(nullptr);
}

} // namespace
