/*
 * Checks the narrow string class by way of its body, the reference-counted block that copies share
 * until one of them is changed. Comparing body addresses tells sharing and change in place from a
 * new allocation; the count, capacity and kind show who holds the body and where it came from.
 * Later groups cover searching, replacing, formatting and conversion from UTF-16. The stream tests
 * use CStringTestStream to record or play back bytes, and StoredString to build a count followed
 * by characters.
 */
#include "enginecore/StdLib/StringA.h"

#include "common/ErrorCapture.h"
#include "core/enginecore/StdLib/StringTestStream.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Uses the stored length and not the terminator, so a wrong length or an embedded zero shows up in
// a comparison.
std::string Text(const CSStringA& str) { return std::string(str.GetText(), str.GetLength()); }

// ---- sharing and copy on write ----

TEST(StringA, CopySharesBodyAndSelfAssignmentKeepsIt)
{
    CSStringA a("shared text");
    CSStringA b(a);
    EXPECT_EQ(a.GetBodyAddress(), b.GetBodyAddress());
    EXPECT_EQ(a.GetBody()->m_nRefCount, 2);

    // Both assignments have a source that already shares the target's body. The body must survive
    // them, with the count still at 2.
    b = b;
    a = b;
    EXPECT_EQ(a.GetBody()->m_nRefCount, 2);
    EXPECT_EQ(Text(a), "shared text");
}

TEST(StringA, ChangingACopyLeavesTheOriginalUntouched)
{
    struct Case {
        const char* szName;
        std::function<void(CSStringA&)> change;
        const char* szExpected;
    };
    const Case arrCases[] = {
        {"TrimRight", [](CSStringA& s) { s.TrimRight(); }, "  a,b=c"},
        {"TrimLeft", [](CSStringA& s) { s.TrimLeft(); }, "a,b=c \t"},
        {"DropRight", [](CSStringA& s) { s.DropRight(3); }, "  a,b="},
        {"Append", [](CSStringA& s) { s += "!"; }, "  a,b=c \t!"},
        {"CutBeforeAny", [](CSStringA& s) { s.CutBeforeAny(","); }, ",b=c \t"},
        {"GetBuffer", [](CSStringA& s) { s.GetBuffer(-1)[2] = 'X'; }, "  X,b=c \t"},
        {"Format", [](CSStringA& s) { s.Format("%d", 7); }, "7"},
        {"AssignText", [](CSStringA& s) { s = "new"; }, "new"},
        {"AssignEmpty", [](CSStringA& s) { s = ""; }, ""},
        {"AssignWide", [](CSStringA& s) { s.AssignWide(u"w"); }, "w"},
        {"Read", [](CSStringA& s) { CStringTestStream in(StoredString(2, {'r', 'd'})); s.Read(in); }, "rd"},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        // Each change starts with two strings on one body. It must move the copy to another body
        // and leave the original as the only holder, which its count of 1 shows.
        CSStringA original("  a,b=c \t");
        CSStringA copy(original);
        c.change(copy);
        EXPECT_EQ(Text(copy), c.szExpected);
        EXPECT_EQ(Text(original), "  a,b=c \t");
        EXPECT_NE(copy.GetBodyAddress(), original.GetBodyAddress());
        EXPECT_EQ(original.GetBody()->m_nRefCount, 1);
    }
}

TEST(StringA, UniqueBodyIsChangedInPlace)
{
    CSStringA s;
    // Room for 64 characters covers every result below, so no step has a reason to take a new
    // body.
    s.AllocEmpty(64);
    const uint32_t nBody = s.GetBodyAddress();
    s = "first";
    s += " and more";
    s.Format("%s-%d", "x", 12);
    s.TrimLeft();
    EXPECT_EQ(s.GetBodyAddress(), nBody);
    EXPECT_EQ(Text(s), "x-12");
    s = "";
    EXPECT_EQ(s.GetBodyAddress(), nBody) << "a unique body is emptied in place";
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(StringA, AssigningOwnCharactersIsSafe)
{
    CSStringA s("abcdef");
    // The source lies inside the string's own body, at offset 2. Its characters have to be taken
    // over before that memory is overwritten or freed.
    s = s.GetText() + 2;
    EXPECT_EQ(Text(s), "cdef");

    CSStringA shared("xyz");
    CSStringA other(shared);
    // Here the body is shared as well: the append needs a new body for "xyzxyz" while it still
    // reads from the old one.
    shared += shared.GetText();
    EXPECT_EQ(Text(shared), "xyzxyz");
}

// Every thread uses the empty body, so its count must never be written: it stays fixed.
TEST(StringA, EmptyStringsShareTheEmptyBodyThatIsNeverFreedNorCounted)
{
    SStringBody* pEmpty = StringEmptyBody<char>();
    {
        // Four ways to an empty string: default, empty text, null, and text with length 0.
        CSStringA a, b(""), c(nullptr), d("x", 0);
        CSStringA e("text");
        CSStringA f(e);
        f = ""; // shared body: drops it and takes the empty body
        // e is left out because it keeps the "text" body that f gave up.
        for (const CSStringA* p : {&a, &b, &c, &d, &f})
            EXPECT_EQ(p->GetBody(), pEmpty);
        EXPECT_EQ(pEmpty->m_nRefCount, STRING_EMPTY_REFS);
    }
    EXPECT_EQ(pEmpty->m_nRefCount, STRING_EMPTY_REFS);
    EXPECT_EQ(pEmpty->m_nCapacity, 0);
}

TEST(StringA, ReleasedStringIsNullAndReadsAsEmpty)
{
    CSStringA s("abc");
    // A released string has no body at all, unlike an empty one. It must still read as "", be
    // copied and accept a new text.
    s.Release();
    EXPECT_EQ(s.GetBodyAddress(), 0u);
    EXPECT_STREQ(s.GetText(), "");
    CSStringA copy(s);
    EXPECT_EQ(copy.GetBody(), StringEmptyBody<char>()) << "a copy of a released string is constructed";
    s = "back";
    EXPECT_EQ(Text(s), "back");
}

// ---- buffers ----

TEST(StringA, BuffersAndBodies)
{
    CSStringA s("abc");
    char* p = s.GetBuffer(10);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(s.GetBody()->m_nCapacity, 10);
    EXPECT_STREQ(p, "abc");
    // Writing through the pointer does not touch the stored length. SetLength(-1) takes it from
    // the terminator, which gives 8 here.
    std::strcpy(p, "abcdefgh");
    s.SetLength(-1);
    EXPECT_EQ(Text(s), "abcdefgh");

    // Shrinking below the length cuts the text: 8 characters become the 4 that fit.
    s.Reallocate(4);
    EXPECT_EQ(s.GetBody()->m_nCapacity, 4);
    EXPECT_EQ(Text(s), "abcd");

    char* pEmpty = s.GetEmptyBuffer(2);
    EXPECT_EQ(pEmpty[0], 0);

    // AllocBody sets the length to 3 itself, so the characters can be copied in without a
    // terminator or a SetLength.
    char* pBody = s.AllocBody(3);
    std::memcpy(pBody, "xyz", 3);
    EXPECT_EQ(Text(s), "xyz");
    EXPECT_EQ(s.GetBody()->m_nKind, STRING_BODY_HEAP);
}

// ---- substrings and searches ----

TEST(StringA, Substrings)
{
    const CSStringA s("abcdef");
    struct Case {
        std::function<CSStringA()> make;
        const char* szExpected;
    };
    // Positions and counts are clamped, not refused. Mid(-3, 2) starts at 0 and still takes 2
    // characters, Mid(4, 100) stops at the end, and a negative count or a start past the end gives
    // an empty string.
    const Case arrCases[] = {
        {[&] { return s.Mid(2, 3); }, "cde"},
        {[&] { return s.Mid(4, 100); }, "ef"},
        {[&] { return s.Mid(7, 1); }, ""},
        {[&] { return s.Mid(-3, 2); }, "ab"},
        {[&] { return s.Mid(1, -1); }, ""},
        {[&] { return s.MidToEnd(3); }, "def"},
        {[&] { return s.MidToEnd(9); }, ""},
        {[&] { return s.Left(2); }, "ab"},
        {[&] { return s.Left(99); }, "abcdef"},
        {[&] { return s.Left(-1); }, ""},
        {[&] { return s.Right(2); }, "ef"},
        {[&] { return s.Right(99); }, "abcdef"},
        {[&] { return s.Right(-2); }, ""},
    };
    for (size_t i = 0; i < std::size(arrCases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(arrCases[i].make()), arrCases[i].szExpected);
    }
}

TEST(StringA, FindCharAndFind)
{
    const CSStringA s("a.b.c");
    EXPECT_EQ(s.FindChar('.'), 1);
    // The second argument is where the search starts, but the result still counts from the
    // beginning of the string: from 2, the next dot is at 3.
    EXPECT_EQ(s.FindChar('.', 2), 3);
    EXPECT_EQ(s.FindChar('.', 4), -1);
    EXPECT_EQ(s.FindChar('a', 99), -1);
    EXPECT_EQ(s.FindChar('z'), -1);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.Find("."), 1);
    EXPECT_EQ(s.Find(".", 2), 3);
    EXPECT_EQ(s.Find("x"), -1);
}

TEST(StringA, CutBeforeAnyTakesTheHeadAndKeepsTheSeparator)
{
    CSStringA s("key=value;rest");
    EXPECT_EQ(Text(s.CutBeforeAny("=;")), "key");
    EXPECT_EQ(Text(s), "=value;rest");

    // Without a separator the whole text is the head, and the string is left empty.
    CSStringA none("plain");
    EXPECT_EQ(Text(none.CutBeforeAny(",")), "plain");
    EXPECT_EQ(none.GetLength(), 0);

    // A leading separator gives an empty head and leaves the string as it was, so a caller that
    // loops has to remove the separator itself to get on.
    CSStringA first(",x");
    EXPECT_EQ(first.CutBeforeAny(",").GetLength(), 0);
    EXPECT_EQ(Text(first), ",x");
}

TEST(StringA, Replace)
{
    struct Case {
        const char* szText;
        const char* szFrom;
        const char* szTo;
        bool bNoCase;
        const char* szExpected;
    };
    // Matches are taken from left to right without overlap, so "aaa" with "aa" to "x" gives "xa".
    // The search goes on behind the inserted text, so "-" to "--" comes to an end. An empty search
    // text matches nothing.
    const Case arrCases[] = {
        {"a-b-c", "-", "+", false, "a+b+c"},
        {"a-b-c", "-", "--", false, "a--b--c"},
        {"aaaa", "aa", "b", false, "bb"},
        {"aaa", "aa", "x", false, "xa"},
        {"abcabc", "bc", "", false, "aa"},
        {"Hello hello HELLO", "hello", "bye", false, "Hello bye HELLO"},
        {"Hello hello HELLO", "hello", "bye", true, "bye bye bye"},
        {"text", "", "x", false, "text"},
        {"text", "zz", "x", true, "text"},
        {"\xC8\xE8", "\xE8", "c", true, "\xC8" "c"}, // only ASCII letters fold
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szText);
        const CSStringA s(c.szText);
        const CSStringA result = c.bNoCase ? s.ReplaceNoCase(c.szFrom, c.szTo) : s.Replace(c.szFrom, c.szTo);
        EXPECT_EQ(Text(result), c.szExpected);
        // The result is a separate string; the source keeps its text.
        EXPECT_EQ(Text(s), c.szText);
    }
    const CSStringA s("same");
    EXPECT_EQ(s.Replace("", "x").GetBodyAddress(), s.GetBodyAddress()) << "no change shares the body";
}

TEST(StringA, TrimUsesTheCLocaleSpaces)
{
    CSStringA s(" \t\n\v\f\rword \r\n");
    s.TrimRight();
    EXPECT_EQ(Text(s), " \t\n\v\f\rword");
    s.TrimLeft();
    EXPECT_EQ(Text(s), "word");
    CSStringA all("   ");
    all.TrimLeft();
    EXPECT_EQ(all.GetLength(), 0);
    CSStringA high("\xA0x\xA0");
    high.TrimRight();
    EXPECT_EQ(high.GetLength(), 3) << "bytes above 127 are not space";
}

TEST(StringA, CompareAndConcat)
{
    const CSStringA a("abc"), b("ABD"), empty;
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE(a == CSStringA("abc"));
    EXPECT_LT(a.CompareNoCase("ABD"), 0);
    EXPECT_EQ(a.CompareNoCase("ABC"), 0);
    EXPECT_GT(a.Compare("ABC"), 0);
    EXPECT_GT(CSStringA("\xE8").Compare("a"), 0) << "bytes compare unsigned";
    // Case counts here: 'B' is 66 and 'A' is 65, both below 'a' at 97, so "ABD" sorts first. The
    // case-blind compare above gives the opposite order, as 'c' comes before 'd'.
    EXPECT_TRUE(b < a);

    EXPECT_EQ(Text(a + b), "abcABD");
    EXPECT_EQ(Text(a + "!"), "abc!");
    EXPECT_EQ(Text("<" + a), "<abc");
    // Adding an empty operand on either side hands back the other operand's body, without a new
    // allocation.
    EXPECT_EQ((a + empty).GetBodyAddress(), a.GetBodyAddress());
    EXPECT_EQ((empty + a).GetBodyAddress(), a.GetBodyAddress());
    EXPECT_EQ((a + "").GetBodyAddress(), a.GetBodyAddress());
    const CSStringA joined = a + b;
    // The joined body is sized exactly, 3 + 3 characters with no spare room.
    EXPECT_EQ(joined.GetBody()->m_nCapacity, 6);
}

// ---- formatting ----

TEST(StringA, FormatNeverCutsAResult)
{
    CSStringA s;
    s.Format("%d|%5.2f|%s|%c|%x", -42, 3.14159, "txt", 'z', 255u);
    EXPECT_EQ(Text(s), "-42| 3.14|txt|z|ff");

    const std::string strLong(5000, 'q');
    s.Format("<%s>", strLong.c_str());
    EXPECT_EQ(Text(s), "<" + strLong + ">");

    // The star takes the width 300 from the arguments, so the result is 299 zeros followed by the
    // 1.
    s.Format("%0*d", 300, 1);
    EXPECT_EQ(s.GetLength(), 300);
    EXPECT_EQ(s[299], '1');

    s.Format("%S", u"wide");
    EXPECT_EQ(Text(s), "wide");

    s.Format("");
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(StringA, FormatMayReadItsOwnText)
{
    CSStringA roomy;
    roomy.AllocEmpty(64);
    roomy = "abc";
    const uint32_t nBody = roomy.GetBodyAddress();
    // The arguments point into the body that is kept for the result, so the new text must not
    // overwrite them before they have been read.
    roomy.Format("[%s|%s]", roomy.GetText(), roomy.GetText());
    EXPECT_EQ(Text(roomy), "[abc|abc]");
    EXPECT_EQ(roomy.GetBodyAddress(), nBody);

    // No extra room is reserved for the 11-character result here. If a larger body is needed, the
    // old one has to stay readable until the formatting is done.
    CSStringA tight("abc");
    tight.Format("%s/%s/%s", tight.GetText(), tight.GetText(), tight.GetText());
    EXPECT_EQ(Text(tight), "abc/abc/abc");
}

TEST(StringA, FormatReusesAPooledBody)
{
    CSStringA s = CSStringA::FromPool();
    ASSERT_EQ(s.GetBody()->m_nKind, STRING_BODY_POOLED);
    const uint32_t nBody = s.GetBodyAddress();
    s.Format("%d apples", 12);
    EXPECT_EQ(s.GetBodyAddress(), nBody);
    EXPECT_EQ(Text(s), "12 apples");
}

// ---- conversions ----

TEST(StringA, AssignWideMapsToTheAnsiCodePage)
{
    struct Case {
        const char16_t* szWide;
        const char* szExpected;
    };
    const Case arrCases[] = {
        {u"plain", "plain"},
        {u"\u010Dern\u00E9", "\xE8" "ern\xE9"}, // Windows-1250 letters
        {u"a\u2603b\u4E2D", "a-b-"},           // not in the code page
        {u"", ""},
        {nullptr, ""},
    };
    // Both ways of converting must agree. A character outside the code page becomes '-', and null
    // gives an empty text, which also has to replace "old".
    for (const Case& c : arrCases) {
        CSStringA s("old");
        s.AssignWide(c.szWide);
        EXPECT_EQ(Text(s), c.szExpected);
        EXPECT_EQ(Text(CSStringA::FromWide(c.szWide)), c.szExpected);
    }
}

// ---- stream form ----

TEST(StringA, StreamFormRoundTrip)
{
    CStringTestStream out;
    CSStringA("abc").Write(out);
    CSStringA().Write(out);
    CSStringA released("gone");
    released.Release();
    released.Write(out);
    CSStringA withZero;
    // This body has length 3 with a zero in the middle. The stream form stops at that zero, so
    // count 1 and a single 'a' are written.
    std::memcpy(withZero.AllocBody(3), "a\0b", 3);
    withZero.Write(out);
    // Each string is a four-byte count, low byte first, followed by its characters without a
    // terminator. The empty and the released string both come out as a bare zero count.
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'a'};
    EXPECT_EQ(out.Written(), expected);

    CStringTestStream in(expected);
    CSStringA a, b, c, d;
    EXPECT_TRUE(a.Read(in));
    EXPECT_TRUE(b.Read(in));
    c.Release();
    EXPECT_TRUE(c.Read(in)) << "a released string can be read into";
    EXPECT_TRUE(d.Read(in));
    EXPECT_EQ(Text(a), "abc");
    EXPECT_EQ(a.GetBody()->m_nCapacity, 3);
    EXPECT_EQ(b.GetBody(), StringEmptyBody<char>());
    EXPECT_EQ(c.GetBody(), StringEmptyBody<char>());
    EXPECT_EQ(Text(d), "a");
}

TEST(StringA, ReadOfZeroOrNegativeCountConsumesOnlyTheCount)
{
    for (int32_t nCount : {0, -1, INT32_MIN}) {
        std::vector<uint8_t> bytes = StoredString(nCount);
        // A second string follows directly. It can only be read back as "n" if the first read
        // consumed exactly the four count bytes.
        const std::vector<uint8_t> next = StoredString(1, {'n'});
        bytes.insert(bytes.end(), next.begin(), next.end());
        CStringTestStream in(bytes);
        CSStringA s("old");
        EXPECT_TRUE(s.Read(in));
        EXPECT_EQ(s.GetBody(), StringEmptyBody<char>());
        EXPECT_TRUE(s.Read(in));
        EXPECT_EQ(Text(s), "n");
    }
}

TEST(StringA, ReadReusesAUniqueBodyThatIsLargeEnough)
{
    CSStringA s;
    // The capacity of 16 is enough for the four characters, so the read can fill this body.
    s.AllocEmpty(16);
    const uint32_t nBody = s.GetBodyAddress();
    CStringTestStream in(StoredString(4, {'a', 'b', 'c', 'd'}));
    EXPECT_TRUE(s.Read(in));
    EXPECT_EQ(s.GetBodyAddress(), nBody);
    EXPECT_EQ(Text(s), "abcd");
}

TEST(StringA, CorruptOrTruncatedStreamInput)
{
    struct Case {
        const char* szName;
        std::vector<uint8_t> bytes;
        bool bKnownLength;
        const char* szExpected;
    };
    const Case arrCases[] = {
        // The count claims more than the stream holds: refused before any allocation.
        {"count past the end", StoredString(0x10000000, {'a', 'b'}), true, ""},
        {"count beyond any sane length", StoredString(INT32_MAX, {'a'}), false, ""},
        // Length unknown: what arrived is kept.
        {"short data", StoredString(5, {'a', 'b'}), false, "ab"},
        {"count cut short", {3, 0}, true, ""},
    };
    for (const Case& c : arrCases) {
        SCOPED_TRACE(c.szName);
        CErrorCapture errors;
        CStringTestStream in(c.bytes, c.bKnownLength);
        CSStringA s("old");
        EXPECT_FALSE(s.Read(in));
        EXPECT_EQ(Text(s), c.szExpected);
        EXPECT_GE(errors.Count(), 1u);
        // The largest honest count in the table is 5, in the short-data case, so a greater
        // capacity would mean that a bad count was used as a size.
        EXPECT_LE(s.GetBody()->m_nCapacity, 5) << "no allocation sized by a corrupt count";
    }
}

TEST(StringA, ReadTakesArenaBodiesWhileTheSwitchIsSet)
{
    CStringTestStream in(StoredString(2, {'h', 'i'}));
    CSStringA s;
    s_bStringArenaA = true;
    const bool bRead = s.Read(in);
    // The switch is a global, so it is cleared right after the read. Otherwise strings read later
    // could take arena bodies too.
    s_bStringArenaA = false;
    EXPECT_TRUE(bRead);
    EXPECT_EQ(Text(s), "hi");
    EXPECT_EQ(s.GetBody()->m_nKind, STRING_BODY_ARENA);

    CSStringA copy(s);
    copy += "!"; // arena bodies are copied on write like any other
    EXPECT_EQ(copy.GetBody()->m_nKind, STRING_BODY_HEAP);
    s.Release(); // an arena body is left to the arena
}

// ---- element helpers ----

TEST(StringA, ArrayElementHelpers)
{
    // Raw aligned storage in which no constructor or destructor runs by itself. ConstructArray has
    // to come before CopyArray, and DestroyArray has to give the bodies back.
    alignas(CSStringA) unsigned char arrRaw[3 * sizeof(CSStringA)];
    auto* pSlots = reinterpret_cast<CSStringA*>(arrRaw);
    CSStringA::ConstructArray(pSlots, 3);
    EXPECT_EQ(pSlots[2].GetBody(), StringEmptyBody<char>());

    const CSStringA arrSource[3] = {"x", "y", "z"};
    CSStringA::CopyArray(pSlots, arrSource, 3);
    // Copying shares the source's body, which raises its count to 2. DestroyArray brings it back
    // to 1 and leaves the slots with a null body.
    EXPECT_EQ(pSlots[1].GetBodyAddress(), arrSource[1].GetBodyAddress());
    EXPECT_EQ(arrSource[1].GetBody()->m_nRefCount, 2);

    CSStringA::DestroyArray(pSlots, 3);
    EXPECT_EQ(arrSource[1].GetBody()->m_nRefCount, 1);
    EXPECT_EQ(pSlots[0].GetBodyAddress(), 0u);
}

} // namespace
