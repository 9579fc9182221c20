/*
 * Keeps a control's caption and turns its state bits into text format flags, which
 * GetDrawTextFlags converts again for the text renderer. CSStatic::Create translates a template
 * style into those state bits, so the path runs from style to state to format to draw flags. The
 * format is computed from the state at each call and not stored. WrapTextToWidth stands apart: it
 * works on a plain string and needs only a template's font to measure with.
 */
#include "gamecore/Interface/Controls/TextItem.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Interface/Items/TextLayout.h"

#include <string>
#include <string_view>
#include <vector>

// Flags of the interface text renderer.
namespace {
constexpr uint32_t DRAW_VCENTRE = 0x200;
constexpr uint32_t DRAW_RIGHT = 2;
constexpr uint32_t DRAW_LEFT_SINGLE = 0xC;
constexpr uint32_t DRAW_CENTRE = 1;

bool IsWrapSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f';
}

int WidthOf(std::u16string_view text, CInterfaceFont* pFont)
{
    return MeasureText(-1, text, TEXT_FORMAT_NO_PREFIX, pFont).nWidth;
}

} // namespace

int CSTextItem::Create(const CSStringW& strCaption, uint32_t nState, const SInterfaceRect& rect,
                       CItemTemplate* pTemplate, CSDialog* pParent, int nId, uint32_t nPlacement)
{
    m_strCaption = strCaption;
    return CSDialogItem::Create(rect, nId, nState, pTemplate, pParent, nPlacement);
}

// Centring has no format flag of its own: it is expressed by leaving out left and right, or top
// and bottom. Right alignment counts only when the text is not centred horizontally, and bottom
// wins over vertical centring.
uint32_t CSTextItem::GetTextFormat()
{
    uint32_t nFormat = 0;
    if (!(m_dwState & TEXT_CENTRED_H))
        nFormat |= (m_dwState & TEXT_RIGHT) ? TEXT_FORMAT_RIGHT : TEXT_FORMAT_LEFT;
    if (m_dwState & TEXT_BOTTOM)
        nFormat |= TEXT_FORMAT_BOTTOM;
    else if (!(m_dwState & TEXT_CENTRED_V))
        nFormat |= TEXT_FORMAT_TOP;
    if (m_dwState & TEXT_WRAP)
        nFormat |= TEXT_FORMAT_WORD_WRAP;
    if (m_dwState & TEXT_MARKUP)
        nFormat |= TEXT_FORMAT_MARKUP;
    return nFormat;
}

int CSTextItem::SetControlText(const CSStringW& strText)
{
    m_strCaption = strText;
    UpdateLook();
    return 1;
}

uint32_t CSTextItem::GetDrawTextFlags(CInterfaceItem& item)
{
    const uint32_t nFormat = item.GetTextFormat();
    // Any format without the top flag is drawn vertically centred, including a bottom-aligned one.
    uint32_t nFlags = (nFormat & TEXT_FORMAT_TOP) ? 0 : DRAW_VCENTRE;
    if (nFormat & TEXT_FORMAT_RIGHT)
        nFlags |= DRAW_RIGHT;
    else if (nFormat & TEXT_FORMAT_LEFT)
        nFlags |= (nFormat & TEXT_FORMAT_WORD_WRAP) ? 0 : DRAW_LEFT_SINGLE;
    else
        nFlags |= DRAW_CENTRE;
    return nFlags;
}

void CSTextItem::GetWindowText(CSDialogItem& control, CSStringW& strText)
{
    strText = control.GetControlText();
}

// Maps the style's low five bits to one alignment. As an example, style 0x201 sets TEXT_CENTRED_H
// and TEXT_CENTRED_V, GetTextFormat then reports no alignment flag, and GetDrawTextFlags answers
// 0x201, centred both ways. Of the accepted types only SS_LEFT wraps. An unsupported type returns
// before the control is created.
int CSStatic::Create(uint32_t nStyle, const CSStringW& strCaption, const SInterfaceRect& rect, CSDialog* pParent,
                     int nId, CItemTemplate* pTemplate)
{
    const uint32_t nType = nStyle & SS_TYPEMASK;
    uint32_t nState = StateFromStyle(nStyle);
    if (nStyle & WS_BORDER)
        nState |= TEXT_MARKUP;
    nState |= (nStyle & SS_CENTERIMAGE) ? TEXT_CENTRED_V : TEXT_FROM_TEMPLATE;
    switch (nType) {
    case SS_LEFTNOWORDWRAP: break;
    case SS_RIGHT: nState |= TEXT_RIGHT; break;
    case SS_CENTER: nState |= TEXT_CENTRED_H; break;
    case SS_LEFT: nState |= TEXT_WRAP; break;
    default: return 0;
    }
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(TEMPLATE_STATIC);
    CSTextItem::Create(strCaption, nState, rect, pTemplate, pParent, nId, PlacementFromStyle(nStyle));
    return 1;
}

uint32_t CSStatic::GetTextFormat()
{
    return CSTextItem::GetTextFormat() | ((m_dwState & STATIC_NO_PREFIX) ? TEXT_FORMAT_NO_PREFIX : 0);
}

CInterfaceItem* CSStatic::ChildFromPoint(int x, int y, int nFlag)
{
    if (!IsVisible() || !(m_dwState & STATIC_MOUSE_ACTIVE))
        return nullptr;
    return CSDialogItem::ChildFromPoint(x, y, nFlag);
}

int CSStatic::OnMouseMove(int, int, uint32_t)
{
    // Answers 0 when mouse-active and 1 otherwise, the same bit that lets ChildFromPoint find the
    // control.
    return (m_dwState & STATIC_MOUSE_ACTIVE) ? 0 : 1;
}

int WrapTextToWidth(CSStringW& strText, int nMaxWidth, CItemTemplate* pTemplate)
{
    CInterfaceFont* pFont = GetItemFont(pTemplate, 0);
    // The view and the words cut from it point into strText's own buffer, so strText may be
    // assigned only after the last word has been placed.
    const std::u16string_view whole(strText.GetText(), size_t(strText.GetLength()));
    if (WidthOf(whole, pFont) <= nMaxWidth)
        return 1;

    // Words split at blanks; a run of white space after a blank separates like one blank.
    std::vector<std::u16string_view> arrWords;
    std::u16string_view rest = whole;
    auto trimLeft = [](std::u16string_view& s) {
        while (!s.empty() && IsWrapSpace(s.front()))
            s.remove_prefix(1);
    };
    // Trailing white space goes first, so the loop below never ends on an empty word.
    while (!rest.empty() && IsWrapSpace(rest.back()))
        rest.remove_suffix(1);
    trimLeft(rest);
    while (!rest.empty()) {
        const size_t nBlank = rest.find(u' ');
        // Without a further blank nBlank is npos, and substr then takes the whole remainder as the
        // last word.
        arrWords.push_back(rest.substr(0, nBlank));
        if (nBlank == std::u16string_view::npos)
            break;
        rest.remove_prefix(nBlank + 1);
        trimLeft(rest);
    }

    const int nBlankWidth = WidthOf(u" ", pFont);
    std::u16string out;
    int nLines = 1;
    int nLineWidth = 0;
    // Appends a word to the current line or starts a new one. With a width of 50, blanks of 5 and
    // three words of 20, the second word brings the line to 45; the third would make it 70, so it
    // goes to a new line whose width restarts at 20.
    auto place = [&](std::u16string_view word) {
        const int nWidth = WidthOf(word, pFont);
        const bool bLineEmpty = nLineWidth == 0;
        if (nLineWidth + nWidth + (bLineEmpty ? 0 : nBlankWidth) > nMaxWidth) {
            // A first word that is too wide gets no line break before it, which would leave an
            // empty first line.
            if (!out.empty()) {
                out += u'\n';
                ++nLines;
            }
            out += word;
            nLineWidth = nWidth;
            return;
        }
        if (!bLineEmpty) {
            out += u' ';
            nLineWidth += nBlankWidth;
        }
        out += word;
        nLineWidth += nWidth;
    };
    for (std::u16string_view word : arrWords) {
        const size_t nFeed = word.find(u'\n');
        if (nFeed == std::u16string_view::npos) {
            place(word);
            continue;
        }
        // Only blanks split words, so a line feed can sit inside one: the part before it is placed
        // normally, the feed is kept, and the part after it opens the next line with its own
        // measured width.
        place(word.substr(0, nFeed));
        out += u'\n';
        ++nLines;
        const std::u16string_view tail = word.substr(nFeed + 1);
        out += tail;
        nLineWidth = WidthOf(tail, pFont);
    }
    strText = CSStringW(out.c_str(), int(out.size()));
    return nLines;
}
