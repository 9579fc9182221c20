#pragma once
// Measuring and line breaking of interface texts: the width and height of one line with the tags that
// change sizes interpreted (fonts, characters by code, images, breaks), and the breaking of a whole text
// into lines at line feeds, paragraph blocks and, with word wrap, at spaces. Every control sizes itself
// with these; the text builder breaks and measures with them too, so layout and drawing agree. Text is
// UTF-16. Main thread only.
#include <cstdint>
#include <string_view>
#include <vector>

class CInterfaceFont;

// The text format word of interface items.
constexpr uint32_t TEXT_FORMAT_TOP = 0x1;
constexpr uint32_t TEXT_FORMAT_BOTTOM = 0x2;
constexpr uint32_t TEXT_FORMAT_LEFT = 0x4;
constexpr uint32_t TEXT_FORMAT_RIGHT = 0x8;
constexpr uint32_t TEXT_FORMAT_WORD_WRAP = 0x10;
constexpr uint32_t TEXT_FORMAT_NO_PREFIX = 0x20;
constexpr uint32_t TEXT_FORMAT_MARKUP = 0x40;
constexpr uint32_t TEXT_FORMAT_SINGLE_LINE = 0x80;
constexpr uint32_t TEXT_FORMAT_EDITABLE = 0x100;

constexpr char16_t TEXT_TAB = 9;
constexpr char16_t TEXT_LINE_FEED = 10;
constexpr char16_t TEXT_FORM_FEED = 12;
constexpr char16_t TEXT_SPACE = 32;
// A tab advances by this many space widths; a form feed goes to the next multiple of it.
constexpr int TEXT_TAB_SPACES = 8;

// One laid-out line: its width, the index of its first character and its length including the character
// that ended it (in editable text the end of the text counts as one character).
struct STextLine {
    int32_t nWidth = 0;
    int32_t nStart = 0;
    int32_t nLength = 0;
};

struct STextSize {
    int32_t nWidth = 0;
    int32_t nHeight = 0;
};

// Where the caret stands when a line is measured up to it: the width before the caret's character and the
// width including it (the whole width when the caret lies beyond the line) plus one space.
struct SCaretMeasure {
    int32_t nCaret = -1;  // index in the line; -1: none
    int32_t nBefore = 0;
    int32_t nAfter = 0;
};

// True where markup is interpreted: the markup bit without the editable bit.
bool IsMarkupOn(uint32_t nFormat);
// True where '&' marks a mnemonic: markup on and the no-prefix bit clear.
bool IsMnemonicOn(uint32_t nFormat);
// True while the underscore of a mnemonic is drawn (no game pad is the active input).
bool IsMnemonicUnderscoreShown();

// Width and height of one line. pFont is the starting font and comes back as the font at the line's
// end; pAscent (when given) gets the font's ascent, raised by images of the first measured line.
STextSize MeasureRichTextLine(std::u16string_view line, uint32_t nFormat, CInterfaceFont*& pFont,
                              int32_t* pAscent = nullptr, SCaretMeasure* pCaret = nullptr);
// Breaks the text into lines (appended to arrLines); the widest line plus the font's horizontal shadow
// offset and the total height plus its vertical one.
STextSize LayoutRichText(std::u16string_view text, uint32_t nFormat, CInterfaceFont* pFont, int32_t nMaxWidth,
                         std::vector<STextLine>& arrLines);
// Lays the text out and returns its size; a maximum width of 0 or less switches word wrap off. For an
// editable text with a caret, the caret's line (from the last backwards, the one holding the caret
// index) is measured up to the caret: the caret becomes relative to its line.
STextSize MeasureText(int32_t nMaxWidth, std::u16string_view text, uint32_t nFormat, CInterfaceFont* pFont,
                      SCaretMeasure* pCaret = nullptr, int32_t* pCaretLine = nullptr);

// The caret and the selection of an editable text travel in one word (GetCaretState): bits 0-9 the caret,
// 10-19 the selection start, 20-29 its end. 0x3FF marks no caret, 0x3FE and 0x3FD no selection, so only
// positions up to CARET_POSITION_LIMIT are carried: editable texts never hold more characters than that.
constexpr int CARET_POSITION_LIMIT = 1020;
constexpr uint32_t CARET_NONE = 0x3FF;
constexpr uint32_t SELECTION_NONE_START = 0x3FE;
constexpr uint32_t SELECTION_NONE_END = 0x3FD;
// Packs a caret (-1: none) and a selection (end below start: none).
uint32_t PackCaretState(int nCaret, int nSelectionStart, int nSelectionEnd);

struct SRichTag;
// The drawn size (height) and width of an image tag: its size (or its texture's height) scaled by the
// vertical interface scale, square or in the proportions of its source rectangle.
void GetRichImageSize(const SRichTag& tag, int32_t& nSize, int32_t& nWidth);
