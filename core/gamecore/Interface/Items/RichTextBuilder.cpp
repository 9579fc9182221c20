/*
 * Turns a look's rich text into positioned glyph and image quads, and serves the caret, the
 * selection and hit testing from the result. BuildText either copies the layout of a donor look or
 * lays the text out and hands each line to ParseRichText, whose builder walks characters and tags.
 * Font, colour, typing clock, tab stops and an open paragraph live in one SRichTextRun that passes
 * from line to line, while pen and baseline belong to the line. Quads are stored once in the look,
 * and the line lists, paragraph words and packed line positions refer to them by index, so their
 * order must not change. BuildTextQuads and GetCharIndexAtPoint read those packed positions and
 * therefore need BuildText to have run first.
 */
#include "gamecore/Interface/Items/RichTextBuilder.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/Misc/TextCodec.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/PiecePanel.h"
#include "gamecore/Interface/Items/RichTextStyles.h"
#include "gamecore/Interface/Items/RichTextTag.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/InterfaceSound.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// A name of the text (a cue, an image's path) as 8-bit text.
std::string AnsiName(std::u16string_view strName)
{
    // Two bytes for each UTF-16 unit leave room for double-byte code pages. The string is then cut
    // to the length the conversion reports, and a negative result counts as zero and gives an
    // empty name.
    std::string strAnsi(strName.size() * 2 + 1, '\0');
    strAnsi.resize(size_t(std::max(0, WideToAnsi(strAnsi.data(), int(strAnsi.size()), strName.data(), int(strName.size())))));
    return strAnsi;
}

// The text colour of a template's look state (value list 0), or opaque white.
uint32_t LookTextColour(const CItemTemplate* pTemplate, uint16_t nState)
{
    const int32_t* pValues = pTemplate ? pTemplate->FindStateValues(nState, VALUES_TEXT_COLOUR) : nullptr;
    return pValues ? uint32_t(pValues[0]) : TEXT_COLOUR_WHITE;
}

uint16_t TemplateStateOf(const CInterfaceState& look)
{
    return uint16_t(look.m_nStateId);
}

bool IsWhite(char16_t c)
{
    return c == TEXT_SPACE || c == TEXT_TAB || c == TEXT_LINE_FEED || c == TEXT_FORM_FEED;
}

// One line being turned into quads.
class CLineBuilder {
public:
    // The look and the run are held by reference, so changes to them outlast the builder, while
    // the other state starts afresh with each line. m_bClipped is a copy of the item's state and
    // has to be updated together with it, as StartClippedLines does.
    CLineBuilder(CInterfaceItem& item, CInterfaceState& look, uint32_t nFormat, const SInterfaceRect& client,
                 SRichTextRun& run)
        : m_item(item), m_look(look), m_nFormat(nFormat), m_client(client), m_run(run),
          m_bClipped(item.IsTextClipped() != 0)
    {
    }

    // Comes in with y at the top of the line and leaves it at the top of the next, so the caller
    // can chain lines through the same variable.
    void Build(std::u16string_view line, int nLineStart, int x, int& y, uint32_t* pLinePosition)
    {
        // The measuring gets its own copy of the font pointer, so the run's font is still the one
        // at the line's start when Walk begins to draw.
        CInterfaceFont* pMeasureFont = m_run.pFont;
        int32_t nAscent = 0;
        const STextSize size = MeasureRichTextLine(line, m_nFormat, pMeasureFont, &nAscent);
        m_nBaseline = y + nAscent;
        m_nLineX = x;
        // AddQuad puts indexes into the last list, so a clipped line needs one before its first
        // glyph. A paragraph carried over from the line before goes on filling the list it already
        // has.
        if (m_bClipped && !m_run.paragraph.bOpen)
            m_look.m_arrLineQuads.Add(CSArray<int>());
        m_nFirstGlyph = m_look.m_arrTextQuads.GetSize();
        // The pen starts half a space in from the line's x: with x at 10 and a space 6 wide, at
        // 13. Stops defined on earlier lines are still in the run, so such a line opens directly
        // in column 0.
        m_nPen = x + m_run.pFont->GetCharWidth(TEXT_SPACE) / 2;
        if (!m_run.arrTabs.empty()) {
            m_nPen += m_run.arrTabs[0].x;
            StartColumn(0);
        }
        // Set before the walk because CloseParagraph replaces the measured width with the reach of
        // the wrapped glyphs.
        m_nLineWidth = size.nWidth;
        Walk(line, nLineStart);
        AlignColumn();
        m_run.nWidest = std::max(m_run.nWidest, m_nLineWidth);
        y += size.nHeight + m_nParagraphGrowth;
        if (pLinePosition)
            *pLinePosition = LinePosition(nLineStart);
    }

private:
    // The order of the branches matters. Inside a paragraph white space is taken first, so tabs
    // and line feeds there can wrap the line instead of reaching the tab and form feed branches
    // below.
    void Walk(std::u16string_view line, int nLineStart)
    {
        const bool bEditable = m_nFormat & TEXT_FORMAT_EDITABLE;
        const bool bMarkup = IsMarkupOn(m_nFormat);
        const bool bMnemonic = IsMnemonicOn(m_nFormat);
        for (size_t i = 0; i < line.size();) {
            const char16_t c = line[i];
            const int nChar = nLineStart + int(i);
            if (m_run.paragraph.bOpen && IsWhite(c)) {
                ParagraphWhite(m_run.pFont->GetCharWidth(c));
                ++i;
            } else if (bMarkup && c == RICH_TAG_OPEN) {
                SRichTag tag;
                // A tag that cannot be read takes no characters. The walk ends there, since going
                // on with the same index would loop for ever.
                const size_t nTaken = ReadRichTag(line, i, tag);
                if (nTaken == 0)
                    return;
                ApplyTag(tag, nChar);
                i += nTaken;
                // A paragraph's new line starts at its mark, not at the white space after the break.
                if (tag.eKind == ERichTag::Break && m_run.paragraph.bOpen)
                    while (i < line.size() && IsWhite(line[i]))
                        ++i;
            } else if (bMnemonic && c == RICH_MNEMONIC && i + 1 < line.size()) {
                // The underscore is drawn without moving the pen, so the character after it lands
                // on the same spot. A doubled mark draws the mark itself once, and a mark that
                // ends the line has no partner and is drawn as plain text. Two characters are
                // consumed, hence nChar + 1 for the drawn one.
                const char16_t next = line[i + 1];
                if (next != RICH_MNEMONIC && IsMnemonicUnderscoreShown())
                    AddGlyph(u'_', nChar, false);
                DrawChar(next, nChar + 1);
                i += 2;
            } else if (c == TEXT_TAB && !bEditable) {
                m_nPen += TEXT_TAB_SPACES * m_run.pFont->GetCharWidth(TEXT_SPACE);
                m_run.bAfterWhite = true;
                ++i;
            } else if (c == TEXT_FORM_FEED && !bEditable) {
                const int nStop = std::max(TEXT_TAB_SPACES * m_run.pFont->GetCharWidth(TEXT_SPACE), 1);
                // Goes to the next multiple of the stop width, counted from coordinate 0 and not
                // from the line's start. With stops of 24 a pen at 30 goes to 48, and a pen
                // already at 24 goes to 48 too. The lower bound of 1 above keeps the division
                // valid for a space of no width.
                m_nPen = (m_nPen / nStop + 1) * nStop;
                m_run.bAfterWhite = true;
                ++i;
            } else if (c == TEXT_LINE_FEED) {
                m_run.bAfterWhite = true;
                ++i;
            } else {
                DrawChar(c, nChar);
                ++i;
            }
        }
    }

    // Room is made before the glyph is built because wrapping changes the pen. The pen advances
    // even when AddGlyph drops the glyph, so the characters after a clipped one keep their places.
    void DrawChar(char16_t c, int nChar)
    {
        const int nWidth = m_run.pFont->GetCharWidth(c);
        if (m_run.paragraph.bOpen)
            ParagraphMakeRoom(nWidth);
        AddGlyph(c, nChar, true);
        m_nPen += nWidth;
    }

    // The start time of the next glyph or image of typed text (0: shown at once).
    uint32_t TypingStart(char16_t c)
    {
        const bool bWhite = IsWhite(c);
        // The white space flag is updated even with typing off, so a typing tag in mid text knows
        // whether a word is starting. In mode 'c' each visible character adds the delay; in the
        // other modes just the first of a word does. With the clock at 1000, a delay of 50 and "ab
        // cd" after white space, 'c' gives 1050, 1100, 1150 and 1200, while word typing gives 1050
        // for "ab" and 1100 for "cd".
        const bool bWordStart = m_run.bAfterWhite && !bWhite;
        m_run.bAfterWhite = bWhite;
        if (m_run.chTyping == 0 || bWhite)
            return 0;
        if (m_run.chTyping == u'c' || bWordStart)
            m_run.nTypingTime += uint32_t(m_run.nTypingDelay);
        return m_run.nTypingTime;
    }

    // A typed glyph or image appears at its start time and holds the typing cue.
    void SetTypedStart(CPanelQuad& quad, uint32_t nStart)
    {
        quad.m_nStartTime = nStart;
        // The reference is added first so that the quad holds one of its own and the run keeps its
        // cue for the glyphs that follow. A start time of 0 means the quad is not typed and gets
        // no cue.
        if (nStart != 0 && m_run.pTypingCue) {
            m_run.pTypingCue->AddRef();
            quad.Attach(m_run.pTypingCue.Get());
        }
    }

    void AddGlyph(char16_t c, int nChar, bool bTyped)
    {
        // Taken before the overflow test, so a character that does not fit its column still uses
        // up its typing time and still updates the word state.
        const uint32_t nStart = bTyped ? TypingStart(c) : 0;
        if (ColumnOverflows(m_run.pFont->GetCharWidth(c)))
            return;
        // On time in the upper 16 bits, length in the lower 16: 3 and 10 pack to 0x0003000A.
        // CreateGlyphQuads takes the two apart again.
        const uint32_t nBlinkWord = uint32_t(m_run.nBlinkOn) << 16 | uint32_t(m_run.nBlinkLength & 0xFFFF);
        CPanelQuad* pQuad = CreateGlyphQuads(*m_run.pFont, c, m_nPen, m_nBaseline - m_run.pFont->GetAscent(),
                                             m_client, m_run.nColour, m_run.nBlinkHalf, nBlinkWord, m_bClipped);
        // A glyph cut away completely gives no quad, so it is not counted as the line's first or
        // last character either.
        if (!pQuad)
            return;
        SetTypedStart(*pQuad, nStart);
        AddQuad(pQuad);
        if (bTyped) {
            // Marks and underscores are passed with bTyped false and do not count as text. The
            // first character that got a quad opens the range that LinePosition packs, and the
            // uncut flag tells BuildCaret whether the caret may stand at that character's left
            // edge.
            if (m_nFirstChar < 0) {
                m_nFirstChar = nChar;
                m_bFirstUncut = m_bClipped || m_nPen + std::min(0, m_run.pFont->GetShadowX()) >= m_client.left;
            }
            m_nLastChar = nChar;
        }
    }

    // The look takes the quad first, which fixes the index that the paragraph and the line list
    // record. Words are stored as index lists so that wrapping and justifying can move them whole.
    void AddQuad(CPanelQuad* pQuad)
    {
        const int nIndex = m_look.m_arrTextQuads.Add(pQuad);
        if (SRichParagraph& p = m_run.paragraph; p.bOpen) {
            // A word begins after white space or on a line without words. An open paragraph has at
            // least one line, from OpenParagraph or NewParagraphLine, which is what makes back()
            // valid here.
            if (p.bAfterWhite || p.arrLines.back().empty())
                p.arrLines.back().emplace_back();
            p.arrLines.back().back().push_back(nIndex);
            p.bAfterWhite = false;
        }
        if (m_bClipped)
            m_look.m_arrLineQuads[m_look.m_arrLineQuads.GetSize() - 1].Add(nIndex);
        // Glyphs of an 'l' column already stand where they belong, so just the other alignments
        // collect quads for AlignColumn.
        if (m_nColumn >= 0 && m_run.arrTabs[size_t(m_nColumn)].chAlign != u'l')
            m_arrColumnQuads.push_back(pQuad);
    }

    void ApplyTag(const SRichTag& tag, int nChar)
    {
        switch (tag.eKind) {
        case ERichTag::Less:
            DrawChar(RICH_TAG_OPEN, nChar);
            break;
        case ERichTag::Char:
            DrawChar(char16_t(tag.n[0]), nChar);
            break;
        case ERichTag::ColourReset:
            m_run.nColour = ResetColour();
            break;
        case ERichTag::Typing:
            // Without a name the tag changes mode and delay but keeps the cue set earlier.
            if (!tag.strName.empty())
                m_run.pTypingCue.Attach(MakeInterfaceCue(AnsiName(tag.strName).c_str(), 1));
            m_run.chTyping = tag.chLetter;
            m_run.nTypingDelay = tag.n[0];
            break;
        // The letters name the bytes the other way round (<r> the lowest, <b> bits 16-23), as the data
        // that uses them was written.
        case ERichTag::Blue:
            // Replaces one byte and keeps the rest: white with a value of 0x80 becomes 0xFF80FFFF.
            // The green and red cases do the same for their bytes.
            m_run.nColour = (m_run.nColour & 0xFF00FFFF) | uint32_t(tag.n[0]) << 16;
            break;
        case ERichTag::Green:
            m_run.nColour = (m_run.nColour & 0xFFFF00FF) | uint32_t(tag.n[0]) << 8;
            break;
        case ERichTag::Red:
            m_run.nColour = (m_run.nColour & 0xFFFFFF00) | uint32_t(tag.n[0]);
            break;
        case ERichTag::FontDefault:
            m_run.pFont = m_run.pDefaultFont;
            m_run.nColour = m_run.nDefaultColour;
            break;
        case ERichTag::Font:
            if (IRichTextStyles* pStyles = GetRichTextStyles()) {
                // Font and colour change together. A style number without a font leaves both as
                // they were.
                if (CInterfaceFont* pFont = pStyles->GetStyleFont(tag.n[0])) {
                    m_run.pFont = pFont;
                    m_run.nColour = pStyles->GetStyleColour(tag.n[0]);
                }
            }
            break;
        case ERichTag::BlinkOff:
            m_run.nBlinkHalf = m_run.nBlinkOn = m_run.nBlinkLength = 0;
            break;
        case ERichTag::Blink:
            m_run.nBlinkHalf = tag.n[0];
            m_run.nBlinkOn = tag.n[1];
            m_run.nBlinkLength = tag.n[2];
            break;
        case ERichTag::Colour:
            m_run.nColour = uint32_t(tag.n[0]);
            break;
        case ERichTag::Image:
            AddImage(tag);
            break;
        case ERichTag::ParagraphOpen:
            if (!m_run.paragraph.bOpen)
                OpenParagraph(tag);
            break;
        case ERichTag::ParagraphClose:
            CloseParagraph();
            break;
        case ERichTag::Break:
            // The mark is a glyph of no width (a shadow's width with a shadowed font): it gives the new
            // line something to hold, so a second break ends it and leaves a blank line.
            if (m_run.paragraph.bOpen) {
                ParagraphBreak();
                AddGlyph(char16_t(FONT_CHAR_LINE_MARK), nChar, false);
                m_nPen += m_run.pFont->GetCharWidth(FONT_CHAR_LINE_MARK);
            }
            break;
        case ERichTag::EndLine:
            if (m_run.paragraph.bOpen) {
                // The break before puts the glyph on a line of its own and the break after sends
                // the following text to the next one. The second break does end the line, because
                // the glyph just drawn gave it a word.
                ParagraphBreak();
                DrawChar(char16_t(FONT_CHAR_END_LINE), nChar);
                ParagraphBreak();
            }
            break;
        case ERichTag::Home:
            // Moves the pen back without starting a line, so what follows is placed on the current
            // line from the first line's start.
            if (m_run.paragraph.bOpen)
                m_nPen = m_run.paragraph.nFirstStart;
            break;
        case ERichTag::TabNext:
            if (m_run.paragraph.bOpen)
                break;
            // At the last column the tag does nothing; it neither wraps round nor adds a stop. The
            // column tags are ignored inside a paragraph, which places its text by its own limits.
            if (m_nColumn >= 0 && m_nColumn + 1 < int(m_run.arrTabs.size()))
                MoveToColumn(m_nColumn + 1);
            break;
        case ERichTag::TabPrevious:
            if (m_nColumn > 0 && !m_run.paragraph.bOpen)
                MoveToColumn(m_nColumn - 1);
            break;
        case ERichTag::TabColumn:
            // Tags number columns from 1, the array from 0, so values from 1 up to the number of
            // stops are accepted and others are ignored.
            if (!m_run.paragraph.bOpen && tag.n[0] >= 1 && tag.n[0] <= int(m_run.arrTabs.size()))
                MoveToColumn(tag.n[0] - 1);
            break;
        case ERichTag::TabDefine:
            if (!m_run.paragraph.bOpen)
                DefineTab(tag);
            break;
        default:
            break;
        }
    }

    uint32_t ResetColour() const
    {
        // The default font goes back to the look's own colour, which is not a style's. For another
        // font the style table is asked, and white stands in when there is no table.
        if (m_run.pFont == m_run.pDefaultFont)
            return m_run.nDefaultColour;
        IRichTextStyles* pStyles = GetRichTextStyles();
        return pStyles ? pStyles->GetFontTextColour(m_run.pFont) : TEXT_COLOUR_WHITE;
    }

    // The letter picks what meets the baseline: 'b' the image's bottom edge, 'j' a point further
    // down the image so that part of it hangs below, while 't' aligns its top with the top of the
    // text. Another letter draws nothing and leaves pen and typing clock untouched.
    void AddImage(const SRichTag& tag)
    {
        int32_t nSize = 0, nWidth = 0;
        GetRichImageSize(tag, nSize, nWidth);
        int nTop = 0;
        if (tag.chLetter == u'b')
            nTop = m_nBaseline - nSize;
        else if (tag.chLetter == u'j')
            nTop = m_nBaseline - RoundInterfaceScaled(nSize, 2.0f / 3.0f);
        else if (tag.chLetter == u't')
            nTop = m_nBaseline - m_run.pFont->GetAscent();
        else
            return;
        // Any visible character would do as the argument: it makes the image count as one typed
        // character. The time is used up even if the texture then fails to load.
        const uint32_t nStart = TypingStart(u'x');
        c_D3DTEXTURE* pTexture = LoadInterfaceTexture(AnsiName(tag.strName).c_str());
        if (!pTexture)
            return;
        m_look.m_arrTextTextures.Add(pTexture);
        KeepInterfaceTextImage(pTexture);
        if (m_run.paragraph.bOpen)
            ParagraphMakeRoom(nWidth);
        SInterfaceRect dest{m_nPen, nTop, m_nPen + nWidth, nTop + nSize};
        // Without a rectangle in the tag the source is the square at the texture's top left, as
        // wide as the texture is high.
        SInterfaceRect source = tag.bRect ? SInterfaceRect{tag.n[1], tag.n[2], tag.n[3], tag.n[4]}
                                          : SInterfaceRect{0, 0, pTexture->m_nHeight, pTexture->m_nHeight};
        // The pen moves on before the clipping test, so text after an image that is cut away
        // stands where it would have stood beside it. Clipped items skip the cut and keep the full
        // quad.
        m_nPen += nWidth;
        if (!m_bClipped && !ClipToClient(dest, source))
            return;
        CPanelQuad* pQuad = new CPanelQuad(dest);
        if (!pQuad)
            return;
        // Images are drawn in white with no blink values, so the run's colour and blink tags do
        // not affect them.
        pQuad->Setup(0, 1, pTexture, RectToTexCoords(1, source, pTexture, dest.Width(), dest.Height(), nullptr),
                     TEXT_COLOUR_WHITE, 0, 0, 0);
        SetTypedStart(*pQuad, nStart);
        pQuad->SetVisibleBottom(m_client.bottom, 0);
        AddQuad(pQuad);
    }

    // Cuts the rectangle to the client area and its source by the same pixels; false when nothing stays.
    bool ClipToClient(SInterfaceRect& dest, SInterfaceRect& source) const
    {
        // The source has to be trimmed while dest still holds its uncut edges, since the cut is
        // the difference between the two. With the client starting at 10 and dest at 4, the source
        // loses 6 pixels on the left and dest then starts at 10.
        source.left += std::max(0, m_client.left - dest.left);
        source.top += std::max(0, m_client.top - dest.top);
        source.right -= std::max(0, dest.right - m_client.right);
        source.bottom -= std::max(0, dest.bottom - m_client.bottom);
        dest = {std::max(dest.left, m_client.left), std::max(dest.top, m_client.top),
                std::min(dest.right, m_client.right), std::min(dest.bottom, m_client.bottom)};
        return dest.Width() > 0 && dest.Height() > 0;
    }

    // ---- paragraphs ----
    // A paragraph wraps into lines below the text line it stands in, so its item draws its text clipped,
    // line by line: the glyphs built so far keep one list of their own and the paragraph starts the next.
    void StartClippedLines()
    {
        // The item is marked even when this builder already works clipped; the lists below are
        // built just on the first switch, since Build has supplied them otherwise.
        m_item.m_bTextClipped = 1;
        m_item.m_nTextOffset = 0;
        if (m_bClipped)
            return;
        m_bClipped = true;
        // Takes in the quads of all earlier lines as well as those of this one, because no lists
        // were kept while the text was unclipped.
        CSArray<int> arrBefore;
        for (int i = 0; i < m_look.m_arrTextQuads.GetSize(); ++i)
            arrBefore.Add(i);
        if (!arrBefore.IsEmpty())
            m_look.m_arrLineQuads.Add(arrBefore);
        m_look.m_arrLineQuads.Add(CSArray<int>());
    }

    void OpenParagraph(const SRichTag& tag)
    {
        StartClippedLines();
        SRichParagraph& p = m_run.paragraph;
        p = SRichParagraph();
        p.bOpen = true;
        p.chKind = tag.chLetter;
        const int nIndent = tag.n[0], nMargin = tag.n[1];
        // The left limit follows the line's x, the right one the client area. With x at 10, a
        // client right of 300, an indent of 20 and a margin of 5, the limits are 15 and 295 and
        // the first line starts at 35. Kind 'e' with the same numbers gives a right limit of 280
        // and a first start of 30, and is then aligned like 'a'.
        p.nLeft = m_nLineX + nMargin;
        p.nRight = m_client.right - nMargin;
        p.nFirstStart = m_nLineX + nMargin + nIndent;
        // A hanging first line: the indent is the right margin too, and the first line starts at it.
        if (p.chKind == u'e') {
            p.nRight = m_client.right - nIndent;
            p.nFirstStart = m_nLineX + nIndent;
            p.chKind = u'a';
        }
        // A percentage of the default font's height, whatever font is current: 50 with a height of
        // 20 adds 10 pixels between lines.
        p.nExtraSpacing = m_run.pDefaultFont->GetHeight() * tag.n[2] / 100;
        // arrLines and arrBroken must grow and shrink together, as AlignParagraphLines reads both
        // with one index.
        p.arrLines.emplace_back();
        p.arrBroken.push_back(false);
        m_nPen = p.nFirstStart;
    }

    void CloseParagraph()
    {
        if (!m_run.paragraph.bOpen)
            return;
        const SClosedParagraph closed = CloseRichParagraph(m_look.m_arrTextQuads, m_run.paragraph);
        // Text after the closing tag starts again at the line's x, lowered by the growth so that
        // it does not run into the wrapped lines. The same growth is kept for Build, which adds it
        // to y.
        m_nPen = m_nLineX;
        m_nBaseline += closed.nGrowth;
        m_nParagraphGrowth += closed.nGrowth;
        // One of the paragraph's lines is the text line itself, which BuildText counts already, so
        // the extra lines are one fewer.
        if (closed.nLines > 0) {
            // The paragraph wrapped at its right limit: the line is as wide as its glyphs reach.
            m_run.nWrappedLines += closed.nLines - 1;
            m_nLineWidth = closed.nRight - m_nLineX + m_run.pFont->GetCharWidth(TEXT_SPACE) / 2;
        }
    }

    // The flag describes the line being ended, not the new one: true after a break, false after a
    // wrap. AlignParagraphLines justifies just the wrapped ones.
    void NewParagraphLine(bool bBroken)
    {
        SRichParagraph& p = m_run.paragraph;
        p.arrBroken.back() = bBroken;
        p.arrLines.emplace_back();
        p.arrBroken.push_back(false);
        if (m_bClipped)
            m_look.m_arrLineQuads.Add(CSArray<int>());
    }

    // Glyphs that wrapped to the paragraph's new line leave the previous line's quad list for the new one.
    void MoveToLastLineList(const std::vector<int>& arrGlyphs)
    {
        // Must run after NewParagraphLine, when the last list belongs to the new line and the one
        // before it to the line the word is leaving. The order of the indexes that stay is kept.
        const int nLists = m_look.m_arrLineQuads.GetSize();
        if (!m_bClipped || nLists < 2)
            return;
        CSArray<int>& arrFrom = m_look.m_arrLineQuads[nLists - 2];
        CSArray<int> arrKept;
        for (const int nQuad : arrFrom)
            if (std::find(arrGlyphs.begin(), arrGlyphs.end(), nQuad) == arrGlyphs.end())
                arrKept.Add(nQuad);
            else
                m_look.m_arrLineQuads[nLists - 1].Add(nQuad);
        arrFrom = arrKept;
    }

    // <br>: the pen to the left margin on a new line; a line without words is not ended.
    void ParagraphBreak()
    {
        SRichParagraph& p = m_run.paragraph;
        if (!p.bOpen)
            return;
        // The pen goes back even if the line has no words yet, and the white space flag makes the
        // next glyph open a new word.
        m_nPen = p.nLeft;
        p.bAfterWhite = true;
        if (!p.arrLines.back().empty())
            NewParagraphLine(true);
    }

    void ParagraphWhite(int nWidth)
    {
        SRichParagraph& p = m_run.paragraph;
        p.bAfterWhite = true;
        m_run.bAfterWhite = true;
        m_nPen += nWidth;
        // White space may fill the line exactly up to the right limit. With a limit of 295, a pen
        // at 290 and a width of 6 it reaches 296 and wraps. On a line without words the pen goes
        // back but no further line is added.
        if (m_nPen <= p.nRight)
            return;
        if (!p.arrLines.back().empty())
            NewParagraphLine(false);
        // The white space that wrapped keeps its width at the start of the new line.
        m_nPen = p.nLeft + nWidth;
    }

    // Before a glyph that would pass the right limit: the word it belongs to moves whole to a new line,
    // or, when it is the line's only word (longer than the line) or the glyph starts a word, the glyph
    // starts the new line.
    void ParagraphMakeRoom(int nWidth)
    {
        SRichParagraph& p = m_run.paragraph;
        auto& arrLine = p.arrLines.back();
        // A line without words takes the glyph whatever its width. Without that test a glyph wider
        // than the paragraph would wrap again and again and never be placed.
        if (m_nPen + nWidth <= p.nRight || arrLine.empty())
            return;
        if (p.bAfterWhite || arrLine.size() < 2) {
            NewParagraphLine(false);
            m_nPen = p.nLeft;
            p.bAfterWhite = true;
            return;
        }
        // The word is taken out before NewParagraphLine, because adding a line can reallocate
        // arrLines and leave arrLine dangling. Do not use arrLine after that call.
        std::vector<int> arrWord = std::move(arrLine.back());
        arrLine.pop_back();
        NewParagraphLine(false);
        // Measured from the word's first quad, so the word begins at the left limit and the pen
        // keeps its distance to it. A word starting at 250 with a limit of 15 moves by -235, and a
        // pen at 290 goes to 55. The move is sideways only; CloseRichParagraph lowers the lines
        // later.
        const int dx = p.nLeft - m_look.m_arrTextQuads[arrWord.front()]->m_rect.left;
        for (const int nQuad : arrWord)
            m_look.m_arrTextQuads[nQuad]->Move(dx, 0);
        MoveToLastLineList(arrWord);
        p.arrLines.back().push_back(std::move(arrWord));
        m_nPen += dx;
    }

    // ---- tab columns ----
    void StartColumn(int nColumn)
    {
        m_nColumn = nColumn;
        m_bOverflow = false;
        m_arrColumnQuads.clear();
    }

    void MoveToColumn(int nColumn)
    {
        // The old column is aligned first, since AlignColumn needs its number and its collected
        // quads, and StartColumn resets both.
        AlignColumn();
        StartColumn(nColumn);
        m_nPen = m_nLineX + m_run.arrTabs[size_t(nColumn)].x;
    }

    void DefineTab(const SRichTag& tag)
    {
        const int nClientWidth = m_client.Width();
        // A percentage is reduced modulo 100 and applied to the client width: 25 of 400 gives 100.
        const int nOffset = tag.bPercent ? nClientWidth * (tag.n[1] % 100) / 100 : tag.n[1];
        const int nStops = int(m_run.arrTabs.size());
        if (tag.n[0] < 1 || tag.n[0] > nStops + 1 || nOffset < 0 || nOffset > nClientWidth)
            return;
        // An existing stop gets a new offset but keeps its alignment. A new one must carry the
        // next free number, so the stops have no gaps, and defining the very first also enters
        // column 0.
        if (tag.n[0] <= nStops) {
            m_run.arrTabs[size_t(tag.n[0] - 1)].x = nOffset;
            return;
        }
        m_run.arrTabs.push_back({nOffset, tag.chLetter});
        if (nStops == 0)
            MoveToColumn(0);
    }

    // The right edge a column's glyphs must keep within: the next stop, or the client width for the last.
    int ColumnEnd() const
    {
        // Stops are relative to the line's x. With x at 10 and stops at 0 and 100, column 0 ends
        // at 110.
        const size_t nNext = size_t(m_nColumn) + 1;
        return m_nLineX + (nNext < m_run.arrTabs.size() ? m_run.arrTabs[nNext].x : m_client.Width());
    }

    bool ColumnOverflows(int nWidth)
    {
        if (m_nColumn < 0)
            return false;
        // Once one glyph does not fit, the flag stays set until StartColumn clears it, so the rest
        // of the column is dropped too. Otherwise a narrow character could still slip in after a
        // wide one was left out.
        if (!m_bOverflow)
            m_bOverflow = m_nPen < m_nLineX + m_run.arrTabs[size_t(m_nColumn)].x || m_nPen + nWidth > ColumnEnd();
        return m_bOverflow;
    }

    // Right- and centre-aligned columns move their glyphs so the last ends at the column's end (or half
    // way there).
    void AlignColumn()
    {
        if (m_nColumn < 0 || m_arrColumnQuads.empty())
            return;
        // With the end at 110 and the last glyph reaching 80 the gap is 30: 'r' moves the column
        // by 30, other alignments by 15. The list is emptied afterwards, so a second call does not
        // move the quads again.
        const int nGap = ColumnEnd() - m_arrColumnQuads.back()->m_rect.right;
        const int dx = m_run.arrTabs[size_t(m_nColumn)].chAlign == u'r' ? nGap : nGap / 2;
        for (CPanelQuad* pQuad : m_arrColumnQuads)
            pQuad->Move(dx, 0);
        m_arrColumnQuads.clear();
    }

    uint32_t LinePosition(int nLineStart) const
    {
        // A line that drew no character carries the empty flag and, in the second field, its start
        // in the text. Readers must test the flag before they use the fields as a character range.
        if (m_nFirstChar < 0)
            return LINE_POSITION_EMPTY | (uint32_t(nLineStart) & LINE_POSITION_FIELD) << 10;
        return PackLinePosition(m_nFirstChar, m_nLastChar, m_nFirstGlyph) | (m_bFirstUncut ? LINE_POSITION_UNCUT : 0);
    }

    CInterfaceItem& m_item;
    CInterfaceState& m_look;
    uint32_t m_nFormat;
    SInterfaceRect m_client;
    SRichTextRun& m_run;
    bool m_bClipped;
    int m_nBaseline = 0;
    int m_nLineX = 0;
    int m_nPen = 0;
    // Index in m_arrTextQuads of the line's first quad; GlyphOfChar counts on from it.
    int m_nFirstGlyph = 0;
    int m_nFirstChar = -1;
    int m_nLastChar = -1;
    bool m_bFirstUncut = false;
    int m_nColumn = -1;
    bool m_bOverflow = false;
    // Borrowed pointers to quads that the look's m_arrTextQuads holds as well; nothing is deleted
    // through them.
    std::vector<CPanelQuad*> m_arrColumnQuads;
    // Summed over the paragraphs closed on this line, as one line can hold several.
    int m_nParagraphGrowth = 0;
    int m_nLineWidth = 0;
};

// The horizontal extent of some glyphs of a paragraph (left, right) and their vertical one (top, bottom).
SInterfaceRect GlyphExtent(const CPanelQuadArray& arrQuads, const std::vector<int>& arrGlyphs)
{
    // Starts inside out, so the first glyph sets all four edges. An empty list would return these
    // values unchanged; paragraph lines avoid that because CloseRichParagraph removes those
    // without words.
    SInterfaceRect extent{1 << 30, 1 << 30, -(1 << 30), -(1 << 30)};
    for (const int nQuad : arrGlyphs) {
        const SInterfaceRect& rect = arrQuads[nQuad]->m_rect;
        extent = {std::min(extent.left, rect.left), std::min(extent.top, rect.top), std::max(extent.right, rect.right),
                  std::max(extent.bottom, rect.bottom)};
    }
    return extent;
}

std::vector<int> LineGlyphs(const std::vector<std::vector<int>>& arrWords)
{
    std::vector<int> arrGlyphs;
    for (const std::vector<int>& arrWord : arrWords)
        arrGlyphs.insert(arrGlyphs.end(), arrWord.begin(), arrWord.end());
    return arrGlyphs;
}

void MoveGlyphs(CPanelQuadArray& arrQuads, const std::vector<int>& arrGlyphs, int dx, int dy)
{
    for (const int nQuad : arrGlyphs)
        arrQuads[nQuad]->Move(dx, dy);
}

// Spreads a justified line's words from its start to the right limit; false when the gap between words
// would be below a pixel (the line is then aligned left).
bool JustifyLine(CPanelQuadArray& arrQuads, const std::vector<std::vector<int>>& arrWords, int nStart, int nRight)
{
    // Needs at least two words, which the caller checks, because the gap is divided by their
    // number less one. From 15 to 295 with words of 100, 80 and 60 the gap is (280 - 240) / 2 =
    // 20, and the words start at 15, 135 and 235, so the last ends at 295. The position stays a
    // float so that rounding errors do not add up.
    int nWordsWidth = 0;
    for (const std::vector<int>& arrWord : arrWords)
        nWordsWidth += GlyphExtent(arrQuads, arrWord).Width();
    const float fGap = float(nRight - nStart - nWordsWidth) / float(arrWords.size() - 1);
    if (fGap < 1.0f)
        return false;
    float x = float(nStart);
    for (const std::vector<int>& arrWord : arrWords) {
        const SInterfaceRect extent = GlyphExtent(arrQuads, arrWord);
        MoveGlyphs(arrQuads, arrWord, int(x) - extent.left, 0);
        x += float(extent.Width()) + fGap;
    }
    return true;
}

void AlignParagraphLines(CPanelQuadArray& arrQuads, const SRichParagraph& p)
{
    for (size_t i = 0; i < p.arrLines.size(); ++i) {
        const std::vector<int> arrGlyphs = LineGlyphs(p.arrLines[i]);
        const SInterfaceRect extent = GlyphExtent(arrQuads, arrGlyphs);
        const int nStart = i == 0 ? p.nFirstStart : p.nLeft;
        if (p.chKind == u'r') {
            MoveGlyphs(arrQuads, arrGlyphs, p.nRight - extent.right, 0);
        } else if (p.chKind == u'c') {
            // Centres between the paragraph's limits, without regard to the first line's indent.
            // With limits 15 and 295, glyphs from 15 to 215 move by 40 and leave 40 pixels free on
            // either side.
            MoveGlyphs(arrQuads, arrGlyphs, (p.nRight + p.nLeft - extent.right - extent.left) / 2, 0);
        } else {
            // The last line and lines ended by a break stay unstretched. JustifyLine comes last in
            // the condition because it moves the words itself; when it returns false it has moved
            // nothing.
            const bool bJustified = p.chKind == u'a' && !p.arrBroken[i] && i + 1 < p.arrLines.size() &&
                                    p.arrLines[i].size() >= 2 && JustifyLine(arrQuads, p.arrLines[i], nStart, p.nRight);
            // Also takes away the width of white space that wrapped to the start of a line, since
            // the first visible glyph is moved to the start.
            if (!bJustified)
                MoveGlyphs(arrQuads, arrGlyphs, nStart - extent.left, 0);
        }
    }
}

// Stacks each line below the one before with the extra spacing; how far the last line moved (the extra
// spacing alone for one line).
int PlaceParagraphLines(CPanelQuadArray& arrQuads, const SRichParagraph& p)
{
    int nMoved = p.nExtraSpacing;
    for (size_t i = 1; i < p.arrLines.size(); ++i) {
        const int nPreviousBottom = GlyphExtent(arrQuads, LineGlyphs(p.arrLines[i - 1])).bottom;
        const std::vector<int> arrGlyphs = LineGlyphs(p.arrLines[i]);
        nMoved = nPreviousBottom + p.nExtraSpacing - GlyphExtent(arrQuads, arrGlyphs).top;
        MoveGlyphs(arrQuads, arrGlyphs, 0, nMoved);
    }
    return nMoved;
}

// The left and top margins of a look state (widths of piece 3, heights of piece 1).
void StateMargins(const CItemTemplate* pTemplate, uint16_t nState, int& nLeft, int& nTop)
{
    nLeft = pTemplate ? pTemplate->GetStateRect(nState, PIECE_LEFT).Width() : 0;
    nTop = pTemplate ? pTemplate->GetStateRect(nState, PIECE_TOP).Height() : 0;
}

// Copies the donor's layout into the look, in the look's text colour and moved by the margin difference.
void CopyDonorText(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState& donor)
{
    const CItemTemplate* pTemplate = item.GetTemplate();
    int nLeft = 0, nTop = 0, nDonorLeft = 0, nDonorTop = 0;
    StateMargins(pTemplate, TemplateStateOf(look), nLeft, nTop);
    StateMargins(pTemplate, TemplateStateOf(donor), nDonorLeft, nDonorTop);
    const uint32_t nColour = LookTextColour(pTemplate, TemplateStateOf(look));
    for (const CPanelQuad* pSource : donor.m_arrTextQuads) {
        // A missing quad still takes its place as a null entry. The line lists and line positions
        // copied below are indexes into this array and would point to the wrong glyphs if an entry
        // were skipped.
        CPanelQuad* pQuad = pSource ? new CPanelQuad(nColour, *pSource) : nullptr;
        if (pQuad) {
            // Start times are clock times, so keeping them lets typed text carry on across a
            // change of look instead of starting over.
            pQuad->m_nStartTime = pSource->m_nStartTime;
            pQuad->m_nVisibleTop = pSource->m_nVisibleTop;
            pQuad->m_nVisibleBottom = pSource->m_nVisibleBottom;
            pQuad->Move(nLeft - nDonorLeft, nTop - nDonorTop);
        }
        look.m_arrTextQuads.Add(pQuad);
    }
    for (const c_D3DTEXTURE* pTexture : donor.m_arrTextTextures)
        if (c_D3DTEXTURE* pCopy = pTexture ? LoadInterfaceTexture(pTexture->m_strName.GetText()) : nullptr)
            look.m_arrTextTextures.Add(pCopy);
    look.m_arrLineQuads = donor.m_arrLineQuads;
    look.m_nBlockWidth = donor.m_nBlockWidth;
    look.m_nBlockHeight = donor.m_nBlockHeight;
    look.m_nBlockLines = donor.m_nBlockLines;
    // The stored top moves by the same margin difference as the glyphs, so caret and hit testing
    // match the copied text. A top margin of 8 against the donor's 5 lowers it by 3.
    if (look.m_nTextFormat & TEXT_FORMAT_EDITABLE) {
        look.m_nTextTop = donor.m_nTextTop + nTop - nDonorTop;
        look.m_arrLinePositions = donor.m_arrLinePositions;
    }
}

// The top of the text block in the client rectangle by the format's vertical placement.
int BlockTop(const CInterfaceState& look, const SInterfaceRect& client, const CInterfaceFont& font, int nLines,
             int nBlockHeight)
{
    const int nShadowY = font.GetShadowY();
    // A scroll offset overrides the vertical placement, and 0 means that the format decides. Top
    // is tested before bottom, and with neither flag set the block is centred.
    if (look.m_nTextScrollY != 0)
        return client.top - look.m_nTextScrollY;
    if (look.m_nTextFormat & TEXT_FORMAT_TOP)
        return client.top + (nShadowY < 0 ? -nShadowY : 0);
    if (look.m_nTextFormat & TEXT_FORMAT_BOTTOM)
        return client.bottom - font.GetHeight() * nLines - (nShadowY > 0 ? nShadowY : 0);
    // The shadow's height is left out of the space to share: a client from 0 to 100, a shadow of 2
    // and a block of 40 give a top of 29.
    return client.top + (client.bottom - std::abs(nShadowY) - client.top - nBlockHeight) / 2;
}

int LineX(const CInterfaceState& look, const SInterfaceRect& client, int nWidth)
{
    // The same order as for the top: scroll offset, then left, then right, otherwise centred. A
    // line of 80 in a client from 10 to 210 starts at 70.
    if (look.m_nTextScrollX != 0)
        return client.left - look.m_nTextScrollX;
    if (look.m_nTextFormat & TEXT_FORMAT_LEFT)
        return client.left;
    if (look.m_nTextFormat & TEXT_FORMAT_RIGHT)
        return client.right - nWidth;
    return client.left + (client.right - nWidth - client.left) / 2;
}

// The glyph quad of an editable line's character, or null when the character is not drawn on the line.
CPanelQuad* GlyphOfChar(const CInterfaceState& look, uint32_t nPosition, int nChar)
{
    // The fields start at bits 0, 10 and 20: first character, last character, index of the first
    // quad. With 20, 29 and 18, character 22 has quad 18 + 2 = 20. The sum holds as long as the
    // characters from the first on have one quad each, in order.
    const int nFirst = int(nPosition & LINE_POSITION_FIELD), nLast = int(nPosition >> 10 & LINE_POSITION_FIELD);
    const int nGlyph = int(nPosition >> 20 & LINE_POSITION_FIELD) + nChar - nFirst;
    if (nChar < nFirst || nChar > nLast || nGlyph >= look.m_arrTextQuads.GetSize())
        return nullptr;
    return look.m_arrTextQuads[nGlyph];
}

void BuildCaret(CInterfaceItem& item, CInterfaceState& look, CInterfaceFont& font, int nCaret, uint32_t nColour)
{
    const SInterfaceRect client = item.GetClientRect();
    // Where the caret goes when no line shows its character, as with a text of no drawn
    // characters.
    int x = client.left, y = look.m_nTextTop;
    for (int nLine = 0; nLine < look.m_arrLinePositions.GetSize(); ++nLine) {
        const uint32_t nPosition = look.m_arrLinePositions[nLine];
        if (nPosition & LINE_POSITION_EMPTY)
            continue;
        const int nFirst = int(nPosition & LINE_POSITION_FIELD), nLast = int(nPosition >> 10 & LINE_POSITION_FIELD);
        // The caret stands at the left edge of its character. At the line's first drawn character
        // that edge may be cut off, so the uncut flag is required there.
        const bool bOnLine = (nFirst < nCaret && nCaret <= nLast) || (nCaret == nFirst && (nPosition & LINE_POSITION_UNCUT));
        const CPanelQuad* pGlyph = bOnLine ? GlyphOfChar(look, nPosition, nCaret) : nullptr;
        if (!pGlyph)
            continue;
        // A quad's left edge includes a shadow that falls to the left; taking it out gives the pen
        // position that CreateGlyphQuads expects. With a shadow of -2 and an edge at 48, x is 50.
        x = pGlyph->m_rect.left - (font.GetShadowX() < 0 ? font.GetShadowX() : 0);
        y = look.m_nTextTop + font.GetHeight() * nLine;
        break;
    }
    const SInterfaceRect wide{client.left - 1000, client.top - 1000, client.right + 1000, client.bottom + 1000};
    look.m_pCaretQuad = CreateGlyphQuads(font, u'|', x, y, wide, nColour, CARET_BLINK_HALF_PERIOD, 0, true);
}

void BuildSelection(CInterfaceItem& item, CInterfaceState& look, int nStart, int nEnd)
{
    const CItemTemplate* pTemplate = item.GetTemplate();
    // The highlight template's number comes from state 0 whatever the look's state is. Without a
    // template, or with an empty centre piece, no selection is drawn.
    const int32_t* pValues = pTemplate ? pTemplate->FindStateValues(0, VALUES_HIGHLIGHT_TEMPLATE) : nullptr;
    const CItemTemplate* pHighlight = pValues ? GetInterfaceTemplate(pValues[0]) : nullptr;
    if (!pHighlight || pHighlight->GetStateArea(0, PIECE_CENTRE).Width() <= 0)
        return;
    const int nNone = int(LINE_POSITION_FIELD);
    for (int nLine = 0; nLine < look.m_arrLinePositions.GetSize(); ++nLine) {
        const uint32_t nPosition = look.m_arrLinePositions[nLine];
        if (nPosition & LINE_POSITION_EMPTY)
            continue;
        const int nFirst = int(nPosition & LINE_POSITION_FIELD), nLast = int(nPosition >> 10 & LINE_POSITION_FIELD);
        if (nStart != nNone && nStart > nLast)
            continue;
        // A missing start, or one before this line, selects from the line's first drawn character.
        // An end at or before that character leaves pTo null, and the line is skipped.
        const CPanelQuad* pFrom = GlyphOfChar(look, nPosition, nStart == nNone || nStart <= nFirst ? nFirst : nStart);
        const CPanelQuad* pTo = nullptr;
        if (nEnd == nNone || nEnd > nLast)
            pTo = GlyphOfChar(look, nPosition, nLast);
        else if (nEnd > nFirst)
            pTo = GlyphOfChar(look, nPosition, nEnd);
        if (!pFrom || !pTo)
            continue;
        // Ends at the left edge of the end glyph, so the end character itself is not covered: from
        // 3 to 7 marks characters 3 to 6. Equal ends give no width and draw nothing.
        const SInterfaceRect rect{pFrom->m_rect.left, pFrom->m_rect.top, pTo->m_rect.left, pFrom->m_rect.bottom};
        if (rect.Width() > 0 && rect.Height() > 0)
            BuildTemplatePanel(*pHighlight, rect, look.m_arrSelectionQuads);
    }
}

} // namespace

CPanelQuad* CreateGlyphQuads(CInterfaceFont& font, char16_t ch, int x, int y, const SInterfaceRect& clip,
                             uint32_t nColour, int nBlinkHalf, uint32_t nBlinkWord, bool bNoClip)
{
    int arrCell[4] = {};
    int nAdvance = 0;
    c_D3DTEXTURE* pPage = font.GetGlyph(ch, arrCell, nAdvance);
    const int sx = font.GetShadowX(), sy = font.GetShadowY();
    SInterfaceRect dest;
    // The quad grows by the shadow on the side to which it falls. At x 50, a width of 10 and a
    // shadow of -2, it runs from 48 to 60.
    dest.left = x + std::min(sx, 0);
    dest.right = dest.left + font.GetCharWidth(ch) + std::abs(sx);
    dest.top = y + std::min(sy, 0);
    dest.bottom = dest.top + font.GetHeight() + std::abs(sy);
    SInterfaceRect cell{arrCell[0], arrCell[1], arrCell[2], arrCell[3]};
    if (!bNoClip) {
        // The glyph's cell loses as many pixels as the quad, measured before dest is replaced, so
        // a cut glyph is not squeezed into the smaller rectangle.
        cell.left += std::max(0, clip.left - dest.left);
        cell.top += std::max(0, clip.top - dest.top);
        cell.right -= std::max(0, dest.right - clip.right);
        cell.bottom -= std::max(0, dest.bottom - clip.bottom);
        dest = {std::max(dest.left, clip.left), std::max(dest.top, clip.top), std::min(dest.right, clip.right),
                std::min(dest.bottom, clip.bottom)};
    }
    // Nothing left after the cut, or a glyph without size, gives null, so callers must test the
    // result. A returned quad belongs to the caller.
    if (dest.Width() <= 0 || dest.Height() <= 0)
        return nullptr;
    CPanelQuad* pQuad = new CPanelQuad(dest);
    if (!pQuad)
        return nullptr;
    // The space keeps no texture: it only holds its place for the caret and selection.
    c_D3DTEXTURE* pTexture = ch == FONT_CHAR_SPACE ? nullptr : pPage;
    // Without multisampling the glyphs are filtered, so stretched or offset text stays smooth.
    const int bLinear = InterfaceRoot().bNoMultisampling;
    pQuad->Setup(1, bLinear, pTexture, RectToTexCoords(bLinear, cell, pTexture, dest.Width(), dest.Height(), nullptr),
                 nColour, nBlinkHalf, int(nBlinkWord >> 16), int(nBlinkWord & 0xFFFF));
    return pQuad;
}

SClosedParagraph CloseRichParagraph(CPanelQuadArray& arrQuads, SRichParagraph& paragraph)
{
    if (!paragraph.bOpen)
        return {};
    // Lines without words (a break at the end) are dropped.
    SRichParagraph p = std::move(paragraph);
    paragraph = SRichParagraph();
    // Runs from the back so that erasing does not shift lines still to be checked, and erases from
    // both arrays to keep them in step.
    for (size_t i = p.arrLines.size(); i-- > 0;) {
        if (!p.arrLines[i].empty())
            continue;
        p.arrLines.erase(p.arrLines.begin() + std::ptrdiff_t(i));
        p.arrBroken.erase(p.arrBroken.begin() + std::ptrdiff_t(i));
    }
    if (p.arrLines.empty())
        return {};
    AlignParagraphLines(arrQuads, p);
    SClosedParagraph closed;
    closed.nGrowth = PlaceParagraphLines(arrQuads, p);
    closed.nLines = int(p.arrLines.size());
    closed.nRight = -(1 << 30);
    // Taken after the alignment, which may have moved the glyphs sideways.
    for (const auto& arrWords : p.arrLines)
        closed.nRight = std::max(closed.nRight, GlyphExtent(arrQuads, LineGlyphs(arrWords)).right);
    return closed;
}

void ParseRichText(CInterfaceItem& item, CInterfaceState& look, std::u16string_view line, int nLineStart,
                   uint32_t nFormat, int x, int& y, const SInterfaceRect& client, SRichTextRun& run,
                   uint32_t* pLinePosition)
{
    // A new builder for each line: what must survive to the next one has to be in the run, the
    // look or y.
    CLineBuilder(item, look, nFormat, client, run).Build(line, nLineStart, x, y, pLinePosition);
}

// Adds to the look's quad, texture and line arrays without emptying them, so they should be empty
// on entry; copied line lists in particular count from quad 0. Without a donor and without a font
// no quads are built, yet the visible range is still reset and 1 returned.
int BuildText(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState* pDonor)
{
    if (pDonor) {
        CopyDonorText(item, look, *pDonor);
    } else if (CInterfaceFont* pFont = GetItemFont(item.GetTemplate(), TemplateStateOf(look))) {
        const SInterfaceRect client = item.GetClientRect();
        const std::u16string_view text(look.m_strText.GetText(), size_t(look.m_strText.GetLength()));
        std::vector<STextLine> arrLines;
        const STextSize block = LayoutRichText(text, look.m_nTextFormat, pFont, client.Width(), arrLines);
        int y = BlockTop(look, client, *pFont, int(arrLines.size()), block.nHeight);
        if (look.m_nTextFormat & TEXT_FORMAT_EDITABLE)
            look.m_nTextTop = y;
        y += item.m_nTextShiftY;
        const int nTop = y;
        SRichTextRun run;
        run.pFont = run.pDefaultFont = pFont;
        run.nColour = run.nDefaultColour = LookTextColour(item.GetTemplate(), TemplateStateOf(look));
        // Typing runs from the present interface time, which makes the start times of the glyphs
        // absolute and spreads one clock over all lines.
        run.nTypingTime = GetCurrentInterfaceTime();
        for (size_t i = 0; i < arrLines.size(); ++i) {
            const STextLine& line = arrLines[i];
            std::u16string strLine(text.substr(size_t(line.nStart), size_t(line.nLength)));
            // The last line's length can reach one past the text. The space added for it gets a
            // quad, which gives the caret a glyph to stand at behind the last character.
            if (i + 1 == arrLines.size() && size_t(line.nStart + line.nLength) > text.size())
                strLine += TEXT_SPACE;
            uint32_t nPosition = 0;
            const int x = LineX(look, client, line.nWidth) + item.m_nTextShiftX;
            ParseRichText(item, look, strLine, line.nStart, look.m_nTextFormat, x, y, client, run, &nPosition);
            // Lines without characters add an entry too, because BuildCaret and
            // GetCharIndexAtPoint use the index as the line number for the vertical position.
            if (look.m_nTextFormat & TEXT_FORMAT_EDITABLE)
                look.m_arrLinePositions.Add(nPosition);
        }
        // A paragraph left open at the end of the text closes as "<p/>" would.
        const SClosedParagraph closed = CloseRichParagraph(look.m_arrTextQuads, run.paragraph);
        // Build has already added the growth of paragraphs closed within the text, so just the one
        // still open is added here. With none open the line count would give -1, hence the lower
        // bound of 0 below.
        y += closed.nGrowth;
        run.nWrappedLines += std::max(closed.nLines - 1, 0);
        look.m_nBlockWidth = run.nWidest;
        look.m_nBlockHeight = std::max(y - nTop, 0);
        look.m_nBlockLines = int(arrLines.size()) + run.nWrappedLines;
    }
    // New quads make the earlier visible range meaningless, so it goes back to -1 at both ends and
    // the clipping is marked as out of date.
    item.m_bClipOutOfDate = 1;
    item.m_nFirstVisibleLine = -1;
    item.m_nEndVisibleLine = -1;
    item.m_nTextOffset = 0;
    return 1;
}

void BuildTextQuads(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState* pDonor)
{
    const CItemTemplate* pTemplate = item.GetTemplate();
    CInterfaceFont* pFont = GetItemFont(pTemplate, TemplateStateOf(look));
    // The old caret and selection go first and the pointer is cleared at once, so the return for a
    // missing font below leaves no dangling caret behind.
    DeletePanelQuads(look.m_arrSelectionQuads);
    delete look.m_pCaretQuad;
    look.m_pCaretQuad = nullptr;
    if (!pFont)
        return;
    // Copying is possible just when both looks pack the same caret and selection. Otherwise the
    // quads are built from this look's own line positions.
    if (pDonor && pDonor->m_nCaretState == look.m_nCaretState) {
        int nLeft = 0, nTop = 0, nDonorLeft = 0, nDonorTop = 0;
        StateMargins(pTemplate, TemplateStateOf(look), nLeft, nTop);
        StateMargins(pTemplate, TemplateStateOf(*pDonor), nDonorLeft, nDonorTop);
        for (const CPanelQuad* pSource : pDonor->m_arrSelectionQuads)
            if (CPanelQuad* pQuad = pSource ? new CPanelQuad(*pSource) : nullptr) {
                pQuad->Move(nLeft - nDonorLeft, nTop - nDonorTop);
                look.m_arrSelectionQuads.Add(pQuad);
            }
        // The copied caret moves by the margins alone, so it stands where a caret built for this look would;
        // lowering it by the font's descent as well would make it jump whenever the look changes.
        if (pDonor->m_pCaretQuad && (look.m_pCaretQuad = new CPanelQuad(*pDonor->m_pCaretQuad)))
            look.m_pCaretQuad->Move(nLeft - nDonorLeft, nTop - nDonorTop);
        return;
    }
    // Caret, selection start and selection end sit in fields from bits 0, 10 and 20. A start or
    // end field with all its bits set means open on that side.
    const uint32_t nState = look.m_nCaretState;
    const int nCaret = int(nState & LINE_POSITION_FIELD);
    const int nStart = int(nState >> 10 & LINE_POSITION_FIELD), nEnd = int(nState >> 20 & LINE_POSITION_FIELD);
    const int nNone = int(LINE_POSITION_FIELD);
    if (nCaret != int(CARET_NONE))
        BuildCaret(item, look, *pFont, nCaret, LookTextColour(pTemplate, TemplateStateOf(look)));
    // An end before the start draws nothing, unless one of them is open, in which case comparing
    // the two says nothing.
    if (nEnd >= nStart || nStart == nNone || nEnd == nNone)
        BuildSelection(item, look, nStart, nEnd);
}

int GetCharIndexAtPoint(CInterfaceItem& item, int x, int y)
{
    const CInterfaceState* pLook = item.GetCurrentLook();
    // Points outside the item, looks without line positions and items with a negative look state
    // all give -1.
    if (!pLook || item.GetLookState() < 0 || pLook->m_arrLinePositions.IsEmpty() || !item.GetRect().Contains(x, y))
        return -1;
    const CInterfaceFont* pFont = GetItemFont(item.GetTemplate(), TemplateStateOf(*pLook));
    if (!pFont || pFont->GetHeight() <= 0 || y < pLook->m_nTextTop)
        return -1;
    const int nLine = (y - pLook->m_nTextTop) / pFont->GetHeight();
    if (nLine >= pLook->m_arrLinePositions.GetSize())
        return -1;
    const uint32_t nPosition = pLook->m_arrLinePositions[nLine];
    if (nPosition & LINE_POSITION_EMPTY)
        return -1;
    const int nFirst = int(nPosition & LINE_POSITION_FIELD), nLast = int(nPosition >> 10 & LINE_POSITION_FIELD);
    const CPanelQuad* pFirstGlyph = GlyphOfChar(*pLook, nPosition, nFirst);
    // Left of the text counts as its first drawn character, so a click in the left margin still
    // finds a place.
    if (pFirstGlyph && x < pFirstGlyph->m_rect.left)
        return nFirst;
    for (int nChar = nFirst; nChar <= nLast; ++nChar) {
        const CPanelQuad* pGlyph = GlyphOfChar(*pLook, nPosition, nChar);
        if (pGlyph && x >= pGlyph->m_rect.left && x < pGlyph->m_rect.right)
            return nChar;
    }
    // Right of the text, or in a gap between glyphs, the line's last character is returned. On the
    // text's last line that can be the space BuildText added, which is the position behind the
    // text.
    return nLast;
}
