#pragma once
// The text builder of interface items: lays an item's text out into its look as glyph quads (one per
// drawn character, from the font's atlas), interpreting the rich-text language line by line with the same
// tag reader the measurer uses; builds the caret and selection quads of editable text; and finds the
// character under a point. Main thread only; not reentrant.
#include "gamecore/Interface/Items/InterfaceRect.h"
#include "gamecore/Interface/Items/PanelQuad.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CInterfaceFont;
class CInterfaceItem;
class CInterfaceState;
class CPanelQuad;

// The position word of one editable line: the first and last drawn characters, the index of the line's
// first glyph in the look's text quads, bit 30 when that glyph is not cut at the client's left edge; a
// line without glyphs has bit 31 and its start in the second field.
constexpr uint32_t LINE_POSITION_FIELD = 0x3FF;
constexpr uint32_t LINE_POSITION_UNCUT = 0x40000000;
constexpr uint32_t LINE_POSITION_EMPTY = 0x80000000;
constexpr uint32_t PackLinePosition(int nFirst, int nLast, int nGlyph)
{
    return (uint32_t(nFirst) & LINE_POSITION_FIELD) | (uint32_t(nLast) & LINE_POSITION_FIELD) << 10 |
           (uint32_t(nGlyph) & LINE_POSITION_FIELD) << 20;
}
// The caret's blink: shown the first half period of every two.
constexpr int CARET_BLINK_HALF_PERIOD = 10;

// One tab stop of a text: offset from the line start and alignment ('l', 'c' or 'r').
struct SRichTabStop {
    int32_t x = 0;
    char16_t chAlign = u'l';
};

// An open paragraph: its margins, pen and the glyphs of each of its lines word by word (indexes into the
// look's text quads). Its lines are aligned and stacked when it closes.
struct SRichParagraph {
    bool bOpen = false;
    char16_t chKind = u'l';  // 'l', 'r', 'c' or 'a' (justified)
    int32_t nLeft = 0, nRight = 0, nFirstStart = 0, nExtraSpacing = 0;
    bool bAfterWhite = true;
    std::vector<std::vector<std::vector<int>>> arrLines;
    std::vector<bool> arrBroken;  // lines ended by <br> stay left-aligned when justified
};

// What the builder carries from one line of a text to the next.
struct SRichTextRun {
    CInterfaceFont* pFont = nullptr;
    CInterfaceFont* pDefaultFont = nullptr;
    uint32_t nDefaultColour = 0xFFFFFFFF;
    uint32_t nColour = 0xFFFFFFFF;
    int32_t nBlinkHalf = 0, nBlinkOn = 0, nBlinkLength = 0;
    uint32_t nTypingTime = 0;
    char16_t chTyping = 0;  // 'c' or 'w'; 0: typing off
    int32_t nTypingDelay = 0;
    // The typing cue of <aLN,'cue'>: the run holds one reference while the text is built, and every
    // typed glyph or image one of its own.
    CRef<CSRefBase> pTypingCue;
    bool bAfterWhite = true;
    std::vector<SRichTabStop> arrTabs;
    SRichParagraph paragraph;
    // The lines wrapped paragraphs added beyond their text line, and the widest built line.
    int nWrappedLines = 0;
    int nWidest = 0;
};

// What a closed paragraph came to: how far its last line lies below its first, its line count and the
// right edge of its glyphs.
struct SClosedParagraph {
    int nGrowth = 0;
    int nLines = 0;
    int nRight = 0;
};
// Aligns and stacks the lines of an open paragraph.
SClosedParagraph CloseRichParagraph(CPanelQuadArray& arrQuads, SRichParagraph& paragraph);

// One glyph as a panel quad at pen (x, y): the font's cell, stretched by the interface factor, clipped to
// the clip rectangle unless bNoClip; null when nothing of it is visible or the pool is full.
CPanelQuad* CreateGlyphQuads(CInterfaceFont& font, char16_t ch, int x, int y, const SInterfaceRect& clip,
                             uint32_t nColour, int nBlinkHalf, uint32_t nBlinkWord, bool bNoClip);
// Turns one laid-out line (starting at character nLineStart of the text) into the look's quads at x, moving
// y down by the line's height; the position word of an editable line goes to *pLinePosition.
void ParseRichText(CInterfaceItem& item, CInterfaceState& look, std::u16string_view line, int nLineStart,
                   uint32_t nFormat, int x, int& y, const SInterfaceRect& client, SRichTextRun& run,
                   uint32_t* pLinePosition);
// Lays the look's text out (or copies the donor's layout); returns 1.
int BuildText(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState* pDonor);
// The caret and selection quads of an editable look.
void BuildTextQuads(CInterfaceItem& item, CInterfaceState& look, const CInterfaceState* pDonor);
// The character of an editable text under a point, or -1.
int GetCharIndexAtPoint(CInterfaceItem& item, int x, int y);
