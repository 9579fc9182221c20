/*
 * Checks the reader of markup tags in rich text and the two helpers built around the same syntax.
 * ReadRichTag takes a text and the position of a '<', fills an SRichTag with a kind and its
 * values, and returns the tag's length, or 0 when no '>' closes it. StripTextTags removes tags
 * from a text, and EscapeRichText changes outside text so that it can't form any. The last test
 * joins all three: escaped text is scanned with the reader, then stripped and compared with its
 * source.
 */
#include "gamecore/Interface/Items/RichTextTag.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One tag with the kind and values expected from it. n0 to n2 are compared with the first three
// entries of the tag's n array; for an Unknown tag they are not compared.
struct STagCase {
    const char16_t* szText;
    ERichTag eKind;
    int32_t n0, n1, n2;
    char16_t chLetter;
};

// Cuts each UTF-16 unit to one char, which is enough for the ASCII texts of these tests. It serves
// the failure messages alone.
std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

TEST(RichTextTag, EachFormIsReadWithItsValuesAndBadOnesAreUnknown)
{
    // Letters match in either case, as in <AC7,'Type'> and <F12>. Left-out values get defaults:
    // <l10> reads as 10, 5, 10, a tab stop without a letter as 'l', and an image without a size as
    // -1. Blink values at the limit are adjusted, so <l10,10,15> gives 0 and 10, but <l10,11> is
    // Unknown. Paragraph values must come in the order f, r, i with no space before the '>'.
    const STagCase CASES[] = {
        {u"<<>", ERichTag::Less, 0, 0, 0, 0},
        {u"<*>", ERichTag::ColourReset, 0, 0, 0, 0},
        {u"<*x>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<a9731>", ERichTag::Char, 9731, 0, 0, 0},
        {u"<a0>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<a65536>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<aw5>", ERichTag::Typing, 5, 0, 0, u'w'},
        {u"<AC7,'Type'>", ERichTag::Typing, 7, 0, 0, u'c'},
        {u"<ax5>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<b255>", ERichTag::Blue, 255, 0, 0, 0},
        {u"<b256>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<g7>", ERichTag::Green, 7, 0, 0, 0},
        {u"<r255>", ERichTag::Red, 255, 0, 0, 0},
        {u"<bR>", ERichTag::Break, 0, 0, 0, 0},
        {u"<el>", ERichTag::EndLine, 0, 0, 0, 0},
        {u"<c12>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<u>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<f>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<f-anything>", ERichTag::FontDefault, 0, 0, 0, 0},
        {u"<F12>", ERichTag::Font, 12, 0, 0, 0},
        {u"<l>", ERichTag::BlinkOff, 0, 0, 0, 0},
        {u"<l10>", ERichTag::Blink, 10, 5, 10, 0},
        {u"<l10,3>", ERichTag::Blink, 10, 3, 10, 0},
        {u"<l10,10,15>", ERichTag::Blink, 10, 0, 10, 0},
        {u"<l10,11>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<l0>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<l65536>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<p/>", ERichTag::ParagraphClose, 0, 0, 0, 0},
        {u"<pl,f=10,r=5,i=20>", ERichTag::ParagraphOpen, 10, 5, 20, u'l'},
        {u"<pe,f=-4,r=0,i=0>", ERichTag::ParagraphOpen, -4, 0, 0, u'e'},
        {u"<pl,r=5,f=10,i=20>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<pl,f=10,r=5,i=20 >", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<px,f=1,r=1,i=1>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<sh>", ERichTag::Home, 0, 0, 0, 0},
        {u"<t+>", ERichTag::TabNext, 0, 0, 0, 0},
        {u"<t->", ERichTag::TabPrevious, 0, 0, 0, 0},
        {u"<t2>", ERichTag::TabColumn, 2, 0, 0, 0},
        {u"<t1,100r>", ERichTag::TabDefine, 1, 100, 0, u'r'},
        {u"<t2;50%>", ERichTag::TabDefine, 2, 50, 0, u'l'},
        {u"<t1,100q>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<0xFF00FF00>", ERichTag::Colour, int32_t(0xFF00FF00u), 0, 0, 0},
        {u"<0x00FF00>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<0xFF00FF00F>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<ico16j0l,'Interface\\x.dds'>", ERichTag::Image, 16, 0, 0, u'j'},
        {u"<icob0l,'Interface\\x.dds'>", ERichTag::Image, -1, 0, 0, u'b'},
        {u"<ico24b0l,192,0,255,63,'Interface\\xb.dds'>", ERichTag::Image, 24, 192, 0, u'b'},
        {u"<ico16j0l,'unterminated>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<zzz>", ERichTag::Unknown, 0, 0, 0, 0},
        {u"<b99999999999999999999999>", ERichTag::Unknown, 0, 0, 0, 0},
    };
    for (const STagCase& c : CASES) {
        const std::u16string_view text(c.szText);
        // A new tag for each case, so values read from an earlier one can't make a later case
        // pass.
        SRichTag tag;
        // The length covers both brackets and is checked for Unknown tags too: a malformed tag
        // that is closed is still consumed whole, so a caller can step over it.
        ASSERT_EQ(ReadRichTag(text, 0, tag), text.size()) << Narrow(text);
        EXPECT_EQ(tag.eKind, c.eKind) << Narrow(text);
        if (c.eKind == ERichTag::Unknown)
            continue;
        EXPECT_EQ(tag.n[0], c.n0) << Narrow(text);
        EXPECT_EQ(tag.n[1], c.n1) << Narrow(text);
        EXPECT_EQ(tag.n[2], c.n2) << Narrow(text);
        EXPECT_EQ(tag.chLetter, c.chLetter) << Narrow(text);
    }
}

TEST(RichTextTag, ImageTagsCarryTheirPathAndRectangle)
{
    SRichTag tag;
    const std::u16string_view text = u"<ico24b0l,192,0,255,63,'Interface\\xb.dds'>";
    ASSERT_EQ(ReadRichTag(text, 0, tag), text.size());
    // The size stays in n[0] and the rectangle fills n[1] to n[4], here 192, 0, 255, 63. The table
    // above compares just the first three entries, so the last two are checked here.
    EXPECT_TRUE(tag.bRect);
    EXPECT_EQ(tag.n[3], 255);
    EXPECT_EQ(tag.n[4], 63);
    EXPECT_EQ(tag.strName, u"Interface\\xb.dds");
    // 256 letters is one more than the longest path accepted. The tag becomes Unknown but keeps
    // its full length.
    const std::u16string strLong = u"<ico16b0l,'" + std::u16string(256, u'a') + u"'>";
    ASSERT_EQ(ReadRichTag(strLong, 0, tag), strLong.size());
    EXPECT_EQ(tag.eKind, ERichTag::Unknown) << "a path over 255 characters";
}

TEST(RichTextTag, ATagWithoutItsCloseTakesNothing)
{
    SRichTag tag;
    // The second argument is where the '<' stands. The result is a length, not an end position:
    // <b5> at 1 gives 4, though it ends at 5.
    EXPECT_EQ(ReadRichTag(u"abc<def", 3, tag), 0u);
    EXPECT_EQ(ReadRichTag(u"x<b5>y", 1, tag), 4u);
}

TEST(RichTextTag, StrippingRemovesTagsKeepsEscapedLessAndDropsAnOpenTail)
{
    // A <br> leaves nothing behind, so the words on either side of it join. An unclosed '<' drops
    // the rest of the text, and a lone '&' is kept because it is no tag.
    const struct {
        const char16_t* szText;
        const char16_t* szStripped;
    } CASES[] = {
        {u"a<<>b", u"a<b"},
        {u"<0xFF00FF00>x<*>y", u"xy"},
        {u"abc<def", u"abc"},
        {u"<pl,f=1,r=0,i=0>one<br>two<p/>", u"onetwo"},
        {u"", u""},
        {u"no tags & all", u"no tags & all"},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(StripTextTags(c.szText), c.szStripped);
}

TEST(RichTextTag, EscapedOutsideTextHoldsNoTagAndStripsBackToItself)
{
    // The samples hold complete tags, a lone '<', an already escaped '<', a mnemonic and a tag
    // that never closes.
    const char16_t* const TEXTS[] = {u"<ico16b0l,'Interface\\evil.dds'>", u"<0xFF00FF00>fake<*>", u"a < b & c > d",
                                     u"<<>", u"&File", u"unterminated <p"};
    for (const char16_t* szText : TEXTS) {
        const std::u16string strEscaped = EscapeRichText(szText);
        for (size_t i = 0; i < strEscaped.size(); ++i) {
            if (strEscaped[i] != RICH_TAG_OPEN)
                continue;
            SRichTag tag;
            const size_t nLength = ReadRichTag(strEscaped, i, tag);
            ASSERT_EQ(tag.eKind, ERichTag::Less) << Narrow(szText);
            // Steps to the tag's last character, and the loop's own increment then passes it.
            // Without this the second '<' of "<<>" would be read as the start of another tag.
            i += nLength - 1;
        }
        // Stripping turns "<<>" back into '<' but leaves '&' alone, so the doubling done by the
        // escape remains: "a < b & c > d" comes back as "a < b && c > d".
        std::u16string strExpected;
        for (const char16_t c : std::u16string_view(szText)) {
            strExpected += c;
            if (c == RICH_MNEMONIC)
                strExpected += c;
        }
        EXPECT_EQ(StripTextTags(strEscaped), strExpected) << Narrow(szText);
    }
}

} // namespace
