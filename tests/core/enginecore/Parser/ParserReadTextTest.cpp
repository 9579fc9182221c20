/*
 * Feeds text to the text-format parser and checks what its getters return, write and report. Most
 * cases share one sample held in memory, which a fixture parses afresh for each test; the others
 * build small broken, overlong or deeply nested texts around a root block, or go through a real
 * file. Return value, destination and captured errors are checked separately, because a getter can
 * return 1 and still store nothing. The error capture is usually created after the parser, so that
 * it sees only the reads.
 */
#include "enginecore/Parser/ParserReadText.h"

#include "enginecore/Misc/Math3D.h"

#include "common/ErrorCapture.h"
#include "common/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The raw string matters: sequences such as \" and \t reach the parser as a backslash and a
// letter, so the parser has to decode them, not the compiler. Position matters as well. "Hex" is
// 99 in the first outermost block and 0x1F in the one with id -1, so a result of 31 proves that
// the second block was taken as the root. "After" stands behind a nested block, and the block with
// id 6 opens on the line that closes its neighbour.
const char SAMPLE[] = R"(// An outermost block that is not the root comes first.
{
"__TokenID__" "INT" <"7">
"Hex" "INT" <"99">
}
{
	"__TokenID__"	"INT"	<"-1">
	"Hex" "INT" <"0x1F">
	"Dec" "INT" <"31">
	"Oct" "INT" <"037">
	"Comma" "FLOAT" <"1,5">
	"Point" "FLOAT" <"1.5">
	"Tiny" "FLOAT" <"0.00005">
	"On" "BOOL" <"5">
	"Off" "BOOL" <"0">
	"Text" "STRING" <"say \"hi\" \{ok\}\tnow\n"> anything after the value is ignored
	"Pos" "VECTOR" <"1 2,5  -3 4.25">
	"Dup" "INT" <"1">
	"Dup" "STRING" <"second">
	"Rot_ROW0" "MATRIX" <"1 0 0 0">
	"Rot_ROW1" "MATRIX" <"0 1 0 0">
	"Rot_ROW2" "MATRIX" <"0 0 1 0">
	"Rot_ROW3" "MATRIX" <"5 6 7 1">
	"Part_ROW0" "MATRIX" <"2 2 2 2">
	"Part_ROW1" "MATRIX" <"2 2 2 2">
	"Part_ROW3" "MATRIX" <"2 2 2 2">
	{
		"__TokenID__" "INT" <"3">
		"Hidden" "INT" <"9">
	}
	"After" "INT" <"2"> // a comment after the value
	{
		"__TokenID__" "INT" <"4">
	}{
		"__TokenID__" "INT" <"6">
	}
	{
		"__TokenID__" "INT" <"8">
	}
}
)";

// A parser over its own copy of the text: a parser made from memory reads that memory in place, so the
// text must live as long as the parser.
class CTextParser {
public:
    // The parser gets a pointer into m_strText, not into the argument, which has been moved from
    // by then. Members are initialised in declaration order, so m_strText must stay declared
    // before m_pParser; the other way round, data() would be called on a string that does not
    // exist yet.
    explicit CTextParser(std::string strText)
        : m_strText(std::move(strText)),
          m_pParser(CreateTextReadParserFromMemory("mem.txt", reinterpret_cast<const uint8_t*>(m_strText.data()),
                                                   m_strText.size()))
    {
    }
    // A copied or moved string may keep its characters at another address, while the parser would
    // go on reading the old one. Declaring the copy operations deleted also keeps the compiler
    // from generating moves.
    CTextParser(const CTextParser&) = delete;
    CTextParser& operator=(const CTextParser&) = delete;

    c_PARSER* operator->() const { return m_pParser.get(); }
    c_PARSER* get() const { return m_pParser.get(); }
    explicit operator bool() const { return m_pParser != nullptr; }

private:
    std::string m_strText;
    std::unique_ptr<c_PARSER> m_pParser;
};

// Returns a temporary that is built directly in the caller's variable, which is why this compiles
// although the class can be neither copied nor moved.
CTextParser FromText(const std::string& strText) { return CTextParser(strText); }

// A root holding the given lines.
std::string Root(const std::string& strLines)
{
    // The id -1 marks the block as the root. The newline before the closing brace keeps that brace
    // off the last given line, so a line that is broken on purpose cannot swallow it.
    return "{\n\"__TokenID__\" \"INT\" <\"-1\">\n" + strLines + "\n}\n";
}

} // namespace

class ParserReadTextSample : public ::testing::Test {
protected:
    CTextParser m_pParser{SAMPLE};
};

TEST_F(ParserReadTextSample, ValuesOfEveryType)
{
    CErrorCapture errors;
    // Three notations of one number: 0x1F is 16 + 15, and 037 is 3 * 8 + 7, both 31. "After" is
    // found only if the search passes over the nested block and carries on in the root.
    struct IntCase {
        const char* szKey;
        int32_t nExpected;
    } arrInts[] = {{"Hex", 31}, {"Dec", 31}, {"Oct", 31}, {"After", 2}};
    for (const IntCase& c : arrInts) {
        int32_t nValue = 0;
        EXPECT_EQ(m_pParser->GetInt(c.szKey, &nValue, 1), 1) << c.szKey;
        EXPECT_EQ(nValue, c.nExpected) << c.szKey;
    }
    // A comma counts as a decimal point, and 0.00005 is expected to come back as exactly 0.
    struct FloatCase {
        const char* szKey;
        float fExpected;
    } arrFloats[] = {{"Comma", 1.5f}, {"Point", 1.5f}, {"Tiny", 0.0f}};
    for (const FloatCase& c : arrFloats) {
        // Starting at -1 shows that the 0 expected for "Tiny" was really written and not left
        // over.
        float fValue = -1;
        EXPECT_EQ(m_pParser->GetFloat(c.szKey, &fValue, 1), 1) << c.szKey;
        EXPECT_EQ(fValue, c.fExpected) << c.szKey;
    }
    // Both start at something other than the expected result. The stored 5 must come back as 1,
    // not as 5.
    int32_t nOn = 0, nOff = 7;
    EXPECT_EQ(m_pParser->GetBool("On", &nOn, 1), 1);
    EXPECT_EQ(m_pParser->GetBool("Off", &nOff, 1), 1);
    EXPECT_EQ(nOn, 1);
    EXPECT_EQ(nOff, 0);
    char szText[64];
    EXPECT_EQ(m_pParser->GetString("Text", szText, sizeof(szText), 1), 1);
    // The backslash vanishes before quotes and braces, \t and \n turn into control characters, and
    // the words behind the closing > are not part of the value.
    EXPECT_STREQ(szText, "say \"hi\" {ok}\tnow\n");
    c_VECTOR vector = {};
    EXPECT_EQ(m_pParser->GetVector("Pos", &vector, 1), 1);
    // The source is "1 2,5  -3 4.25", so a comma inside a component and a double space between
    // components both have to be accepted.
    EXPECT_EQ(vector.x, 1.0f);
    EXPECT_EQ(vector.y, 2.5f);
    EXPECT_EQ(vector.z, -3.0f);
    EXPECT_EQ(vector.w, 4.25f);
    c_MATRIX matrix = {};
    // The key "Rot" stands for four lines, Rot_ROW0 to Rot_ROW3. Each line fills one row of m, so
    // the 5 that starts ROW3 lands in m[3][0].
    EXPECT_EQ(m_pParser->GetMatrix("Rot", &matrix, 1), 1);
    EXPECT_EQ(matrix.m[1][1], 1.0f);
    EXPECT_EQ(matrix.m[3][0], 5.0f);
    EXPECT_EQ(matrix.m[3][2], 7.0f);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(ParserReadTextSample, MissingOrMistypedKeysFail)
{
    CErrorCapture errors;
    // The old content shows that a failed read leaves the buffer as it was.
    char szText[16] = "keep";
    EXPECT_EQ(m_pParser->GetString("Dup", szText, sizeof(szText), 1), 0) << "the first line decides the type";
    EXPECT_STREQ(szText, "keep");
    EXPECT_TRUE(errors.Contains("Required key not found ! [STRING][Dup]"));

    c_MATRIX matrix = {};
    // Rows 0 and 1 of "Part" exist and hold 2s. The 42 must survive, so rows found before the
    // missing one may not leak into the caller's matrix.
    matrix.m[0][0] = 42;
    EXPECT_EQ(m_pParser->GetMatrix("Part", &matrix, 1), 0) << "row 2 is missing";
    EXPECT_EQ(matrix.m[0][0], 42.0f);
    EXPECT_EQ(matrix.m[1][1], 0.0f);
    EXPECT_TRUE(errors.Contains("Required key not found ! [MATRIX][Part]"));

    // With 0 as the last argument a missing key is an ordinary result: the call returns 0, keeps
    // the value and reports nothing.
    errors.Clear();
    int32_t nValue = 5;
    EXPECT_EQ(m_pParser->GetInt("Hidden", &nValue, 0), 0) << "keys of nested blocks are not the section's";
    EXPECT_EQ(m_pParser->GetInt("Nowhere", &nValue, 0), 0);
    EXPECT_EQ(nValue, 5);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(ParserReadTextSample, SectionsAreFoundByTheirTokenId)
{
    CErrorCapture errors;
    int32_t nValue = 0;
    EXPECT_EQ(m_pParser->HasSection(3), 1);
    EXPECT_EQ(m_pParser->HasSection(7), 0) << "the other outermost block is not a child of the root";
    EXPECT_EQ(m_pParser->HasSection(6), 0) << "a block right after a closing brace is passed over";
    EXPECT_EQ(m_pParser->HasSection(8), 1);
    // A BeginSection that fails does not move the current section, so no EndSection is owed for
    // it.
    EXPECT_EQ(m_pParser->BeginSection(6), 0);
    EXPECT_EQ(m_pParser->GetInt("Dec", &nValue, 1), 1) << "the root is still current";
    ASSERT_EQ(m_pParser->BeginSection(3), 1);
    EXPECT_EQ(m_pParser->GetInt("Hidden", &nValue, 1), 1);
    EXPECT_EQ(nValue, 9);
    // Lookups do not climb to the parent: "Dec" belongs to the root and is invisible while section
    // 3 is current.
    EXPECT_EQ(m_pParser->GetInt("Dec", &nValue, 0), 0);
    EXPECT_EQ(m_pParser->EndSection(), 1);
    EXPECT_EQ(m_pParser->GetInt("After", &nValue, 1), 1);
    EXPECT_EQ(errors.Count(), 0u);
}

TEST_F(ParserReadTextSample, StringBufferLimits)
{
    CErrorCapture errors;
    char szText[8];
    std::memset(szText, 'x', sizeof(szText));
    // The limit counts the terminator: 5 leaves room for the four characters of "say " and a zero,
    // and szText[5] keeps its 'x'. Cutting the text short is not reported.
    EXPECT_EQ(m_pParser->GetString("Text", szText, 5, 1), 1);
    EXPECT_STREQ(szText, "say ");
    EXPECT_EQ(szText[5], 'x');
    EXPECT_EQ(errors.Count(), 0u);
    // A limit of 1 holds only the terminator. The call still returns 1, but this limit is
    // reported.
    EXPECT_EQ(m_pParser->GetString("Text", szText, 1, 1), 1);
    EXPECT_STREQ(szText, "");
    EXPECT_TRUE(errors.Contains("Key: [Text] -- LenLimit [1] !"));
    std::string strValue = "old";
    // Unlike the char buffer version, the string version clears its target when the key is
    // missing.
    EXPECT_EQ(c_PARSER::GetCSString(m_pParser.get(), "Absent", strValue, 0), 0);
    EXPECT_EQ(strValue, "");
}

TEST_F(ParserReadTextSample, DataAndSavedStatesAreNotServed)
{
    CErrorCapture errors;
    uint8_t arrData[4] = {1, 2, 3, 4};
    EXPECT_EQ(m_pParser->GetData("Hex", arrData, 4, 1), 0);
    EXPECT_EQ(m_pParser->GetData2("Hex", arrData, 4, 1), 0);
    EXPECT_EQ(m_pParser->GetData3("Hex", arrData, 4, 1), 0);
    EXPECT_EQ(arrData[0], 1);
    EXPECT_EQ(m_pParser->PushState(), 0);
    EXPECT_EQ(m_pParser->PopState(), 0);
    EXPECT_EQ(m_pParser->PutInt("Hex", 1), 0);
    // Six refused calls give one report each, in call order: index 0 comes from GetData, 1 from
    // GetData2 and 3 from PushState.
    ASSERT_EQ(errors.Count(), 6u);
    EXPECT_EQ(errors.Reports()[0], "");
    EXPECT_EQ(errors.Reports()[1], "Not supported !");
    EXPECT_EQ(errors.Reports()[3], "Unsupported !");
}

TEST(ParserReadText, ByteFFIsDataNotTheEnd)
{
    CErrorCapture errors;
    // Held in a signed char, 0xFF equals -1, the usual value of EOF, so a reader that mixes the
    // two would stop here. The literal is split before the b because a hex escape would otherwise
    // take it as another digit.
    const std::string strText = "// caf\xFF\n" + Root("\"Name\" \"STRING\" <\"a\xFF" "b\">");
    auto pParser = FromText(strText);
    char szText[8] = "";
    EXPECT_EQ(pParser->GetString("Name", szText, sizeof(szText), 1), 1);
    EXPECT_STREQ(szText, "a\xFF" "b");
    EXPECT_EQ(errors.Count(), 0u);
}

TEST(ParserReadText, OpensFilesThroughTheResourceReaders)
{
    CTempDir dir;
    const std::string strPath = dir.File("layout.txt");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the parser opens it.
    std::ofstream(strPath, std::ios::binary) << SAMPLE;
    std::unique_ptr<c_PARSER> pParser(CreateTextReadParser(strPath.c_str()));
    int32_t nValue = 0;
    EXPECT_EQ(pParser->GetInt("Oct", &nValue, 1), 1);
    EXPECT_EQ(nValue, 31);

    CErrorCapture errors;
    const std::string strMissing = dir.File("none.txt");
    // A file that cannot be opened still yields a parser object. Callers learn of the failure from
    // the report and from the 0 that each call returns, not from a null pointer.
    std::unique_ptr<c_PARSER> pMissing(CreateTextReadParser(strMissing.c_str()));
    EXPECT_TRUE(errors.Contains(("Cannot open [" + strMissing + "] for parsing !").c_str()));
    EXPECT_EQ(pMissing->GetInt("Oct", &nValue, 1), 0);
    EXPECT_EQ(pMissing->BeginSection(3), 0);
    EXPECT_EQ(pMissing->HasSection(3), 0);
    EXPECT_EQ(pMissing->EndSection(), 0);
}

// Broken key lines: each is reported and leaves the destination alone; nothing reads past the line.
TEST(ParserReadText, BrokenKeyLinesAreReported)
{
    // The result depends on how far the line can be matched. Once name, type and < are in place
    // the getter returns 1 even if the value is broken; before that point the key counts as not
    // found and it returns 0. A 1 is therefore no proof that a value was stored.
    struct Case {
        const char* szLine;
        int nResult;
    } arrCases[] = {
        {R"("K" "INT" <"12)", 1},                   // no closing quote on the line
        {R"("K" "INT" <"12"x)", 1},                 // quote not followed by '>'
        {R"("K" "INT" <"abc">)", 1},                // no number
        {R"("K" "INT" "12">)", 0},                  // no '<'
        {R"("K" INT <"12">)", 0},                   // unquoted type word
        {R"("K")", 0},                              // nothing after the name
        {R"("K" "INT" <"1/)", 1},                   // a slash before the line end ends the line
        {R"("K" "INT" <"1//2">)", 1},               // a comment inside the value
        {R"("" "INT" <"1">)", 0},                   // empty name
    };
    for (const Case& c : arrCases) {
        CErrorCapture errors;
        auto pParser = FromText(Root(c.szLine));
        int32_t nValue = -7;
        // The key is asked for as optional, so the reports counted below come from the broken line
        // and not from a missing required key.
        EXPECT_EQ(pParser->GetInt("K", &nValue, 0), c.nResult) << c.szLine;
        EXPECT_EQ(nValue, -7) << c.szLine;
        EXPECT_GE(errors.Count(), 1u) << c.szLine;
    }
}

TEST(ParserReadText, OverlongTextNeverOverrunsTheWorkingBuffers)
{
    // The 5000 digits are used in turn as a key name, a type word, a float value and the first
    // component of a vector. The first two make the key unfindable (0); the last two are found
    // (1), but the destination keeps its old value.
    const std::string strLong(5000, '7');
    const std::string strLines = "\"" + strLong + "\" \"INT\" <\"1\">\n\"K\" \"" + strLong + "\" <\"1\">\n\"F\" \"FLOAT\" <\"" +
                                 strLong + "\">\n\"V\" \"VECTOR\" <\"" + strLong + " 1 2 3\">";
    CErrorCapture errors;
    auto pParser = FromText(Root(strLines));
    int32_t nValue = -7;
    float fValue = -7;
    c_VECTOR vector = {9, 9, 9, 9};
    EXPECT_EQ(pParser->GetInt(strLong.c_str(), &nValue, 0), 0);
    EXPECT_EQ(pParser->GetInt("K", &nValue, 0), 0);
    EXPECT_EQ(pParser->GetFloat("F", &fValue, 0), 1);
    EXPECT_EQ(pParser->GetVector("V", &vector, 0), 1);
    EXPECT_EQ(fValue, -7.0f);
    EXPECT_EQ(vector.x, 9.0f);
    EXPECT_GE(errors.Count(), 3u);
}

TEST(ParserReadText, UnbalancedAndTruncatedFilesAreSafe)
{
    const std::string strSample = SAMPLE;
    // Cuts the sample after every possible character, from the empty text to the whole, so that
    // the text ends once inside each quote, escape, comment and block. The values read are not
    // checked, only that the calls return and that errors show up.
    for (size_t nLength = 0; nLength <= strSample.size(); ++nLength) {
        CErrorCapture errors;
        const std::string strPrefix = strSample.substr(0, nLength);
        auto pParser = FromText(strPrefix);
        int32_t nValue = 0;
        char szText[32];
        c_MATRIX matrix;
        pParser->GetInt("Hex", &nValue, 1);
        pParser->GetString("Text", szText, sizeof(szText), 0);
        pParser->GetMatrix("Rot", &matrix, 0);
        // EndSection is paired only with a BeginSection that succeeded, since many prefixes end
        // before section 3.
        if (pParser->BeginSection(3)) {
            pParser->GetInt("Hidden", &nValue, 1);
            pParser->EndSection();
        }
        // The sample ends in a closing brace and a newline. A report is demanded only of prefixes
        // that lack both and at least one character more.
        if (nLength < strSample.size() - 2) {
            EXPECT_GE(errors.Count(), 1u) << "prefix of " << nLength;
        }
    }
}

TEST(ParserReadText, NestingStopsAtTheStackLimit)
{
    // The outermost block gets id -1 and the others id 1, so each BeginSection(1) goes exactly one
    // level deeper. With a limit of 10, for example, the text would hold 12 blocks and 8 sections
    // could be entered.
    const int nDepth = c_PARSER_READ_TEXT::PARSER_MAX_LEVELS + 2;
    std::string strText;
    for (int i = 0; i < nDepth; ++i)
        strText += "{\n\"__TokenID__\" \"INT\" <\"" + std::to_string(i == 0 ? -1 : 1) + "\">\n";
    strText += std::string(nDepth, '}');
    CErrorCapture errors;
    auto pParser = FromText(strText);
    int nEntered = 0;
    // The loop relies on BeginSection returning 0 at the limit; that refusal is the single report
    // expected below.
    while (pParser->BeginSection(1))
        ++nEntered;
    EXPECT_EQ(nEntered, c_PARSER_READ_TEXT::PARSER_MAX_LEVELS - 2);
    EXPECT_EQ(errors.Count(), 1u);
}
