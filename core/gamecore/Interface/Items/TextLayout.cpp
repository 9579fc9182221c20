/*
 * Breaks a text into lines and measures them, tags included. LayoutRichText asks FindLineEnd where
 * the next line stops, measures that stretch with MeasureRichTextLine and, when it is too wide,
 * moves the end back to a space and measures again; the font a line ends with starts the next.
 * MeasureText guards the font and width, then measures the caret's line a second time to place the
 * caret. Nothing is stored here, but results depend on the global styles and on whether a pad is
 * active.
 */
#include "gamecore/Interface/Items/TextLayout.h"

#include "enginecore/Misc/TextCodec.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/RichTextStyles.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/PresentationPointer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The running measure of one line: the widest sub-line, the height of the sub-lines closed by breaks,
// and the open sub-line.
struct SLineMeter {
    // Must be set before Space or NewLine runs; both read it.
    CInterfaceFont* pFont = nullptr;
    int32_t nWidth = 0;
    int32_t nWidest = 0;
    int32_t nHeight = 0;
    int32_t nLineHeight = 0;
    int32_t nAscent = 0;
    bool bFirstLine = true;

    int32_t Space() const { return pFont->GetCharWidth(TEXT_SPACE); }
    void NewLine()
    {
        // Closes the open sub-line into the totals, then starts one with the current font's height
        // and the same half-space margin as the first.
        nWidest = std::max(nWidest, nWidth);
        nHeight += nLineHeight;
        nWidth = Space() / 2;
        nLineHeight = pFont->GetHeight();
        bFirstLine = false;
    }
};

// Applies the size-changing effect of a tag.
void MeasureTag(const SRichTag& tag, CInterfaceFont* pStartFont, SLineMeter& meter)
{
    switch (tag.eKind) {
    case ERichTag::Less:
        meter.nWidth += meter.pFont->GetCharWidth(RICH_TAG_OPEN);
        break;
    case ERichTag::Char:
        meter.nWidth += meter.pFont->GetCharWidth(uint16_t(tag.n[0]));
        break;
    case ERichTag::Break:
        meter.NewLine();
        break;
    case ERichTag::FontDefault:
        meter.pFont = pStartFont;
        break;
    case ERichTag::Font:
        if (IRichTextStyles* pStyles = GetRichTextStyles()) {
            // A state without a font leaves the current one in place, so the meter's font stays
            // non-null.
            if (CInterfaceFont* pFont = pStyles->GetStyleFont(tag.n[0]))
                meter.pFont = pFont;
        }
        break;
    case ERichTag::Image: {
        int32_t nSize = 0, nWidth = 0;
        GetRichImageSize(tag, nSize, nWidth);
        meter.nWidth += nWidth;
        meter.nLineHeight = std::max(meter.nLineHeight, nSize);
        // Images move the ascent on the first sub-line alone: 'b' by their full size, 'j' by two
        // thirds, so size 30 asks for 20.
        if (meter.bFirstLine && tag.chLetter == u'b')
            meter.nAscent = std::max(meter.nAscent, nSize);
        else if (meter.bFirstLine && tag.chLetter == u'j')
            meter.nAscent = std::max(meter.nAscent, nSize * 2 / 3);
        break;
    }
    default:
        break;
    }
}

// The index after the paragraph block opened at nPos (its "<p/>" included), or npos without one.
size_t FindParagraphEnd(std::u16string_view text, size_t nPos)
{
    // The search crosses line feeds, so a paragraph block may span several of them.
    for (size_t i = nPos; (i = text.find(RICH_TAG_OPEN, i)) != std::u16string_view::npos;) {
        SRichTag tag;
        const size_t nLength = ReadRichTag(text, i, tag);
        if (nLength == 0)
            return std::u16string_view::npos;
        if (tag.eKind == ERichTag::ParagraphClose)
            return i + nLength;
        i += nLength;
    }
    return std::u16string_view::npos;
}

// Where the line that starts at nStart ends (after its line feed or paragraph block); bStop when the
// line holds a stray paragraph tag, which ends the layout. The spaces outside tags are collected.
size_t FindLineEnd(std::u16string_view text, size_t nStart, uint32_t nFormat, bool& bStop,
                   std::vector<size_t>& arrSpaces, bool& bParagraph)
{
    const bool bMarkup = IsMarkupOn(nFormat);
    const bool bBreaks = !(nFormat & TEXT_FORMAT_SINGLE_LINE);
    for (size_t i = nStart; i < text.size();) {
        const char16_t c = text[i];
        if (c == TEXT_LINE_FEED && bBreaks)
            return i + 1;
        if (c == TEXT_SPACE)
            arrSpaces.push_back(i);
        if (!bMarkup || c != RICH_TAG_OPEN) {
            ++i;
            continue;
        }
        // A tag ends on its own line; one without a '>' hides the rest of the line.
        const size_t nLineEnd = bBreaks ? text.find(TEXT_LINE_FEED, i) : std::u16string_view::npos;
        SRichTag tag;
        // Cutting the text at the line feed but not at the front keeps i valid as an index.
        const size_t nLength = ReadRichTag(text.substr(0, nLineEnd), i, tag);
        // Testing the letter also catches malformed tags: a lone <p/> or a <px> stops the layout
        // before it. An opening with no <p/> behind it is stepped over like other tags.
        if (i + 1 < text.size() && WToLowerAscii(text[i + 1]) == u'p') {
            if (tag.eKind == ERichTag::ParagraphOpen) {
                const size_t nEnd = FindParagraphEnd(text, i + nLength);
                if (nEnd != std::u16string_view::npos) {
                    bParagraph = true;
                    return nEnd;
                }
            } else {
                bStop = true;
                return i;
            }
        }
        // Jumping past the tag keeps its spaces out of arrSpaces, so wrapping cannot cut a tag in
        // two.
        i = nLength ? i + nLength : std::min(nLineEnd, text.size());
    }
    return text.size();
}

} // namespace

bool IsMarkupOn(uint32_t nFormat)
{
    // The editable flag wins over the markup flag, so the tags of editable text are measured
    // character by character.
    return (nFormat & TEXT_FORMAT_MARKUP) && !(nFormat & TEXT_FORMAT_EDITABLE);
}

bool IsMnemonicOn(uint32_t nFormat)
{
    return IsMarkupOn(nFormat) && !(nFormat & TEXT_FORMAT_NO_PREFIX);
}

bool IsMnemonicUnderscoreShown()
{
    IPresentationPointer* pHost = GetPresentationPointer();
    // Without a host the underscore counts as shown. The answer can change with the pad, and the
    // width of a mnemonic with it.
    return !pHost || !pHost->IsPadActive();
}

void GetRichImageSize(const SRichTag& tag, int32_t& nSize, int32_t& nWidth)
{
    int32_t nRawSize = tag.n[0];
    if (nRawSize < 0) {
        IRichTextStyles* pStyles = GetRichTextStyles();
        nRawSize = 0;
        if (pStyles) {
            std::string strPath(tag.strName.size() * 2 + 1, '\0');
            const int nLength = WideToAnsi(strPath.data(), int(strPath.size()), tag.strName.data(), int(tag.strName.size()));
            // A negative conversion result becomes an empty path.
            strPath.resize(size_t(std::max(nLength, 0)));
            nRawSize = pStyles->GetImageHeight(strPath);
        }
    }
    nSize = ScaleToScreenY(nRawSize);
    nWidth = nSize;
    if (tag.bRect) {
        const int32_t nSourceHeight = tag.n[4] - tag.n[2];
        // Follows the source's proportions: scaled size 32 with a source 64 wide and 16 high gives
        // 32 * 64 / 16 = 128. The product is 64-bit because both factors can be large; a source
        // height of 0 or less gives width 0 instead of a division by zero.
        nWidth = nSourceHeight > 0 ? int32_t(int64_t(nSize) * (tag.n[3] - tag.n[1]) / nSourceHeight) : 0;
    }
}

STextSize MeasureRichTextLine(std::u16string_view line, uint32_t nFormat, CInterfaceFont*& pFont, int32_t* pAscent,
                              SCaretMeasure* pCaret)
{
    // pFont comes in as the line's first font, must not be null, and leaves as its last.
    CInterfaceFont* pStartFont = pFont;
    SLineMeter meter;
    meter.pFont = pFont;
    meter.nWidth = meter.Space() / 2;
    meter.nLineHeight = pFont->GetHeight();
    meter.nAscent = pFont->GetAscent();
    const bool bEditable = nFormat & TEXT_FORMAT_EDITABLE;
    const bool bMarkup = IsMarkupOn(nFormat);
    const bool bMnemonic = IsMnemonicOn(nFormat);
    bool bCaretFound = false;
    for (size_t i = 0; i < line.size();) {
        // nCaret counts from the start of this line. For caret 1 in "ab", nBefore is the margin
        // plus 'a', and nAfter adds 'b' and one space.
        if (pCaret && !bCaretFound && int32_t(i) == pCaret->nCaret)
            pCaret->nBefore = meter.nWidth;
        const char16_t c = line[i];
        size_t nTaken = 1;
        if (bMarkup && c == RICH_TAG_OPEN) {
            SRichTag tag;
            nTaken = ReadRichTag(line, i, tag);
            if (nTaken == 0)
                break;
            MeasureTag(tag, pStartFont, meter);
        } else if (bMnemonic && c == RICH_MNEMONIC && i + 1 < line.size()) {
            // "&&" counts as one '&', and "&x" as the wider of 'x' and a shown '_'. A '&' at the
            // very end is measured as a plain character.
            const char16_t next = line[i + 1];
            int32_t nWidth = meter.pFont->GetCharWidth(next);
            if (next != RICH_MNEMONIC && IsMnemonicUnderscoreShown())
                nWidth = std::max(nWidth, int32_t(meter.pFont->GetCharWidth(u'_')));
            meter.nWidth += nWidth;
            nTaken = 2;
        } else if (c == TEXT_TAB && !bEditable) {
            meter.nWidth += TEXT_TAB_SPACES * meter.Space();
        } else if (c == TEXT_FORM_FEED && !bEditable) {
            // Rounds up to the next stop: with stops every 32, width 40 becomes 64 and 64 stays.
            // The minimum of 1 prevents a division by zero when a space has no width.
            const int32_t nStop = std::max(TEXT_TAB_SPACES * meter.Space(), 1);
            meter.nWidth = (meter.nWidth + nStop - 1) / nStop * nStop;
        } else if (c == TEXT_LINE_FEED) {
            // The line feed that ends the line opens no sub-line, which would add a height too
            // many; one inside a paragraph block does.
            if (i + 1 < line.size())
                meter.NewLine();
        } else {
            meter.nWidth += meter.pFont->GetCharWidth(c);
        }
        if (pCaret && !bCaretFound && int32_t(i) == pCaret->nCaret) {
            pCaret->nAfter = meter.nWidth + meter.Space();
            bCaretFound = true;
        }
        i += nTaken;
    }
    meter.nWidth += bEditable ? meter.Space() : meter.Space() / 2;
    if (pCaret && !bCaretFound) {
        pCaret->nBefore = meter.nWidth;
        pCaret->nAfter = meter.nWidth + meter.Space();
    }
    if (pAscent)
        *pAscent = meter.nAscent;
    pFont = meter.pFont;
    return {std::max(meter.nWidest, meter.nWidth), meter.nHeight + meter.nLineHeight};
}

STextSize LayoutRichText(std::u16string_view text, uint32_t nFormat, CInterfaceFont* pFont, int32_t nMaxWidth,
                         std::vector<STextLine>& arrLines)
{
    STextSize size;
    // Taken from the first font and added once for the whole text; a negative offset needs as much
    // room as a positive one.
    const int32_t nShadowX = std::abs(pFont->GetShadowX()), nShadowY = std::abs(pFont->GetShadowY());
    std::vector<size_t> arrSpaces;
    for (size_t nStart = 0; nStart < text.size();) {
        bool bStop = false, bParagraph = false;
        arrSpaces.clear();
        size_t nEnd = FindLineEnd(text, nStart, nFormat, bStop, arrSpaces, bParagraph);
        // Lines before the stray tag are kept and the rest of the text is dropped.
        if (bStop)
            break;
        // In editable text the end of the text is the character that ends the last line: it counts in the
        // line's length, so the builder gives it a place (a space) where a caret after the last character
        // stands.
        bool bEndsText = (nFormat & TEXT_FORMAT_EDITABLE) && nEnd == text.size() &&
                         !(text[nEnd - 1] == TEXT_LINE_FEED && !(nFormat & TEXT_FORMAT_SINGLE_LINE));
        CInterfaceFont* pLineFont = pFont;
        STextSize line = MeasureRichTextLine(text.substr(nStart, nEnd - nStart), nFormat, pLineFont);
        // A line without a space stays wider than nMaxWidth; words are not split.
        if (line.nWidth > nMaxWidth && (nFormat & TEXT_FORMAT_WORD_WRAP) && !bParagraph && !arrSpaces.empty()) {
            // Back to the last space up to which the text still fits, or the first when none does.
            size_t nBreak = arrSpaces.front() + 1;
            // For "aa bb cc" the trials are "aa bb " and then "aa ": the space stays on the upper
            // line. Each trial needs its own copy of the font, because measuring overwrites it.
            for (auto it = arrSpaces.rbegin(); it != arrSpaces.rend(); ++it) {
                CInterfaceFont* pTrial = pFont;
                if (MeasureRichTextLine(text.substr(nStart, *it + 1 - nStart), nFormat, pTrial).nWidth <= nMaxWidth) {
                    nBreak = *it + 1;
                    break;
                }
            }
            bEndsText = bEndsText && nBreak == nEnd;
            nEnd = nBreak;
            // The first measure may have passed font tags behind the break; starting again from
            // the line's font keeps them from reaching the next line early.
            pLineFont = pFont;
            line = MeasureRichTextLine(text.substr(nStart, nEnd - nStart), nFormat, pLineFont);
        }
        // Lines are appended, so the caller starts with an empty list. An editable "ab" gets
        // length 3, one past the text; substr in MeasureText cuts that back.
        arrLines.push_back({line.nWidth, int32_t(nStart), int32_t(nEnd - nStart) + (bEndsText ? 1 : 0)});
        size.nHeight += line.nHeight;
        size.nWidth = std::max(size.nWidth, line.nWidth);
        pFont = pLineFont;
        nStart = nEnd;
    }
    return {size.nWidth + nShadowX, size.nHeight + nShadowY};
}

STextSize MeasureText(int32_t nMaxWidth, std::u16string_view text, uint32_t nFormat, CInterfaceFont* pFont,
                      SCaretMeasure* pCaret, int32_t* pCaretLine)
{
    // A template of the set may name no font: its text takes no room rather than crash the layout.
    if (!pFont)
        return STextSize{};
    // With wrapping left on, a width of 0 would break the text after every space.
    if (nMaxWidth <= 0)
        nFormat &= ~TEXT_FORMAT_WORD_WRAP;
    std::vector<STextLine> arrLines;
    const STextSize size = LayoutRichText(text, nFormat, pFont, nMaxWidth, arrLines);
    if (!(nFormat & TEXT_FORMAT_EDITABLE) || !pCaret || !pCaretLine || pCaret->nCaret < 0)
        return size;
    for (int32_t i = int32_t(arrLines.size()) - 1; i >= 0; --i) {
        const STextLine& line = arrLines[size_t(i)];
        if (pCaret->nCaret < line.nStart)
            continue;
        pCaret->nCaret -= line.nStart;
        *pCaretLine = i;
        // The first font suits every line here, since editable text interprets no font tags.
        CInterfaceFont* pLineFont = pFont;
        MeasureRichTextLine(text.substr(size_t(line.nStart), size_t(line.nLength)), nFormat, pLineFont, nullptr, pCaret);
        break;
    }
    return size;
}

uint32_t PackCaretState(int nCaret, int nSelectionStart, int nSelectionEnd)
{
    // Three 10-bit fields: caret 5 with selection 2 to 4 packs to 0x400805. Indexes must stay
    // below 1024, as higher bits are masked off.
    const uint32_t nCaretField = nCaret < 0 ? CARET_NONE : uint32_t(nCaret) & 0x3FF;
    // Equal ends still count as a selection; an end before the start means none.
    if (nSelectionEnd < nSelectionStart)
        return nCaretField | (SELECTION_NONE_START << 10) | (SELECTION_NONE_END << 20);
    return nCaretField | ((uint32_t(nSelectionStart) & 0x3FF) << 10) | ((uint32_t(nSelectionEnd) & 0x3FF) << 20);
}
