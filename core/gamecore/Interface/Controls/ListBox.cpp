/*
 * Keeps a list of text lines and draws only those in view, with scroll bars, several selection
 * modes and input from mouse, keys and pad. Texts, measured sizes and, in the multi-selection
 * modes, selection flags sit in parallel arrays that must be changed together. The line items
 * cover just the lines from m_nTop downwards, so an item's index is its line minus m_nTop. Edits
 * change the arrays first, then fit the bars, and rebuild the items last, because a bar changes
 * the client area. Input handlers change the selection or the top line and report through Notify,
 * which offers a choice to the dialog's composition context before the root.
 */
#include "gamecore/Interface/Controls/ListBox.h"

#include "enginecore/Misc/MathUtil.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/ImeContext.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"

#include <algorithm>
#include <cstdlib>
#include <cwctype>

namespace {

// Style bits of the templates.
constexpr uint32_t LBS_SORT = 0x2;
constexpr uint32_t LBS_MULTIPLESEL = 0x8;
constexpr uint32_t LBS_OWNERDRAWFIXED = 0x10;
constexpr uint32_t LBS_OWNERDRAWVARIABLE = 0x20;
constexpr uint32_t LBS_WANTKEYBOARDINPUT = 0x400;
constexpr uint32_t LBS_EXTENDEDSEL = 0x800;
constexpr uint32_t LBS_DISABLENOSCROLL = 0x1000;
constexpr uint32_t LBS_NOSEL = 0x4000;

// The character sits above the virtual key: the low byte is the key and the next 16 bits the
// character, so 0x4126 gives character 0x41 and key 0x26.
int KeyChar(int nKey)
{
    return int((uint32_t(nKey) >> 8) & 0xFFFF);
}

// Orders by raw UTF-16 values, without regard to language or case: "Z" (0x5A) comes before "a"
// (0x61), and a prefix comes before the longer text.
bool LessByCodeUnits(const CSStringW& a, const CSStringW& b)
{
    return std::u16string_view(a.GetText(), size_t(a.GetLength())) <
           std::u16string_view(b.GetText(), size_t(b.GetLength()));
}

} // namespace

// ---- CSListBoxLine ----

void CSListBoxLine::Setup(const SInterfaceRect& rect, CItemTemplate* pTemplate, const CSStringW& strText,
                          int nOffsetX, uint32_t nState)
{
    // The fields are stored directly, not through the setters, so the look is built once, after
    // Create has supplied the rectangle and template.
    m_strText = strText;
    m_nOffsetX = nOffsetX;
    m_nState = nState;
    CInterfaceItem::Create(rect, pTemplate);
    UpdateLook();
}

void CSListBoxLine::SetLineState(uint32_t nState)
{
    if (nState == m_nState)
        return;
    m_nState = nState;
    // Colour tags are built into the look: a new state must build them again.
    if ((nState & MARKUP) && m_strText.Find(u"<0x") >= 0)
        EmptyLooks();
    UpdateLook();
}

// The offset is part of the built look, so the old looks must be emptied before UpdateLook. An
// unchanged offset returns early and saves that work.
void CSListBoxLine::SetOffsetX(int nOffsetX)
{
    if (nOffsetX == m_nOffsetX)
        return;
    m_nOffsetX = nOffsetX;
    EmptyLooks();
    UpdateLook();
}

// ---- CSListBox ----

CSListBox::CSListBox() = default;

CSListBox::~CSListBox() = default;

// Translates template style bits into list state. The mode tests run from weakest to strongest,
// each replacing the mode before it: a style with both LBS_EXTENDEDSEL and LBS_NOSEL ends as
// LIST_MODE_NONE.
int CSListBox::Create(uint32_t nStyle, const SInterfaceRect& rect, CSDialog* pParent, int nId,
                      CItemTemplate* pTemplate)
{
    uint32_t nState = StateFromStyle(nStyle);
    if (nStyle & LBS_EXTENDEDSEL)
        nState = (nState & ~LIST_MODE_MASK) | LIST_MODE_EXTENDED;
    if (nStyle & LBS_MULTIPLESEL)
        nState = (nState & ~LIST_MODE_MASK) | LIST_MODE_MULTIPLE;
    if (nStyle & LBS_NOSEL)
        nState = (nState & ~LIST_MODE_MASK) | LIST_MODE_NONE;
    if (nStyle & LBS_SORT)
        nState |= LIST_SORTED;
    if (nStyle & (LBS_DISABLENOSCROLL | WS_VSCROLL))
        nState |= SCROLL_ALWAYS_V;
    if (nStyle & WS_HSCROLL)
        nState |= SCROLL_ALWAYS_H;
    // The owner-draw bits carry no drawing meaning here: the fixed one suppresses the vertical bar
    // and the variable one the horizontal bar.
    if (nStyle & LBS_OWNERDRAWFIXED)
        nState |= SCROLL_NEVER_V;
    if (nStyle & LBS_OWNERDRAWVARIABLE)
        nState |= SCROLL_NEVER_H;
    // An inverted bit: the state is set when the style does not ask for keyboard input.
    // OnLButtonUp and SetFocus read it to choose between taking the focus and dropping the
    // parent's.
    if (!(nStyle & LBS_WANTKEYBOARDINPUT))
        nState |= LIST_KEEP_FOCUS;
    if (nStyle & WS_BORDER)
        nState |= LIST_MARKUP;
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(TEMPLATE_LIST_BOX);
    CreateWithBars(rect, nId, nState, pTemplate, pParent, PlacementFromStyle(nStyle));
    return 1;
}

// Part 3 of the list's template dresses the lines; a template without that part serves for the
// lines itself. Measuring and drawing both go through here, so the sizes match the font that is
// shown.
CItemTemplate* CSListBox::LineTemplate()
{
    if (CItemTemplate* pLine = GetPartTemplate(GetTemplate(), 3))
        return pLine;
    return GetTemplate();
}

STextSize CSListBox::MeasureLine(const CSStringW& strText, uint32_t nExtraFlags)
{
    CInterfaceFont* pFont = GetItemFont(LineTemplate(), 0);
    const uint32_t nFlags = ((m_dwState & LIST_MARKUP) ? TEXT_FORMAT_MARKUP : 0) | nExtraFlags;
    STextSize size = MeasureText(-1, std::u16string_view(strText.GetText(), size_t(strText.GetLength())), nFlags, pFont);
    // An empty text still takes a full row of the font's height, so blank lines keep their place
    // in the list.
    if (strText.IsEmpty() && pFont)
        size.nHeight = pFont->GetLineHeight();
    return size;
}

// Counts from m_nTop until the heights pass the client height, so the last line counted may be cut
// off. With a client height of 100 and lines of 30 the sums run 30, 60, 90, 120: four lines, total
// 120. The total tells the caller whether the last one fits.
int CSListBox::CountVisibleLines(int* pnTotalHeight)
{
    const int nClientHeight = GetClientRect().Height();
    int nTotal = 0, nCount = 0;
    for (int i = m_nTop; i < m_arrTexts.GetSize() && nTotal <= nClientHeight; ++i) {
        nTotal += m_arrSizes[i].nHeight;
        ++nCount;
    }
    if (pnTotalHeight)
        *pnTotalHeight = nTotal;
    return nCount;
}

// Leaves out the last counted line when the total overruns the client area: 120 against 100 turns
// four visible lines into three full ones. A single line taller than the client area gives 0.
int CSListBox::CountFullLines()
{
    int nTotal = 0;
    const int nCount = CountVisibleLines(&nTotal);
    return nTotal > GetClientRect().Height() ? nCount - 1 : nCount;
}

// Derives a line's whole state afresh from the selection, mark and markup. Lines off the screen,
// and -1 for no line, fall outside the item range and are ignored, so callers may pass an old
// selection unchecked.
void CSListBox::ApplyLineLook(int nLine)
{
    const int nItem = nLine - m_nTop;
    if (nItem < 0 || nItem >= m_arrLineItems.GetSize())
        return;
    uint32_t nState = 0x8000 | CSListBoxLine::NOT_SELECTED;
    if (nLine == m_nMarked)
        nState |= CSListBoxLine::MARKED;
    if (m_dwState & LIST_MARKUP)
        nState |= CSListBoxLine::MARKUP;
    // The multi-selection modes read the flag array; there m_nCurSel is only the anchor and does
    // not make a line look selected.
    const bool bSelected = IsMultiMode() ? m_arrSelected[nLine] != 0 : nLine == m_nCurSel;
    if (bSelected)
        nState &= ~CSListBoxLine::NOT_SELECTED;
    m_arrLineItems[nItem]->SetLineState(nState);
}

void CSListBox::LayoutLines()
{
    m_arrLineItems.RemoveAll();
    const SInterfaceRect client = GetClientRect();
    const int nOffsetX = m_pHBar ? m_pHBar->GetValue() : 0;
    const int nCount = CountVisibleLines();
    int y = client.top;
    for (int i = 0; i < nCount; ++i) {
        const int nLine = m_nTop + i;
        // The bottom is cut at the client edge, so a partly visible last line gets a shorter
        // rectangle and LineAtPoint finds no line below the client area.
        const SInterfaceRect rect{client.left, y, client.right, std::min(y + m_arrSizes[nLine].nHeight, client.bottom)};
        CRef<CSListBoxLine> pItem(new CSListBoxLine(this));
        pItem->Setup(rect, LineTemplate(), m_arrTexts[nLine], nOffsetX, 0x8000 | CSListBoxLine::NOT_SELECTED);
        // The item must be in the array before ApplyLineLook, which looks it up by index.
        m_arrLineItems.Add(pItem);
        ApplyLineLook(nLine);
        y = rect.bottom;
    }
}

bool CSListBox::FitBars()
{
    bool bChanged = false;
    // A bar that appears narrows the client area, which may call for the other one.
    for (int nRound = 0; nRound < 3; ++nRound) {
        const bool bHadV = m_pVBar.Get() != nullptr, bHadH = m_pHBar.Get() != nullptr;
        const int nSavedTop = m_nTop;
        // CountVisibleLines starts at m_nTop, so the top is set to 0 for the measurement and then
        // restored. The need for a bar thus does not depend on how far the list is scrolled.
        m_nTop = 0;
        int nTotal = 0;
        const int nFromStart = CountVisibleLines(&nTotal);
        m_nTop = nSavedTop;
        const int nClientHeight = GetClientRect().Height();
        const int nFull = nTotal > nClientHeight ? nFromStart - 1 : nFromStart;
        const bool bScrolls = nFromStart < m_arrTexts.GetSize() || nTotal > nClientHeight;
        // The range ends at the top line that brings the last line fully into view: ten lines with
        // three full ones give 10 - 3 = 7. The inner max counts at least one full line, for a line
        // taller than the client area; the outer one keeps the range above 0 whenever the list
        // scrolls.
        UpdateVScroll(bScrolls ? std::max(1, m_arrTexts.GetSize() - std::max(1, nFull)) : 0);
        const int nOver = m_nWidest - GetClientRect().Width();
        UpdateHScroll(0, std::max(0, nOver));
        const bool bRoundChanged = bHadV != (m_pVBar.Get() != nullptr) || bHadH != (m_pHBar.Get() != nullptr);
        bChanged |= bRoundChanged;
        // A round that neither adds nor removes a bar has settled the layout. The limit of three
        // rounds stops two bars from switching each other on and off without end.
        if (!bRoundChanged)
            break;
    }
    if (m_pVBar)
        m_pVBar->SetPageStep(GetVPageStep());
    if (m_pHBar)
        m_pHBar->SetPageStep(GetHPageStep());
    return bChanged;
}

// Moves the bar to the current top line. A top line outside the bar's range leaves the bar as it
// is, so call this after FitBars has set the range.
void CSListBox::FollowTopLine()
{
    if (m_pVBar && m_nTop >= m_pVBar->GetMinimum() && m_nTop <= m_pVBar->GetMaximum())
        m_pVBar->SetValue(m_nTop, 1);
}

// Returns the index where the line ended up, or -1 for an index outside 0 to the count. A sorted
// list still checks the given index but then picks its own place.
int CSListBox::InsertLine(int nIndex, const CSStringW& strText)
{
    const int nCount = m_arrTexts.GetSize();
    if (nIndex < 0 || nIndex > nCount)
        return -1;
    const STextSize size = MeasureLine(strText);
    if (m_dwState & LIST_SORTED) {
        nIndex = nCount;
        // Stops at the first line that is greater, so a text equal to existing ones goes after
        // them and duplicates keep their order of insertion.
        for (int i = 0; i < nCount; ++i)
            if (LessByCodeUnits(strText, m_arrTexts[i])) {
                nIndex = i;
                break;
            }
    }
    const int nOnScreen = m_arrLineItems.GetSize();
    m_arrTexts.InsertAt(nIndex, strText);
    m_arrSizes.InsertAt(nIndex, size);
    if (IsMultiMode())
        m_arrSelected.InsertAt(nIndex, 0);
    m_nWidest = std::max(m_nWidest, size.nWidth);
    if (m_nCurSel >= nIndex)
        ++m_nCurSel;
    if (m_nMarked >= nIndex)
        ++m_nMarked;
    bool bAbove = false;
    // A line inserted above the view moves the top with it, so the same texts stay on screen and
    // the existing items remain right without a rebuild.
    if (nIndex < m_nTop && !(m_dwState & SCROLL_NEVER_V)) {
        ++m_nTop;
        bAbove = true;
    }
    const bool bBarsChanged = FitBars();
    FollowTopLine();
    // A line below the screen changes only the stores and the bar.
    if (!bBarsChanged && (bAbove || nIndex > m_nTop + nOnScreen))
        return nIndex;
    LayoutLines();
    return nIndex;
}

// Passing the count as index appends in an unsorted list; a sorted one places each text itself.
int CSListBox::AddLines(const CSArray<CSStringW>& arrTexts)
{
    for (const CSStringW& strText : arrTexts)
        if (InsertLine(m_arrTexts.GetSize(), strText) < 0)
            return 0;
    return 1;
}

int CSListBox::DeleteLine(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_arrTexts.GetSize())
        return 0;
    // The width is read before removal because it decides below whether the widest line must be
    // searched for again; a narrower line cannot change the maximum.
    const int nWidth = m_arrSizes[nIndex].nWidth;
    m_arrTexts.RemoveAt(nIndex);
    m_arrSizes.RemoveAt(nIndex);
    if (IsMultiMode())
        m_arrSelected.RemoveAt(nIndex);
    if (m_nCurSel == nIndex)
        m_nCurSel = -1;
    else if (m_nCurSel > nIndex)
        --m_nCurSel;
    if (m_nMarked == nIndex)
        m_nMarked = -1;
    else if (m_nMarked > nIndex)
        --m_nMarked;
    if (nWidth >= m_nWidest) {
        m_nWidest = 0;
        for (const STextSize& size : m_arrSizes)
            m_nWidest = std::max(m_nWidest, size.nWidth);
    }
    if (nIndex < m_nTop)
        --m_nTop;
    // Lines that end before the client area is full scroll back.
    const int nCount = m_arrTexts.GetSize();
    while (m_nTop > 0 && m_nTop + CountFullLines() > nCount)
        --m_nTop;
    // Deleting the last line while it was also the top one would leave the top past the end. An
    // empty list gets 0.
    m_nTop = std::clamp(m_nTop, 0, std::max(0, nCount - 1));
    FitBars();
    FollowTopLine();
    LayoutLines();
    return 1;
}

// The items go together with the texts they show, and selection and mark return to -1. The bars
// are updated last, once the counts and widths they depend on are cleared.
void CSListBox::ResetContent()
{
    m_arrLineItems.RemoveAll();
    m_arrTexts.RemoveAll();
    m_arrSizes.RemoveAll();
    m_arrSelected.RemoveAll();
    m_nTop = 0;
    m_nCurSel = -1;
    m_nMarked = -1;
    m_nWidest = 0;
    if (m_pHBar)
        UpdateHScroll(0, 0);
    if (m_pVBar)
        UpdateVScroll(0);
}

// Matches the whole text without regard to case and answers the first hit, or -1.
int CSListBox::FindString(const CSStringW& strText) const
{
    for (int i = 0; i < m_arrTexts.GetSize(); ++i)
        if (m_arrTexts[i].CompareNoCase(strText.GetText()) == 0)
            return i;
    return -1;
}

// Answers -1 in the multi-selection modes even when an anchor is set; callers there must ask
// GetSel line by line.
int CSListBox::GetCurSel() const
{
    return IsMultiMode() || Mode() == LIST_MODE_NONE ? -1 : m_nCurSel;
}

int CSListBox::GetSel(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_arrTexts.GetSize())
        return -1;
    if (IsMultiMode())
        return m_arrSelected[nIndex];
    return nIndex == m_nCurSel ? 1 : 0;
}

// For the multi-selection modes only. An index of -1 applies the state to all lines. The view does
// not scroll and nothing is reported; callers send the notification.
int CSListBox::SetSel(int nIndex, int bSelect)
{
    if (!IsMultiMode() || nIndex < -1 || nIndex >= m_arrTexts.GetSize())
        return -1;
    const int nFirst = nIndex < 0 ? 0 : nIndex;
    const int nLast = nIndex < 0 ? m_arrTexts.GetSize() - 1 : nIndex;
    for (int i = nFirst; i <= nLast; ++i) {
        m_arrSelected[i] = bSelect ? 1 : 0;
        ApplyLineLook(i);
    }
    return 1;
}

// Works in single-selection mode only. An index of -1 clears the selection and also returns -1,
// the same answer as a refusal. Nothing is reported from here, so code can select a line without
// triggering a notification.
int CSListBox::SetCurSel(int nIndex, int bScroll)
{
    if (Mode() != LIST_MODE_SINGLE || nIndex < -1 || nIndex >= m_arrTexts.GetSize())
        return -1;
    if (nIndex != m_nCurSel) {
        const int nOld = m_nCurSel;
        m_nCurSel = nIndex;
        // m_nCurSel already holds the new line, so the old one is redrawn as unselected and the
        // new one as selected.
        ApplyLineLook(nOld);
        ApplyLineLook(nIndex);
    }
    if (nIndex >= 0 && bScroll)
        EnsureVisible(nIndex);
    return nIndex;
}

int CSListBox::SetMarkedLine(int nIndex)
{
    if (nIndex < -1 || nIndex >= m_arrTexts.GetSize())
        return -1;
    const int nOld = m_nMarked;
    m_nMarked = nIndex;
    ApplyLineLook(nOld);
    ApplyLineLook(nIndex);
    return nIndex;
}

void CSListBox::SetTopLine(int nLine)
{
    m_nTop = nLine;
    LayoutLines();
    FollowTopLine();
}

int CSListBox::EnsureVisible(int nIndex)
{
    if (m_arrTexts.IsEmpty())
        return 1;
    nIndex = std::clamp(nIndex, 0, m_arrTexts.GetSize() - 1);
    if (nIndex < m_nTop) {
        m_nTop = nIndex;
    } else {
        // A line before the last visible one is fully shown, so nothing moves. The last visible
        // line may be cut off and goes on to the exact test below.
        if (nIndex < m_nTop + CountVisibleLines() - 1)
            return 1;
        while (nIndex > m_nTop + CountFullLines() - 1 && m_nTop < nIndex)
            ++m_nTop;
    }
    FollowTopLine();
    LayoutLines();
    return 1;
}

// Counts only fully shown lines as visible. The index is clamped first, so one past the end asks
// about the last line.
int CSListBox::IsLineVisible(int nIndex)
{
    if (m_arrTexts.IsEmpty())
        return 0;
    nIndex = std::clamp(nIndex, 0, m_arrTexts.GetSize() - 1);
    return nIndex >= m_nTop && nIndex < m_nTop + CountFullLines() ? 1 : 0;
}

void CSListBox::ScrollHorizontally(int nSteps)
{
    if (!m_pHBar)
        return;
    CInterfaceFont* pFont = GetItemFont(LineTemplate(), 0);
    // One step is the font's height in pixels. The result is clamped to the bar's range: from 0
    // with a step of 16 and a maximum of 40, three steps give 40 and not 48.
    const int nStep = pFont ? pFont->GetHeight() : 1;
    const int nOld = m_pHBar->GetValue();
    const int nNew = std::clamp(nOld + nSteps * nStep, m_pHBar->GetMinimum(), m_pHBar->GetMaximum());
    if (nNew == nOld)
        return;
    m_pHBar->SetValue(nNew, 1);
    OnHScroll(nNew, 1);
}

// Makes the client area the given width and as high as all lines together, then adds the margins
// between the client and outer rectangles back on.
void CSListBox::SizeToContent(int nWidth)
{
    constexpr int SCREEN_BOTTOM_ROOM = 10;
    const SInterfaceRect rect = GetRect();
    const SInterfaceRect client = GetClientRect();
    int nHeight = 0;
    for (const STextSize& size : m_arrSizes)
        nHeight += size.nHeight;
    SInterfaceRect area{client.left, client.top, client.left + nWidth, client.top + nHeight};
    const int nBottomMargin = rect.bottom - client.bottom;
    const CImeContext* pContext = m_pParent ? GetImeContext(*m_pParent) : nullptr;
    if (pContext && pContext->GetCandidateList() == this && pContext->GetCompositionStatic() &&
        area.bottom > GetInterfaceScreenRect().bottom - SCREEN_BOTTOM_ROOM) {
        // Lifts the candidate list so that its outer bottom edge meets the top of the composition
        // text. With the client bottom at 590, a margin of 5 and the text's top at 560 the lift is
        // 35, and the outer bottom lands at 595 - 35 = 560.
        const int nLift = area.bottom + nBottomMargin - pContext->GetCompositionStatic()->GetRect().top;
        area.top -= nLift;
        area.bottom -= nLift;
    }
    SetRect({area.left - (client.left - rect.left), area.top - (client.top - rect.top),
             area.right + (rect.right - client.right), area.bottom + nBottomMargin},
            0);
    LayoutLines();
    if (IsVisible())
        UpdateLook();
}

// The root is told of the choice even when the composition context has taken it and the list has
// been hidden.
int CSListBox::Notify(int nMessage, int nValue)
{
    // A line chosen in the input method's candidate list goes to the input method, which then closes it.
    CImeContext* pContext = m_pParent ? GetImeContext(*m_pParent) : nullptr;
    if (nMessage == DMSG_LIST_SELECT && pContext && pContext->SelectCandidate(this, nValue))
        ShowWindow(0);
    return NotifyRoot(nMessage, nValue);
}

// ---- scrolling ----

int CSListBox::OnHScroll(int nValue, int)
{
    for (CRef<CSListBoxLine>& pLine : m_arrLineItems)
        pLine->SetOffsetX(nValue);
    UpdateLook();
    return 1;
}

int CSListBox::OnVScroll(int nLine, int)
{
    const int nCount = m_arrTexts.GetSize();
    if (nLine == m_nTop || nLine >= nCount || nLine < 0)
        return 0;
    const int nOldTop = m_nTop;
    // Measures from the first line to see whether the entire list fits; if it does, there is
    // nothing to scroll and the top stays.
    m_nTop = 0;
    int nTotal = 0;
    const bool bAllFit = CountVisibleLines(&nTotal) == nCount && nTotal <= GetClientRect().Height();
    m_nTop = nOldTop;
    if (bAllFit)
        return 0;
    m_nTop = nLine;
    if (nLine + CountVisibleLines() < nCount || nLine < nOldTop)
        LayoutLines();
    else
        EnsureVisible(nCount - 1);
    // Compares with the real result, since EnsureVisible may have chosen another top line than the
    // one requested.
    if (m_nTop != nOldTop)
        Notify(DMSG_BAR_FINAL, m_nTop);
    return 1;
}

void CSListBox::ScrollByLine(int nStep)
{
    const int nLimit = std::max(0, m_arrTexts.GetSize() - m_arrLineItems.GetSize());
    const int nNew = std::clamp(m_nTop + nStep, 0, std::max(nLimit, 0));
    if (nNew != m_nTop)
        OnVScroll(nNew, 1);
    // OnVScroll can rebuild the lines without moving the bar, so the bar is brought into step
    // here.
    FollowTopLine();
}

int CSListBox::GetVPageStep()
{
    // Two lines fewer than are visible, so a page keeps some lines in sight: four visible lines
    // give a step of 2.
    return std::max(0, CountVisibleLines() - 2);
}

int CSListBox::GetHPageStep()
{
    return GetClientRect().Width();
}

// The line items come first and the base class's children follow: with four items, index 5 is the
// base's child 1.
CInterfaceItem* CSListBox::GetChild(int nIndex)
{
    if (nIndex < 0)
        return nullptr;
    if (nIndex < m_arrLineItems.GetSize())
        return m_arrLineItems[nIndex].Get();
    return CSScrollableItem::GetChild(nIndex - m_arrLineItems.GetSize());
}

// ---- mouse ----

int CSListBox::LineAtPoint(int x, int y)
{
    for (int i = m_arrLineItems.GetSize() - 1; i >= 0; --i)
        if (m_arrLineItems[i]->GetRect().Contains(x, y))
            return m_nTop + i;
    return -1;
}

int CSListBox::OnMouseWheel(int, int, int nDelta, uint32_t)
{
    // One line per event whatever the size of the delta; a positive delta scrolls up, and zero
    // counts as down.
    ScrollByLine(nDelta <= 0 ? 1 : -1);
    return 1;
}

// With Shift the anchor m_nCurSel stays put, so repeated clicks stretch or shrink one range from
// the same line. Control toggles one line, and a plain click leaves just the clicked one; both
// make it the new anchor. Shift without an anchor falls through to these cases.
void CSListBox::ClickExtended(int nLine, uint32_t nKeys)
{
    const bool bControl = (nKeys & KEYS_CONTROL) != 0;
    if ((nKeys & KEYS_SHIFT) && m_nCurSel >= 0) {
        const int nAnchor = m_nCurSel;
        if (nLine == nAnchor)
            return;
        const int nFirst = std::min(nAnchor, nLine);
        const int nLast = std::max(nAnchor, nLine);
        // The range leaves out the anchor, whose state a Shift click does not touch: anchor 3 and
        // a click on 6 give 4 to 6, a click on 1 gives 1 to 2.
        const int nRangeFirst = nLine > nAnchor ? nAnchor + 1 : nLine;
        const int nRangeLast = nLine > nAnchor ? nLine : nAnchor - 1;
        for (int i = 0; i < m_arrTexts.GetSize(); ++i) {
            if (i == nAnchor)
                continue;
            const bool bInRange = i >= nRangeFirst && i <= nRangeLast;
            const bool bOutside = i < nFirst || i > nLast;
            // Only lines whose state really changes are set and reported, one notification each.
            // With Control held, selected lines outside the range stay selected.
            if (bInRange && !m_arrSelected[i]) {
                SetSel(i, 1);
                Notify(DMSG_LIST_SELECT, i);
            } else if (bOutside && !bControl && m_arrSelected[i]) {
                SetSel(i, 0);
                Notify(DMSG_LIST_SELECT, i);
            }
        }
        return;
    }
    if (bControl) {
        m_nCurSel = nLine;
        SetSel(nLine, !m_arrSelected[nLine]);
        Notify(DMSG_LIST_SELECT, nLine);
        return;
    }
    // Clears the former selection first, including the clicked line if it was selected; that line
    // is then reported twice, once cleared and once set.
    for (int i = 0; i < m_arrTexts.GetSize(); ++i)
        if (m_arrSelected[i]) {
            SetSel(i, 0);
            Notify(DMSG_LIST_SELECT, i);
        }
    m_nCurSel = nLine;
    SetSel(nLine, 1);
    Notify(DMSG_LIST_SELECT, nLine);
}

int CSListBox::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    if (m_pInnerFocus) {
        // The local reference keeps the inner item alive during the call, even if its handler
        // changes m_pInnerFocus.
        const CRef<CInterfaceItem> pInner = m_pInnerFocus;
        return pInner->OnLButtonDown(x, y, nKeys);
    }
    // Holds the list itself until the method returns, because a notification handler may release
    // the last other reference.
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(this);
    TakeFocus(1);
    if (Mode() == LIST_MODE_NONE)
        return 0;
    const int nLine = LineAtPoint(x, y);
    // A click on the free area below the lines counts as handled, but in a list without lines it
    // does not.
    if (nLine < 0)
        return m_arrLineItems.IsEmpty() ? 0 : 1;
    switch (Mode()) {
    case LIST_MODE_SINGLE:
        if (nLine != m_nCurSel)
            SetCurSel(nLine, 1);
        // Reported even when the line was already selected, so a repeated click still reaches the
        // receiver.
        Notify(DMSG_LIST_SELECT, nLine);
        break;
    case LIST_MODE_MULTIPLE:
        SetSel(nLine, !m_arrSelected[nLine]);
        Notify(DMSG_LIST_SELECT, nLine);
        break;
    default:
        ClickExtended(nLine, nKeys);
        break;
    }
    return 1;
}

int CSListBox::OnLButtonUp(int x, int y, uint32_t nKeys)
{
    if (m_pInnerFocus) {
        const CRef<CInterfaceItem> pInner = m_pInnerFocus;
        return pInner->OnLButtonUp(x, y, nKeys);
    }
    if (m_dwState & LIST_KEEP_FOCUS)
        TakeFocus(0);
    else
        DropParentFocus();
    return 0;
}

int CSListBox::OnRButtonDown(int, int, uint32_t)
{
    TakeFocus(1);
    return 1;
}

int CSListBox::OnMButtonDown(int, int, uint32_t)
{
    TakeFocus(1);
    return 1;
}

// A release that ends a drag scroll is used up here; otherwise the button message goes out with
// the point packed into its value.
int CSListBox::ReleaseDragButton(int nMessage, int x, int y, uint32_t nKeys)
{
    if (EndDragScroll(nKeys))
        return 1;
    return Notify(nMessage, PackPoint(x, y));
}

int CSListBox::OnRButtonUp(int x, int y, uint32_t nKeys)
{
    return ReleaseDragButton(IMSG_RBUTTONUP, x, y, nKeys);
}

int CSListBox::OnMButtonUp(int x, int y, uint32_t nKeys)
{
    return ReleaseDragButton(IMSG_MBUTTONUP, x, y, nKeys);
}

int CSListBox::OnLButtonDblClk(int x, int y, uint32_t)
{
    // Double clicks count only on a line. The message carries the point and not the line, so a
    // receiver must look the line up itself.
    if (LineAtPoint(x, y) < 0)
        return 0;
    return Notify(IMSG_LBUTTONDBLCLK, PackPoint(x, y));
}

int CSListBox::OnMouseMove(int x, int y, uint32_t nKeys)
{
    // Drag scrolling needs both a drag button held and the focus. When either is missing a running
    // drag is cancelled, so it cannot resume later from an old position.
    if (!(nKeys & KEYS_DRAG_BUTTONS) || !(m_dwState & LIST_FOCUSED)) {
        CancelDragScroll();
        return CSScrollableItem::OnMouseMove(x, y, nKeys);
    }
    return DragScroll(x, y);
}

void CSListBox::DragScrollBy(int nStep)
{
    if (!m_arrLineItems.IsEmpty())
        ScrollByLine(nStep);
}

// ---- keys and pad ----

bool CSListBox::OfferMnemonic(int nKey)
{
    return m_pParent && m_pParent->IsCreated() &&
           m_pParent->DispatchMnemonic(int(std::towlower(wint_t(KeyChar(nKey)))));
}

int CSListBox::OnKeyDown(int nKey, uint32_t nFlags)
{
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(this);
    // The dialog's shortcuts come first, so a character it claims does not reach the list. Without
    // a current line the remaining keys are left unhandled.
    if (OfferMnemonic(nKey))
        return 1;
    if (m_nCurSel < 0)
        return 0;
    if (KeyChar(nKey) == KEY_CHAR_ENTER && m_nCurSel >= m_nTop && m_nCurSel < m_nTop + m_arrLineItems.GetSize()) {
        const SInterfaceRect& rect = m_arrLineItems[m_nCurSel - m_nTop]->GetRect();
        // Enter is reported as a double click at the middle of the current line, so receivers need
        // one path for both. The line must have an item on screen, as the point comes from its
        // rectangle.
        return Notify(IMSG_LBUTTONDBLCLK, PackPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    }
    const int nOldTop = m_nTop;
    const int nLast = m_arrTexts.GetSize() - 1;
    int nNew = m_nCurSel;
    switch (nKey & 0xFF) {
    case VK_UP: nNew = m_nCurSel - 1; break;
    case VK_DOWN: nNew = m_nCurSel + 1; break;
    // The page keys jump to the first and last line rather than by a page.
    case VK_PRIOR: nNew = 0; break;
    case VK_NEXT: nNew = nLast; break;
    default: break;
    }
    nNew = std::clamp(nNew, 0, nLast);
    if (nNew != m_nCurSel) {
        if (Mode() == LIST_MODE_SINGLE) {
            SetCurSel(nNew, 1);
            Notify(DMSG_LIST_SELECT, nNew);
        } else if (Mode() == LIST_MODE_EXTENDED) {
            const int nOld = m_nCurSel;
            m_nCurSel = nNew;
            if (nFlags & KEYS_SHIFT) {
                const int nBefore = nNew - 1;
                SetSel(nNew, nBefore >= 0 ? !m_arrSelected[nBefore] : 1);
            } else {
                SetSel(nOld, 0);
                SetSel(nNew, 1);
            }
            EnsureVisible(nNew);
        }
    }
    // EnsureVisible and SetCurSel do not report scrolling, so the top line is compared with its
    // value from before the key.
    if (m_nTop != nOldTop)
        Notify(DMSG_BAR_FINAL, m_nTop);
    return 1;
}

// Left and right scroll sideways; up and down move the selection and stop at the ends without
// wrapping. With nothing selected, up starts at the last line and down at the first.
int CSListBox::PadMove(int nCode)
{
    if (m_arrTexts.IsEmpty())
        return 1;
    if (nCode == PAD_DECREASE || nCode == PAD_INCREASE) {
        ScrollHorizontally(nCode == PAD_DECREASE ? -1 : 1);
        return 1;
    }
    const int nLast = m_arrTexts.GetSize() - 1;
    int nNew = m_nCurSel;
    if (nCode == PAD_LIST_UP) {
        if (m_nCurSel == 0)
            return 1;
        nNew = m_nCurSel < 0 ? nLast : m_nCurSel - 1;
    } else {
        if (m_nCurSel == nLast)
            return 1;
        nNew = m_nCurSel < 0 ? 0 : m_nCurSel + 1;
    }
    SetCurSel(nNew, 1);
    // Outside single-selection mode the value is -1, so receivers must not use it as a line index
    // unchecked.
    Notify(DMSG_LIST_SELECT, Mode() == LIST_MODE_SINGLE ? m_nCurSel : -1);
    PlayInterfaceCustomWave(CUSTOM_WAVE_SCROLL_LIST);
    return 1;
}

int CSListBox::OnXPadButtonDown(int nCode)
{
    // PadMove treats every code that is not up, decrease or increase as down, so other codes must
    // be turned away here.
    if (nCode < PAD_LIST_UP || nCode > PAD_INCREASE)
        return 0;
    return PadMove(nCode);
}

int CSListBox::OnXPadButtonRepeat(int nCode)
{
    return OnXPadButtonDown(nCode);
}

// ---- focus ----

int CSListBox::OnFocus(int bGained)
{
    CSScrollableItem::OnFocus(bGained);
    m_dwState = bGained ? (m_dwState | LIST_FOCUSED) : (m_dwState & ~LIST_FOCUSED);
    // A drag scroll must not go on after the focus is lost, since OnMouseMove accepts drags only
    // while LIST_FOCUSED is set.
    if (!bGained)
        CancelDragScroll();
    UpdateLook();
    return 0;
}

void CSListBox::SetFocus(CInterfaceItem* pItem, int bCapture)
{
    // The inner item is stored before the focus moves, so mouse clicks already go to it from then
    // on; null hands them back to the list.
    m_pInnerFocus.Share(pItem);
    if ((m_dwState & LIST_KEEP_FOCUS) || pItem)
        TakeFocus(bCapture);
    else
        DropParentFocus();
}

int CSListBox::IsSelectable()
{
    return IsVisible() && !(m_dwState & CTRL_DISABLED) ? 1 : 0;
}

void CSListBox::OnSelect(int bSelected)
{
    if (!bSelected)
        DropParentFocus();
}

int CSListBox::EnableWindow(int bEnable)
{
    // The inner focus is released before the base class disables the list, so later clicks are not
    // passed on to an item inside it.
    if (!bEnable && (m_dwState & LIST_FOCUSED))
        SetFocus(nullptr, 0);
    return CSScrollableItem::EnableWindow(bEnable);
}
