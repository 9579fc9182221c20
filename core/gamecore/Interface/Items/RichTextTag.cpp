/*
 * Reads one tag at a time: ReadRichTag finds the closing '>' and hands the text between to
 * ReadInner, which picks a reader by the first character. That reader takes the rest through a
 * cursor and returns the tag's kind, or Unknown when something is out of place or out of range. An
 * Unknown tag still reports its length, so callers step over it, but its fields may be half
 * filled: test the kind first. StripTextTags walks a text with the same reader, and EscapeRichText
 * writes the "<<>" form that the reader takes as a plain '<'.
 */
#include "gamecore/Interface/Items/RichTextTag.h"

#include "enginecore/Misc/TextCodec.h"

#include <algorithm>

namespace {

// Numbers above this are out of every tag's range; reading stops growing them there.
constexpr int64_t NUMBER_CEILING = int64_t(1) << 40;

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A cursor over the inside of one tag.
class CTagCursor {
public:
    explicit CTagCursor(std::u16string_view inner)
        : m_text(inner)
    {
    }
    bool AtEnd() const { return m_nPos >= m_text.size(); }
    // At the end Peek and Take give 0 and the position stays, so readers chain calls without
    // testing the length; a tag cut short fails on that 0.
    char16_t Peek() const { return AtEnd() ? char16_t(0) : m_text[m_nPos]; }
    char16_t Take() { return AtEnd() ? char16_t(0) : m_text[m_nPos++]; }
    // Takes nothing on a mismatch, so callers can try one form after another. c must not be 0,
    // which Peek also gives at the end.
    bool Skip(char16_t c)
    {
        if (Peek() != c)
            return false;
        ++m_nPos;
        return true;
    }
    // A decimal number (optionally signed): false when no digit stands here.
    bool Number(int64_t& nValue, bool bSigned = false)
    {
        const bool bNegative = bSigned && Skip(u'-');
        // nValue stays untouched on failure; ReadImage relies on this to keep its -1 for a missing
        // size.
        if (!IsDigit(Peek()))
            return false;
        nValue = 0;
        // Digits past the ceiling are still consumed, so the cursor ends behind the whole number,
        // and ten times the ceiling stays far inside 64 bits.
        while (IsDigit(Peek()))
            nValue = std::min(nValue * 10 + (Take() - u'0'), NUMBER_CEILING);
        if (bNegative)
            nValue = -nValue;
        return true;
    }
    // The quoted name ",'...'" or "'...'" ending the tag.
    bool QuotedToEnd(std::u16string_view& strName)
    {
        if (!Skip(u'\''))
            return false;
        // The next quote must be the tag's last character, so a name may be empty but cannot
        // contain a quote. The result is a view into the caller's text and must not outlive it.
        const size_t nEnd = m_text.find(u'\'', m_nPos);
        if (nEnd == std::u16string_view::npos || nEnd + 1 != m_text.size())
            return false;
        strName = m_text.substr(m_nPos, nEnd - m_nPos);
        m_nPos = m_text.size();
        return true;
    }

private:
    std::u16string_view m_text;
    size_t m_nPos = 0;
};

bool InRange(int64_t n, int64_t nLow, int64_t nHigh)
{
    return n >= nLow && n <= nHigh;
}

ERichTag ReadByteTag(CTagCursor& cursor, ERichTag eKind, SRichTag& tag)
{
    int64_t n = 0;
    // Trailing characters are refused: <b12> gives 12, while <b12x> and <b256> are Unknown.
    if (!cursor.Number(n) || !cursor.AtEnd() || !InRange(n, 0, 255))
        return ERichTag::Unknown;
    tag.n[0] = int32_t(n);
    return eKind;
}

ERichTag ReadCharOrTyping(CTagCursor& cursor, SRichTag& tag)
{
    int64_t n = 0;
    // A digit right after the 'a' means a character code, <a65> being 'A'; otherwise a mode letter
    // must come first, as in <ac30>.
    if (cursor.Number(n))
        return cursor.AtEnd() && InRange(n, 1, 65535) ? (tag.n[0] = int32_t(n), ERichTag::Char) : ERichTag::Unknown;
    const char16_t chMode = WToLowerAscii(cursor.Take());
    if ((chMode != u'c' && chMode != u'w') || !cursor.Number(n) || !InRange(n, 0, 65535))
        return ERichTag::Unknown;
    tag.chLetter = chMode;
    tag.n[0] = int32_t(n);
    if (cursor.AtEnd())
        return ERichTag::Typing;
    return cursor.Skip(u',') && cursor.QuotedToEnd(tag.strName) ? ERichTag::Typing : ERichTag::Unknown;
}

ERichTag ReadFont(CTagCursor& cursor, SRichTag& tag)
{
    if (cursor.AtEnd())
        return ERichTag::Unknown;
    // Whatever follows the '-' is ignored, so <f-> and <f-12> mean the same.
    if (cursor.Skip(u'-'))
        return ERichTag::FontDefault;
    int64_t n = 0;
    if (!cursor.Number(n) || !cursor.AtEnd() || !InRange(n, 0, 65535))
        return ERichTag::Unknown;
    tag.n[0] = int32_t(n);
    return ERichTag::Font;
}

ERichTag ReadBlink(CTagCursor& cursor, SRichTag& tag)
{
    if (cursor.AtEnd())
        return ERichTag::BlinkOff;
    int64_t nPeriod = 0, nOn = 0, nLength = 0;
    if (!cursor.Number(nPeriod) || !InRange(nPeriod, 1, 65535))
        return ERichTag::Unknown;
    // Defaults of the short form: <l10> stores half period 10, on time 5 and length 10.
    nOn = nPeriod / 2;
    nLength = nPeriod;
    if (cursor.Skip(u',')) {
        if (!cursor.Number(nOn) || !InRange(nOn, 0, nPeriod))
            return ERichTag::Unknown;
        if (cursor.Skip(u',')) {
            int64_t nQ = 0;
            if (!cursor.Number(nQ))
                return ERichTag::Unknown;
            // Doubled and wrapped into two half periods: <l10,4,13> gives 26 % 20 = 6. The
            // remainder fits the 32-bit field however large the number read.
            nLength = (2 * nQ) % (2 * nPeriod);
        }
    }
    if (!cursor.AtEnd())
        return ERichTag::Unknown;
    tag.n[0] = int32_t(nPeriod);
    // An on time equal to the half period wraps to 0.
    tag.n[1] = int32_t(nOn % nPeriod);
    tag.n[2] = int32_t(nLength);
    return ERichTag::Blink;
}

// "pX,f=F,r=R,i=I": the key letters exactly f, r and i, the '>' right after I.
ERichTag ReadParagraph(CTagCursor& cursor, SRichTag& tag)
{
    if (cursor.Skip(u'/'))
        return cursor.AtEnd() ? ERichTag::ParagraphClose : ERichTag::Unknown;
    const char16_t chKind = WToLowerAscii(cursor.Take());
    if (chKind != u'l' && chKind != u'r' && chKind != u'c' && chKind != u'a' && chKind != u'e')
        return ERichTag::Unknown;
    const char16_t arrKeys[] = {u'f', u'r', u'i'};
    for (int i = 0; i < 3; ++i) {
        int64_t n = 0;
        // All three keys are required, in this order, and may be negative: <pc,f=10,r=-5,i=0>
        // stores 10, -5 and 0.
        if (!cursor.Skip(u',') || !cursor.Skip(arrKeys[i]) || !cursor.Skip(u'=') || !cursor.Number(n, true) ||
            !InRange(n, -65535, 65535))
            return ERichTag::Unknown;
        tag.n[i] = int32_t(n);
    }
    if (!cursor.AtEnd())
        return ERichTag::Unknown;
    tag.chLetter = chKind;
    return ERichTag::ParagraphOpen;
}

ERichTag ReadTab(CTagCursor& cursor, SRichTag& tag)
{
    if (cursor.Skip(u'+'))
        return cursor.AtEnd() ? ERichTag::TabNext : ERichTag::Unknown;
    if (cursor.Skip(u'-'))
        return cursor.AtEnd() ? ERichTag::TabPrevious : ERichTag::Unknown;
    int64_t nColumn = 0;
    if (!cursor.Number(nColumn) || !InRange(nColumn, 0, 65535))
        return ERichTag::Unknown;
    tag.n[0] = int32_t(nColumn);
    // <t2> is complete here; anything more makes it a definition: <t2,50%c> stores column 2,
    // offset 50, the percent mark and 'c'. Without a letter the alignment is 'l'.
    if (cursor.AtEnd())
        return ERichTag::TabColumn;
    cursor.Take();  // the separator, a comma by convention, is not checked
    int64_t nOffset = 0;
    if (!cursor.Number(nOffset) || nOffset > 65535)
        return ERichTag::Unknown;
    tag.n[1] = int32_t(nOffset);
    tag.bPercent = cursor.Skip(u'%');
    tag.chLetter = u'l';
    if (!cursor.AtEnd())
        tag.chLetter = WToLowerAscii(cursor.Take());
    if (!cursor.AtEnd() || (tag.chLetter != u'l' && tag.chLetter != u'c' && tag.chLetter != u'r'))
        return ERichTag::Unknown;
    return ERichTag::TabDefine;
}

// "icoSL1NL2,'path'", "icoL1NL2,'path'" or "icoSL1NL2,x1,y1,x2,y2,'path'".
ERichTag ReadImage(CTagCursor& cursor, SRichTag& tag)
{
    if (WToLowerAscii(cursor.Take()) != u'c' || WToLowerAscii(cursor.Take()) != u'o')
        return ERichTag::Unknown;
    int64_t nSize = -1, nUnused = 0;
    // Without a size nSize stays -1, which GetRichImageSize replaces with the texture's height.
    // The number and letter after the alignment must be present but are not kept.
    const bool bSized = cursor.Number(nSize);
    if (bSized && !InRange(nSize, 0, 65535))
        return ERichTag::Unknown;
    if (!IsLetter(cursor.Peek()))
        return ERichTag::Unknown;
    tag.chLetter = WToLowerAscii(cursor.Take());
    if (!cursor.Number(nUnused) || !IsLetter(cursor.Take()) || !cursor.Skip(u','))
        return ERichTag::Unknown;
    tag.n[0] = int32_t(nSize);
    // A digit starts the rectangle, a quote the path. The loop takes the comma after each
    // coordinate, so the cursor then stands at the quote. Without a size, a digit here fails the
    // quote test below.
    if (bSized && IsDigit(cursor.Peek())) {
        for (int i = 1; i <= 4; ++i) {
            int64_t n = 0;
            if (!cursor.Number(n) || !cursor.Skip(u',') || !InRange(n, 0, 65535))
                return ERichTag::Unknown;
            tag.n[i] = int32_t(n);
        }
        tag.bRect = true;
    }
    if (!cursor.QuotedToEnd(tag.strName) || tag.strName.size() > RICH_IMAGE_PATH_MAX)
        return ERichTag::Unknown;
    return ERichTag::Image;
}

ERichTag ReadColour(CTagCursor& cursor, SRichTag& tag)
{
    if (WToLowerAscii(cursor.Take()) != u'x')
        return ERichTag::Unknown;
    uint32_t nColour = 0;
    for (int i = 0; i < 8; ++i) {
        const char16_t c = WToLowerAscii(cursor.Take());
        const int nDigit = IsDigit(c) ? c - u'0' : (c >= u'a' && c <= u'f') ? c - u'a' + 10 : -1;
        if (nDigit < 0)
            return ERichTag::Unknown;
        nColour = nColour << 4 | uint32_t(nDigit);
    }
    if (!cursor.AtEnd())
        return ERichTag::Unknown;
    // The bits are kept as they are: 0xFF804020 becomes a negative int32_t, so a reader must cast
    // it back to uint32_t.
    tag.n[0] = int32_t(nColour);
    return ERichTag::Colour;
}

ERichTag ReadInner(std::u16string_view inner, SRichTag& tag)
{
    if (inner == u"*")
        return ERichTag::ColourReset;
    CTagCursor cursor(inner);
    switch (WToLowerAscii(cursor.Take())) {
    case u'<':
        return ERichTag::Less;
    case u'a':
        return ReadCharOrTyping(cursor, tag);
    case u'b':
        // <br> shares its first letter with <bN>, so the second letter decides before a number is
        // read.
        if (WToLowerAscii(cursor.Peek()) == u'r')
            return inner.size() == 2 ? ERichTag::Break : ERichTag::Unknown;
        return ReadByteTag(cursor, ERichTag::Blue, tag);
    case u'g':
        return ReadByteTag(cursor, ERichTag::Green, tag);
    case u'r':
        return ReadByteTag(cursor, ERichTag::Red, tag);
    case u'e':
        return WToLowerAscii(cursor.Take()) == u'l' && cursor.AtEnd() ? ERichTag::EndLine : ERichTag::Unknown;
    case u'f':
        return ReadFont(cursor, tag);
    case u'i':
        return ReadImage(cursor, tag);
    case u'l':
        return ReadBlink(cursor, tag);
    case u'p':
        return ReadParagraph(cursor, tag);
    case u's':
        return WToLowerAscii(cursor.Take()) == u'h' && cursor.AtEnd() ? ERichTag::Home : ERichTag::Unknown;
    case u't':
        return ReadTab(cursor, tag);
    case u'0':
        return ReadColour(cursor, tag);
    default:
        return ERichTag::Unknown;
    }
}

} // namespace

size_t ReadRichTag(std::u16string_view text, size_t nPos, SRichTag& tag)
{
    tag = SRichTag();
    // "<<>" is one tag: the '<' after the opening one cannot start another.
    const size_t nClose = text.find(RICH_TAG_CLOSE, nPos + 1);
    if (nClose == std::u16string_view::npos)
        return 0;
    // The first '>' closes the tag even inside a quoted name; the name then lacks its end quote
    // and the tag is Unknown.
    tag.eKind = ReadInner(text.substr(nPos + 1, nClose - nPos - 1), tag);
    // At least 2, as for "<>", so loops that add it move forward.
    return nClose - nPos + 1;
}

std::u16string StripTextTags(std::u16string_view text)
{
    std::u16string strResult;
    strResult.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != RICH_TAG_OPEN) {
            strResult += text[i++];
            continue;
        }
        SRichTag tag;
        const size_t nLength = ReadRichTag(text, i, tag);
        if (nLength == 0)
            break;
        // Just this kind leaves text behind: "a<b5>b<<>c" becomes "ab<c", and <a65> leaves
        // nothing.
        if (tag.eKind == ERichTag::Less)
            strResult += RICH_TAG_OPEN;
        i += nLength;
    }
    return strResult;
}

std::u16string EscapeRichText(std::u16string_view text)
{
    std::u16string strResult;
    strResult.reserve(text.size() + text.size() / 8);
    // "a<b&c" becomes "a<<>b&&c"; '>' needs no change, as it has a meaning only after a '<'. Apply
    // this once: a second pass turns "<<>" into "<<><<>>", which shows as "<<>".
    for (const char16_t c : text) {
        if (c == RICH_TAG_OPEN)
            strResult += u"<<>";
        else if (c == RICH_MNEMONIC)
            strResult += u"&&";
        else
            strResult += c;
    }
    return strResult;
}
