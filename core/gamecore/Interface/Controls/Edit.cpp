/*
 * Implements a text field with caret, selection, scrolling and clipboard. The text is kept with
 * plain \n line breaks, and caret and selection are indexes into it; a caret of -1 means the field
 * has none, and a selection of 0 to -1 is empty. Typing, pasting and setting the text all go
 * through InsertText, which applies the length limit and filters characters. OnKeyDown compares
 * the field before and after a key and sends the change notifications only if something differs.
 * After the text or caret changes, UpdateScroll has to run to bring ranges and offsets in line,
 * and UpdateLook to refresh the display.
 */
#include "gamecore/Interface/Controls/Edit.h"

#include "enginecore/Misc/TextCodec.h"
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/ImeContext.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceFont.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "platform/window/Clipboard.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int TEMPLATE_EDIT = 6;
// The virtual-key code of a letter key equals its capital letter.
constexpr int VK_KEY_C = 'C';
constexpr int VK_KEY_V = 'V';

// Index of the first character of the line holding nIndex, which must not exceed the length. In
// "ab\ncd" index 4 gives 3; an index standing on a line break belongs to the line it ends.
int LineStart(const std::u16string& text, int nIndex)
{
    while (nIndex > 0 && text[size_t(nIndex - 1)] != u'\n')
        --nIndex;
    return nIndex;
}

// Index of the line break that ends the line, or the text length on the last line: in "ab\ncd"
// index 0 gives 2 and index 3 gives 5.
int LineEnd(const std::u16string& text, int nIndex)
{
    while (nIndex < int(text.size()) && text[size_t(nIndex)] != u'\n')
        ++nIndex;
    return nIndex;
}

} // namespace

int CSEdit::Create(CItemTemplate* pTemplate, CSDialog* pParent, uint32_t nStyle, const SInterfaceRect& rect, int nId)
{
    uint32_t nState = StateFromStyle(nStyle);
    if (nStyle & WS_VSCROLL)
        nState |= SCROLL_ALWAYS_V;
    if (nStyle & WS_HSCROLL)
        nState |= SCROLL_ALWAYS_H;
    if (nStyle & ES_CENTER)
        nState |= EDIT_CENTRED;
    else if (nStyle & ES_RIGHT)
        nState |= EDIT_RIGHT;
    // Some style bits carry a meaning of this class's own: this one turns on word wrap, and
    // WS_BORDER below turns on markup in the text.
    if (nStyle & ES_NOHIDESEL)
        nState |= EDIT_WRAP;
    if (nStyle & WS_BORDER)
        nState |= EDIT_MARKUP;
    if (nStyle & ES_NUMBER)
        nState |= EDIT_DIGITS;
    if (nStyle & ES_READONLY)
        nState |= EDIT_READ_ONLY;
    if (nStyle & ES_PASSWORD)
        nState |= EDIT_PASSWORD;
    if (nStyle & ES_MULTILINE)
        nState |= EDIT_MULTILINE;
    if (nStyle & ES_AUTOHSCROLL)
        nState |= EDIT_AUTO_H;
    if (nStyle & ES_AUTOVSCROLL)
        nState |= EDIT_AUTO_V;
    // A read-only field has no caret. Other methods test for a negative caret rather than the
    // state bit, so the two have to agree.
    m_nCaret = (nState & EDIT_READ_ONLY) ? -1 : 0;
    m_nSelStart = 0;
    m_nSelEnd = -1;
    if (!pTemplate)
        pTemplate = GetInterfaceTemplate(TEMPLATE_EDIT);
    CreateWithBars(rect, nId, nState, pTemplate, pParent, PlacementFromStyle(nStyle));
    // Comes after CreateWithBars because the limit is worked out from the client area.
    if (nStyle & ES_OEMCONVERT)
        LimitLengthToWidth(pTemplate);
    return 1;
}

// As many characters as the client shows of the widest letter ("W"), on every whole line of a multi-line
// field.
void CSEdit::LimitLengthToWidth(CItemTemplate* pTemplate)
{
    CItemTemplate* pText = GetPartTemplate(pTemplate, 3);
    const CInterfaceFont* pFont = pText ? GetItemFont(pText, 0) : nullptr;
    const int nWidth = pFont ? pFont->GetCharWidth(u'W') : 0;
    // Also covers a missing template or font; the limit then stays as it was and the division
    // below never sees zero.
    if (nWidth <= 0)
        return;
    const SInterfaceRect client = GetClientRect();
    int nLength = client.Width() / nWidth;
    if (IsMultiLine() && pFont->GetHeight() > 0 && client.Height() / pFont->GetHeight() > 1)
        nLength *= client.Height() / pFont->GetHeight();
    SetMaxLength(nLength);
}

void CSEdit::SetMaxLength(int nLength)
{
    // A negative length becomes 0, which lets nothing in. Text already in the field is not
    // shortened; the limit acts on the next insertion.
    m_nMaxLength = std::clamp(nLength, 0, CARET_POSITION_LIMIT);
}

// Positions in the text, the end not included. DeleteSelection and Copy use them as they are, so a
// selection has to lie within the text.
void CSEdit::SetSelection(int nStart, int nEnd)
{
    m_nSelStart = nStart;
    m_nSelEnd = nEnd;
}

int CSEdit::Notify(int nMessage, int nValue)
{
    return NotifyRoot(nMessage, nValue);
}

SCaretOffset CSEdit::GetCaretOffset()
{
    // Uses the shown text, so in a password field the width is that of the stars.
    const std::u16string_view shown = GetText().GetView();
    // A missing caret (-1) counts as the start of the text.
    const size_t nCaret = size_t(std::clamp(m_nCaret, 0, int(shown.size())));
    const size_t nLineStart = shown.substr(0, nCaret).find_last_of(u'\n');
    const size_t nFrom = nLineStart == std::u16string_view::npos ? 0 : nLineStart + 1;
    SCaretOffset offset;
    // Measured as the layout measures the line, so the place matches the caret drawn there.
    CInterfaceFont* pFont = GetItemFont(GetTemplate(), 0);
    offset.x = MeasureText(-1, shown.substr(nFrom, nCaret - nFrom), TEXT_FORMAT_NO_PREFIX, pFont).nWidth;
    offset.y = int(std::count(shown.begin(), shown.begin() + std::ptrdiff_t(nCaret), u'\n')) * LineHeight();
    return offset;
}

std::u16string CSEdit::Text() const
{
    return std::u16string(m_strText.GetView());
}

void CSEdit::StoreText(const std::u16string& text)
{
    m_strText = CSStringW(text.c_str(), int(text.size()));
}

int CSEdit::LineHeight()
{
    const CInterfaceFont* pFont = GetItemFont(GetTemplate(), 0);
    // At least 1, because callers divide by it.
    return pFont && pFont->GetHeight() > 0 ? pFont->GetHeight() : 1;
}

const CSStringW& CSEdit::GetText()
{
    if (!(m_dwState & EDIT_PASSWORD))
        return m_strText;
    // The stars keep the length and the line breaks, so indexes into the stored text fit the shown
    // text too. The result refers to a member that the next call rebuilds.
    std::u16string stars(m_strText.GetView());
    for (char16_t& c : stars)
        if (c != u'\n')
            c = u'*';
    m_strShown = CSStringW(stars.c_str(), int(stars.size()));
    return m_strShown;
}

uint32_t CSEdit::GetTextFormat()
{
    uint32_t nFormat = TEXT_FORMAT_TOP | TEXT_FORMAT_NO_PREFIX;
    // Left is added only when no alignment bit is set; a centred field gets neither the left nor
    // the right flag.
    if ((m_dwState & EDIT_ALIGN_MASK) == 0)
        nFormat |= TEXT_FORMAT_LEFT;
    else if (m_dwState & EDIT_RIGHT)
        nFormat |= TEXT_FORMAT_RIGHT;
    if (m_dwState & EDIT_WRAP)
        nFormat |= TEXT_FORMAT_WORD_WRAP;
    if (m_dwState & EDIT_MARKUP)
        nFormat |= TEXT_FORMAT_MARKUP;
    if (!(m_dwState & EDIT_READ_ONLY))
        nFormat |= TEXT_FORMAT_EDITABLE;
    return nFormat;
}

uint32_t CSEdit::GetCaretState()
{
    // The caret is packed as -1 unless the field has the focus and can be edited; the selection is
    // passed on either way.
    const bool bShowCaret = m_nCaret >= 0 && (m_dwState & EDIT_FOCUSED) && !(m_dwState & EDIT_READ_ONLY);
    return PackCaretState(bShowCaret ? m_nCaret : -1, m_nSelStart, m_nSelEnd);
}

// ---- editing ----

void CSEdit::DeleteSelection()
{
    if (!HasSelection())
        return;
    std::u16string text = Text();
    text.erase(size_t(m_nSelStart), size_t(m_nSelEnd - m_nSelStart));
    StoreText(text);
    // Has to come before the start is reset to 0 below, or the caret would jump to the front.
    // Scrolling and redrawing are left to the caller.
    m_nCaret = m_nSelStart;
    m_nSelEnd = -1;
    m_nSelStart = 0;
}

int CSEdit::InsertText(std::u16string_view insert)
{
    // Inserting replaces the selection. It goes first so that the characters removed make room
    // under the limit.
    DeleteSelection();
    std::u16string text = Text();
    int nAt = std::clamp(m_nCaret < 0 ? 0 : m_nCaret, 0, int(text.size()));
    std::u16string add;
    // With a limit of 10 and 8 characters present, inserting "abc" adds only "ab". A limit below
    // the present length gives a negative room and adds nothing.
    int nRoom = m_nMaxLength - int(text.size());
    for (char16_t c : insert) {
        if (nRoom <= 0)
            break;
        if (c == KEY_CHAR_TAB) {
            // A tab is stored as blanks, cut short when fewer places are left.
            const int nSpaces = std::min(TEXT_TAB_SPACES, nRoom);
            add.append(size_t(nSpaces), u' ');
            nRoom -= nSpaces;
            continue;
        }
        // Control characters become blanks; a line break survives only in a multi-line field.
        if (c < 32 && !(c == u'\n' && IsMultiLine()))
            c = u' ';
        add += c;
        --nRoom;
    }
    text.insert(size_t(nAt), add);
    StoreText(text);
    nAt += int(add.size());
    // Set before UpdateScroll, which scrolls to the caret.
    m_nCaret = nAt;
    UpdateScroll(1);
    return nAt;
}

// An index outside the text is ignored. Caret and selection are not adjusted; that is up to the
// caller.
void CSEdit::DeleteAt(int nIndex)
{
    std::u16string text = Text();
    if (nIndex < 0 || nIndex >= int(text.size()))
        return;
    text.erase(size_t(nIndex), 1);
    StoreText(text);
}

void CSEdit::Copy()
{
    // The text of a password field never reaches the clipboard from here.
    if (!HasSelection() || (m_dwState & EDIT_PASSWORD))
        return;
    const std::u16string text = Text().substr(size_t(m_nSelStart), size_t(m_nSelEnd - m_nSelStart));
    std::u16string crlf;
    for (char16_t c : text) {
        // The clipboard gets \r\n line ends, while the field stores \n alone; Paste drops the \r
        // again.
        if (c == u'\n')
            crlf += u'\r';
        crlf += c;
    }
    // One UTF-16 unit needs at most three bytes in UTF-8, and one more is kept for the closing
    // zero.
    std::vector<char> utf8(crlf.size() * 3 + 1);
    WideToUtf8(utf8.data(), int(utf8.size()), crlf.c_str(), int(crlf.size()));
    SetClipboardText(utf8.data());
}

void CSEdit::Paste()
{
    if (m_nCaret < 0)
        return;
    std::string strUtf8;
    if (!GetClipboardText(strUtf8))
        return;
    // UTF-8 text never yields more UTF-16 units than it has bytes, so this is always enough.
    std::vector<char16_t> wide(strUtf8.size() + 1);
    const int nLength = Utf8ToWide(wide.data(), int(wide.size()), strUtf8.c_str(), int(strUtf8.size()));
    std::u16string text;
    for (int i = 0; i < nLength && wide[size_t(i)]; ++i)
        if (wide[size_t(i)] != u'\r')
            text += wide[size_t(i)];
    m_nCaret = InsertText(text);
    UpdateScroll(1);
    UpdateLook();
}

void CSEdit::UpdateScroll(int bFitBars)
{
    const SInterfaceRect client = GetClientRect();
    const int nLineHeight = LineHeight();
    CInterfaceFont* pFont = GetItemFont(GetTemplate(), 0);
    // Needed after the text changed: measures it again and sets the ranges of the bars. With 0
    // only the offsets follow the caret, which saves the measuring.
    if (bFitBars) {
        const STextSize size = MeasureText(client.Width(), m_strText.GetView(), GetTextFormat(), pFont);
        if (!(m_dwState & EDIT_WRAP))
            UpdateHScroll(0, std::max(0, size.nWidth - client.Width()));
        // The vertical range counts lines. Text 100 high in a client of 60 with lines of 14 gives
        // 40 / 14 + 1 = 3 steps.
        if (IsMultiLine())
            UpdateVScroll(size.nHeight > client.Height() ? (size.nHeight - client.Height()) / nLineHeight + 1 : 0);
    }
    // The bars give the starting offsets; the two blocks below then move them only if the caret
    // would be out of view. A disabled bar stops that following, a missing one does not.
    m_nOffsetX = int16_t(m_pHBar ? m_pHBar->GetValue() : 0);
    m_nOffsetY = int16_t(m_pVBar ? m_pVBar->GetValue() * nLineHeight : 0);
    const std::u16string text = Text();
    const int nCaret = std::clamp(m_nCaret, 0, int(text.size()));
    if ((m_dwState & EDIT_AUTO_H) && !(m_pHBar && (m_pHBar->GetStateWord() & CTRL_DISABLED))) {
        const int nStart = LineStart(text, nCaret);
        const int x = MeasureText(-1, std::u16string_view(text).substr(size_t(nStart), size_t(nCaret - nStart)),
                                  TEXT_FORMAT_NO_PREFIX, pFont).nWidth;
        // Moves just far enough to put the caret at the edge: in a client 100 wide, a caret at 130
        // with offset 0 gives offset 30.
        if (x < m_nOffsetX)
            m_nOffsetX = int16_t(x);
        else if (x > m_nOffsetX + client.Width())
            m_nOffsetX = int16_t(x - client.Width());
    }
    if ((m_dwState & EDIT_AUTO_V) && IsMultiLine() && !(m_pVBar && (m_pVBar->GetStateWord() & CTRL_DISABLED))) {
        const int nLine = int(std::count(text.begin(), text.begin() + nCaret, u'\n'));
        if (nLine * nLineHeight < m_nOffsetY)
            m_nOffsetY = int16_t(nLine * nLineHeight);
        else if ((nLine + 1) * nLineHeight > m_nOffsetY + client.Height())
            m_nOffsetY = int16_t(nLineHeight * (nLine - client.Height() / nLineHeight + 1));
        // The offset is in pixels and the bar in lines, so it is divided back to keep both in
        // step.
        if (m_pVBar)
            m_pVBar->SetValue(m_nOffsetY / nLineHeight, 0);
    }
}

void CSEdit::UpdateScrollBar()
{
    const int nLineHeight = LineHeight();
    if (m_pVBar && !(m_pVBar->GetStateWord() & CTRL_DISABLED)) {
        m_nOffsetY = int16_t(m_pVBar->GetValue() * nLineHeight);
    } else if (m_dwState & SCROLL_NEVER_V) {
        const SInterfaceRect client = GetClientRect();
        const int nHeight =
            MeasureText(client.Width(), m_strText.GetView(), GetTextFormat(), GetItemFont(GetTemplate(), 0)).nHeight;
        // A negative offset moves the text down: a short text ends at least a line above the bottom, a
        // longer one starts a line below the top.
        const int nFree = client.Height() - nLineHeight;
        // For a client of 100, lines of 14 and text 42 high: (42 - 100) / 14 is -4, plus 1 is -3,
        // so the offset is -42 and the text ends at 84.
        m_nOffsetY = int16_t(nHeight < nFree ? ((nHeight - client.Height()) / nLineHeight + 1) * nLineHeight
                                             : -nLineHeight);
    } else {
        return;
    }
    UpdateLook();
}

int CSEdit::SetControlText(const CSStringW& strText)
{
    // Emptied first so that InsertText has the whole limit free; the new text is filtered and cut
    // like typed text.
    m_strText = CSStringW();
    // InsertText starts by deleting the selection, and an old range would no longer fit the
    // emptied text.
    m_nSelStart = 0;
    m_nSelEnd = -1;
    const bool bReadOnly = (m_dwState & EDIT_READ_ONLY) != 0;
    m_nCaret = 0;
    m_nOffsetX = m_nOffsetY = 0;
    if (m_pHBar)
        m_pHBar->SetValue(m_pHBar->GetMinimum(), 1);
    if (m_pVBar)
        m_pVBar->SetValue(0, 1);
    InsertText(strText.GetView());
    // InsertText left the caret behind the last character, even in a read-only field, which must
    // go back to having none.
    m_nCaret = bReadOnly ? -1 : 0;
    UpdateLook();
    return 1;
}

// ---- keys ----

int CSEdit::TypeCharacter(char16_t ch, bool& bEnds)
{
    // The result is -1 when the field takes no typing at all, and 0 when the character was handled
    // or refused. Only Enter in a single-line field gives 1 and sets bEnds.
    if ((m_dwState & EDIT_READ_ONLY) || m_nCaret < 0)
        return -1;
    if ((m_dwState & EDIT_DIGITS) && (ch < u'0' || ch > u'9'))
        return 0;
    // The receiver can refuse the character by answering 0.
    if (!Notify(DMSG_EDIT_CHAR, ch))
        return 0;
    if (ch == KEY_CHAR_ENTER) {
        if (!IsMultiLine()) {
            // Enter inserts nothing in a single-line field; it is only reported.
            Notify(DMSG_EDIT_ENTER, 1);
            bEnds = true;
            return 1;
        }
        ch = u'\n';
    }
    const char16_t text[1] = {ch};
    m_nCaret = InsertText(std::u16string_view(text, 1));
    return 0;
}

int CSEdit::MoveCaretForKey(int nVirtualKey)
{
    // Only works out the new position; the caller stores it, since it still needs the old one for
    // the selection.
    if (m_nCaret < 0)
        return m_nCaret;
    const std::u16string text = Text();
    const int nLength = int(text.size());
    const int nStart = LineStart(text, m_nCaret);
    const int nColumn = m_nCaret - nStart;
    switch (nVirtualKey) {
    case VK_PRIOR: return 0;
    case VK_NEXT: return nLength;
    case VK_HOME: return nStart;
    case VK_END: return LineEnd(text, m_nCaret);
    case VK_LEFT: return std::max(0, m_nCaret - 1);
    case VK_RIGHT: return std::min(nLength, m_nCaret + 1);
    case VK_UP: {
        if (nStart == 0)
            return m_nCaret;
        // nStart - 1 is the line break that ends the previous line, so searching back from there
        // finds that line's start.
        const int nPrevStart = LineStart(text, nStart - 1);
        // Keeps the column but stops at the end of a shorter line. In "abc\nlonger" the caret at 9
        // is column 5 of the second line; min(0 + 5, 3) puts it at 3, behind "abc".
        return std::min(nPrevStart + nColumn, nStart - 1);
    }
    case VK_DOWN: {
        const int nEnd = LineEnd(text, m_nCaret);
        // Already on the last line, so the caret stays.
        if (nEnd >= nLength)
            return m_nCaret;
        return std::min(nEnd + 1 + nColumn, LineEnd(text, nEnd + 1));
    }
    default: return m_nCaret;
    }
}

void CSEdit::FollowCaretSelection(int nOldCaret, int nNewCaret, bool bShift)
{
    if (!bShift) {
        m_nSelStart = 0;
        m_nSelEnd = -1;
        return;
    }
    // The first move with shift spans the old and the new position.
    if (!HasSelection()) {
        m_nSelStart = std::min(nOldCaret, nNewCaret);
        m_nSelEnd = std::max(nOldCaret, nNewCaret);
        return;
    }
    // The end at which the caret stood moves along and the other stays. From 5, shift and right
    // select 5 to 6; shift and left then bring the end back to 5, and the empty range is reset to
    // 0 and -1.
    if (m_nSelStart == nOldCaret)
        m_nSelStart = nNewCaret;
    else
        m_nSelEnd = nNewCaret;
    // The moving end may cross the fixed one; the start has to remain the smaller.
    if (m_nSelStart > m_nSelEnd)
        std::swap(m_nSelStart, m_nSelEnd);
    if (m_nSelStart == m_nSelEnd) {
        m_nSelStart = 0;
        m_nSelEnd = -1;
    }
}

void CSEdit::FollowImeContext(int bGained)
{
    if (!m_pParent)
        return;
    // A dialog made in code rather than from a template gets its context when a field first takes the
    // focus, its composition and candidates then lying above the controls made before.
    CImeContext* pContext = GetImeContext(*m_pParent);
    if (!pContext && bGained)
        pContext = CreateImeContext(*m_pParent);
    if (!pContext)
        return;
    // On losing the focus the context is detached only if it still serves this field; another
    // field may have attached itself meanwhile.
    if (bGained)
        pContext->Attach(this);
    else if (pContext->GetEdit() == this)
        pContext->Detach();
}

int CSEdit::OnKeyUp(int nKey, uint32_t nFlags)
{
    // Keeps the field alive to the end of the method, even if a handler called from here releases
    // it.
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(this);
    if (CImeContext* pContext = GetAttachedImeContext(); pContext && pContext->GetEdit() == this)
        ImeOnKeyUp(nKey);
    return CSScrollableItem::OnKeyUp(nKey, nFlags);
}

int CSEdit::OnKeyDown(int nKey, uint32_t nFlags)
{
    // Notifications sent below may lead to the field being released; this reference keeps its
    // members valid until the return.
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(this);
    // While the input method composes, its keys are its own.
    if (CImeContext* pContext = GetAttachedImeContext(); pContext && pContext->GetEdit() == this &&
                                                         pContext->FilterKey(nKey, nFlags))
        return 1;
    // The state before the key, compared at the end to decide whether to notify.
    const CSStringW strBefore = m_strText;
    const int nCaretBefore = m_nCaret, nSelStartBefore = m_nSelStart, nSelEndBefore = m_nSelEnd;
    // The low byte of nKey is the virtual key; the character lies in the sixteen bits above it.
    const uint32_t nChars = (uint32_t(nKey) >> 8) & 0xFFFF;
    const bool bShift = (nFlags & KEYS_SHIFT) != 0;
    const bool bControl = (nFlags & KEYS_CONTROL) != 0;

    if ((nChars >= 32 && nChars <= 255) || nChars == KEY_CHAR_ENTER || nChars == KEY_CHAR_TAB) {
        for (uint32_t nByte : {nChars & 0xFF, nChars >> 8}) {
            if (!nByte)
                continue;
            // The byte goes through the ANSI conversion, so characters above 127 do not simply
            // become the code of the same number.
            const char ansi[2] = {char(nByte), 0};
            char16_t wide[2] = {};
            AnsiToWide(wide, 2, ansi, 1);
            bool bEnds = false;
            const int nResult = TypeCharacter(wide[0], bEnds);
            if (nResult < 0)
                return 0;
            // Nothing was inserted in this case, so the comparison and the change notifications
            // are skipped.
            if (bEnds)
                return 1;
        }
    } else {
        const int nVirtualKey = nKey & 0xFF;
        if (!Notify(DMSG_EDIT_KEY, nVirtualKey))
            return 0;
        const int nOld = m_nCaret;
        const int nNew = MoveCaretForKey(nVirtualKey);
        if (nNew != nOld) {
            m_nCaret = nNew;
            FollowCaretSelection(nOld, nNew, bShift);
        }
        const bool bCopy = (bControl && (nVirtualKey == VK_KEY_C || nVirtualKey == VK_INSERT)) ||
                           (bShift && nVirtualKey == VK_DELETE);
        // Shift and Delete cut the selection, so the copy has to be made before the deletion below
        // empties it.
        if (bCopy)
            Copy();
        bool bDeleted = false;
        if (nVirtualKey == VK_DELETE && !(m_dwState & EDIT_READ_ONLY)) {
            if (HasSelection())
                DeleteSelection();
            else if (m_nCaret >= 0)
                DeleteAt(m_nCaret);
            bDeleted = true;
        } else if (bShift && nVirtualKey == VK_INSERT && m_nCaret >= 0) {
            DeleteSelection();
            Paste();
        } else if (bControl && nVirtualKey == VK_KEY_V && m_nCaret >= 0) {
            Paste();
        } else if (nVirtualKey == VK_BACK && m_nCaret > 0) {
            if (HasSelection()) {
                DeleteSelection();
            } else {
                DeleteAt(m_nCaret - 1);
                // DeleteAt leaves the caret alone, so it has to step back over the removed
                // character.
                --m_nCaret;
            }
            bDeleted = true;
        }
        if (bDeleted) {
            // Deleting does not scroll by itself, while Paste and typing already did so through
            // InsertText.
            UpdateScroll(1);
            UpdateLook();
        }
    }
    const bool bTextChanged = !(m_strText == strBefore);
    if (bTextChanged || m_nCaret != nCaretBefore || m_nSelStart != nSelStartBefore || m_nSelEnd != nSelEndBefore) {
        // A change of the selection alone needs no scrolling.
        if (bTextChanged || m_nCaret != nCaretBefore)
            UpdateScroll(0);
        // The receiver hears of the change before the display is refreshed and again afterwards.
        Notify(DMSG_EDIT_CHANGING, 0);
        UpdateLook();
        Notify(DMSG_EDIT_CHANGED, 0);
    }
    return 1;
}

// ---- mouse ----

int CSEdit::CharIndexAtPoint(int x, int y)
{
    const SInterfaceRect client = GetClientRect();
    if (!GetRect().Contains(x, y))
        return -1;
    const std::u16string text = Text();
    const int nLineHeight = LineHeight();
    const int nLine = std::max(0, (y - client.top + m_nOffsetY) / nLineHeight);
    int nStart = 0;
    for (int i = 0; i < nLine; ++i) {
        const int nEnd = LineEnd(text, nStart);
        // The point lies below the last line.
        if (nEnd >= int(text.size()))
            return -1;
        nStart = nEnd + 1;
    }
    const int nEnd = LineEnd(text, nStart);
    CInterfaceFont* pFont = GetItemFont(GetTemplate(), 0);
    const int nTarget = x - client.left + m_nOffsetX;
    // Measures ever longer beginnings of the line until one reaches past the point. With
    // characters 10 wide and a target of 25 the widths 10, 20 and 30 give index 2. To the right of
    // the text the line's end is returned.
    for (int i = nStart; i < nEnd; ++i) {
        const int nWidth = MeasureText(-1, std::u16string_view(text).substr(size_t(nStart), size_t(i + 1 - nStart)),
                                       TEXT_FORMAT_NO_PREFIX, pFont).nWidth;
        if (nTarget < nWidth)
            return i;
    }
    return nEnd;
}

int CSEdit::OnLButtonDown(int x, int y, uint32_t nKeys)
{
    if (m_pInnerFocus) {
        // A reference of its own, because the inner item's handler may clear m_pInnerFocus while
        // it runs.
        const CRef<CInterfaceItem> pInner = m_pInnerFocus;
        return pInner->OnLButtonDown(x, y, nKeys);
    }
    // Asked before TakeFocus, which would change the answer.
    const bool bWasFocused = HasParentFocus();
    TakeFocus(1);
    if (m_nCaret < 0 || (m_dwState & CTRL_DISABLED))
        return 0;
    const int nIndex = CharIndexAtPoint(x, y);
    if (nIndex < 0)
        return 0;
    m_nCaret = nIndex;
    // The click that first focuses a filled single-line field selects all of it, so that typing
    // replaces the old text; later clicks only place the caret.
    if (!bWasFocused && !IsMultiLine() && !HasSelection() && !m_strText.IsEmpty()) {
        m_nSelStart = 0;
        m_nSelEnd = m_strText.GetLength();
    }
    UpdateLook();
    // A composition in progress stands at the caret.
    if (CImeContext* pContext = GetAttachedImeContext(); pContext && pContext->GetEdit() == this)
        pContext->PlaceComposition();
    return 1;
}

int CSEdit::OnLButtonUp(int x, int y, uint32_t nKeys)
{
    if (m_pInnerFocus) {
        const CRef<CInterfaceItem> pInner = m_pInnerFocus;
        return pInner->OnLButtonUp(x, y, nKeys);
    }
    TakeFocus(0);
    return 0;
}

int CSEdit::OnLButtonClick(int x, int y, uint32_t)
{
    if (!HasParentFocus())
        return 0;
    return Notify(IMSG_LBUTTONCLICK, PackPoint(x, y)) ? 1 : 0;
}

int CSEdit::OnMouseWheel(int, int, int nDelta, uint32_t)
{
    if (!IsMultiLine())
        return 0;
    // One step for each wheel event, however large the delta; a delta of 0 scrolls down.
    ScrollBy(0, nDelta <= 0 ? 1 : -1);
    return 1;
}

int CSEdit::OnMouseMove(int x, int y, uint32_t nKeys)
{
    // Dragging normally needs the focus, but a disabled field or one with kept glyph positions can
    // be dragged without it.
    const bool bMayDrag = (m_dwState & (EDIT_FOCUSED | CTRL_DISABLED)) || m_bGlyphPositions;
    if (!IsMultiLine() || !(nKeys & KEYS_DRAG_BUTTONS) || !bMayDrag) {
        CancelDragScroll();
        return CSScrollableItem::OnMouseMove(x, y, nKeys);
    }
    // Without a vertical bar there is nothing to drag.
    if (!m_pVBar && !IsDragPressed())
        return 1;
    return DragScroll(x, y);
}

int CSEdit::OnRButtonDown(int x, int y, uint32_t nKeys)
{
    if (!IsMultiLine())
        return CSScrollableItem::OnRButtonDown(x, y, nKeys);
    TakeFocus(1);
    return 1;
}

int CSEdit::OnMButtonDown(int x, int y, uint32_t nKeys)
{
    if (!IsMultiLine())
        return CSScrollableItem::OnMButtonDown(x, y, nKeys);
    TakeFocus(1);
    return 1;
}

int CSEdit::OnRButtonUp(int x, int y, uint32_t nKeys)
{
    // When the release ended a drag it is used up here and the base class does not see it.
    if (IsMultiLine() && EndDragScroll(nKeys))
        return 1;
    return CSScrollableItem::OnRButtonUp(x, y, nKeys);
}

int CSEdit::OnMButtonUp(int x, int y, uint32_t nKeys)
{
    if (IsMultiLine() && EndDragScroll(nKeys))
        return 1;
    return CSScrollableItem::OnMButtonUp(x, y, nKeys);
}

void CSEdit::ScrollBy(int dx, int dy)
{
    // The bar counts pixels when glyph positions are kept, so a step is a line height; otherwise
    // it counts lines. OnVScroll reads the value in the same two ways.
    const int nStep = m_bGlyphPositions ? LineHeight() : 1;
    // The bar's new position when it moved.
    const auto move = [nStep](CSScrollEdge* pBar, int nDelta) -> std::optional<int> {
        if (!pBar || nDelta == 0)
            return std::nullopt;
        const int nOld = pBar->GetValue();
        const int nNew = std::clamp(nOld + nDelta * nStep, pBar->GetMinimum(), pBar->GetMaximum());
        // At either end of the range nothing moved, so no scroll handler is called.
        if (nNew == nOld)
            return std::nullopt;
        pBar->SetValue(nNew, 1);
        return nNew;
    };
    if (const std::optional<int> x = move(m_pHBar.Get(), dx))
        OnHScroll(*x, 1);
    if (const std::optional<int> y = move(m_pVBar.Get(), dy))
        OnVScroll(*y, 1);
}

int CSEdit::OnXPadButtonDown(int nCode)
{
    // Scrolls in addition to the base class's handling, which still decides the result.
    ScrollForPad(nCode);
    return CSScrollableItem::OnXPadButtonDown(nCode);
}

int CSEdit::OnXPadButtonRepeat(int nCode)
{
    ScrollForPad(nCode);
    return CSScrollableItem::OnXPadButtonRepeat(nCode);
}

void CSEdit::ScrollForPad(int nCode)
{
    switch (nCode) {
    case PAD_LIST_UP: ScrollBy(0, -1); break;
    case PAD_LIST_DOWN: ScrollBy(0, 1); break;
    case PAD_DECREASE: ScrollBy(-1, 0); break;
    case PAD_INCREASE: ScrollBy(1, 0); break;
    default: break;
    }
}

// ---- focus ----

int CSEdit::OnFocus(int bGained)
{
    // A drag cannot go on once the focus is gone, so it ends even for a disabled field, which
    // returns early below.
    if (!bGained)
        CancelDragScroll();
    CSScrollableItem::OnFocus(bGained);
    if (m_dwState & CTRL_DISABLED)
        return 0;
    SetStateBits(EDIT_FOCUSED, bGained);
    // Text input and the input method are started and stopped only for fields that can be edited.
    if (!(m_dwState & EDIT_READ_ONLY)) {
        if (bGained)
            StartTextInput();
        else
            StopTextInput();
        FollowImeContext(bGained);
    }
    UpdateLook();
    return 0;
}

void CSEdit::SetFocus(CInterfaceItem* pItem, int bCapture)
{
    m_pInnerFocus.Share(pItem);
    // With no inner item left, a read-only field gives up the focus, while an editable one takes
    // it itself.
    if ((m_dwState & EDIT_READ_ONLY) && !pItem)
        DropParentFocus();
    else
        TakeFocus(bCapture);
}

int CSEdit::IsSelectable()
{
    return IsVisible() && !(m_dwState & (CTRL_DISABLED | EDIT_READ_ONLY)) ? 1 : 0;
}

void CSEdit::OnSelect(int bSelected)
{
    if (bSelected) {
        if (!HasParentFocus())
            TakeFocus(1);
    } else {
        DropParentFocus();
    }
}

int CSEdit::EnableWindow(int bEnable)
{
    if (!bEnable && (m_dwState & EDIT_FOCUSED))
        SetFocus(nullptr, 0);
    return CSScrollableItem::EnableWindow(bEnable);
}

int CSEdit::OnHScroll(int nValue, int)
{
    m_nOffsetX = int16_t(nValue);
    UpdateLook();
    return 1;
}

int CSEdit::OnVScroll(int nLine, int)
{
    // In this mode the value is a pixel offset: the laid-out text is only shifted and its clipping
    // marked for renewal, without UpdateLook.
    if (m_bGlyphPositions) {
        m_nTextOffset = -nLine;
        m_bClipOutOfDate = 1;
        return 1;
    }
    m_nOffsetY = int16_t(nLine * LineHeight());
    UpdateLook();
    return 1;
}

void CSEdit::KeepGlyphPositions()
{
    // Nothing in this code switches it off again; it changes the meaning of the vertical bar in
    // ScrollBy and OnVScroll and allows dragging without the focus.
    m_bGlyphPositions = true;
    m_bTextClipped = 1;
}
