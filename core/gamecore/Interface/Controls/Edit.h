#pragma once
// The text entry control: one line or several, aligned left, centred or right, optionally read-only,
// digits-only or shown as stars, with a caret, a keyboard selection, clipboard copy, cut and paste
// (Control+C, Control+Insert, Shift+Delete, Shift+Insert, Control+V), scroll bars and the wheel. The
// dialog is asked before a character is inserted (0x102) and before another key is handled (0x106);
// changes are reported as 0x400 before and 0x300 after the look is rebuilt, Enter in a one-line edit as
// 0x501. Its text never holds more than CARET_POSITION_LIMIT characters, so the caret word that the text
// layout draws from stays unambiguous. Shift and Control come in the flags word (0x4, 0x8). Main thread.
#include "gamecore/Interface/Controls/ScrollableItem.h"
#include "gamecore/Interface/Items/TextLayout.h"

#include <string>

// Edit state bits.
constexpr uint32_t EDIT_FOCUSED = 0x2;
constexpr uint32_t EDIT_ALIGN_MASK = 0x300000;
constexpr uint32_t EDIT_CENTRED = 0x100000;
constexpr uint32_t EDIT_RIGHT = 0x200000;
constexpr uint32_t EDIT_WRAP = 0x400000;
constexpr uint32_t EDIT_MARKUP = 0x800000;
constexpr uint32_t EDIT_DIGITS = 0x1000000;
constexpr uint32_t EDIT_READ_ONLY = 0x2000000;
constexpr uint32_t EDIT_PASSWORD = 0x4000000;
constexpr uint32_t EDIT_MULTILINE = 0x8000000;
constexpr uint32_t EDIT_AUTO_H = 0x10000000;
constexpr uint32_t EDIT_AUTO_V = 0x20000000;

// Edit styles of the templates.
constexpr uint32_t ES_CENTER = 0x1;
constexpr uint32_t ES_RIGHT = 0x2;
constexpr uint32_t ES_MULTILINE = 0x4;
constexpr uint32_t ES_PASSWORD = 0x20;
constexpr uint32_t ES_AUTOVSCROLL = 0x40;
constexpr uint32_t ES_AUTOHSCROLL = 0x80;
constexpr uint32_t ES_NOHIDESEL = 0x100;
constexpr uint32_t ES_OEMCONVERT = 0x400;  // the length is limited to what the field's width shows
constexpr uint32_t ES_READONLY = 0x800;
constexpr uint32_t ES_NUMBER = 0x2000;

// Where the caret stands from the text's origin, in pixels.
struct SCaretOffset {
    int x = 0;
    int y = 0;
};

class CSEdit : public CSScrollableItem {
public:
    int Create(CItemTemplate* pTemplate, CSDialog* pParent, uint32_t nStyle, const SInterfaceRect& rect, int nId);
    // Inserts at the caret (replacing the selection) what the maximum length allows; the new caret.
    int InsertText(std::u16string_view text);
    void DeleteSelection();
    void Copy();
    void Paste();
    void UpdateScroll(int bFitBars);
    // After the text was set from outside: the text follows an enabled vertical bar; a field that may
    // have no vertical bar places a short text so that a line stays free below it.
    void UpdateScrollBar();
    // Moves each bar that exists by its delta in steps (a line, or a line height in glyph-position
    // mode), within its range; the text follows a bar that moved.
    void ScrollBy(int dx, int dy);
    void SetMaxLength(int nLength);
    int GetMaxLength() const { return m_nMaxLength; }
    int GetCaret() const { return m_nCaret; }
    int GetSelectionStart() const { return m_nSelStart; }
    int GetSelectionEnd() const { return m_nSelEnd; }
    void SetSelection(int nStart, int nEnd);
    void SetCaret(int nCaret) { m_nCaret = nCaret; }
    // The caret's place in the shown text (stars for a password): the width of its line's text before
    // it across, a line height down for every newline before it; the text's scroll is not taken off.
    SCaretOffset GetCaretOffset();
    virtual int Notify(int nMessage, int nValue);

    const CSStringW& GetText() override;
    uint32_t GetTextFormat() override;
    int GetTextScrollX() override { return m_nOffsetX; }
    int GetTextScrollY() override { return m_nOffsetY; }
    uint32_t GetCaretState() override;
    int OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys) override;
    // A multi-line field scrolls while dragged with the right or middle button; a one-line field
    // reports those buttons to the dialog.
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int OnRButtonDown(int x, int y, uint32_t nKeys) override;
    int OnRButtonUp(int x, int y, uint32_t nKeys) override;
    int OnMButtonDown(int x, int y, uint32_t nKeys) override;
    int OnMButtonUp(int x, int y, uint32_t nKeys) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnLButtonClick(int x, int y, uint32_t nKeys) override;
    int OnKeyDown(int nKey, uint32_t nFlags) override;
    int OnKeyUp(int nKey, uint32_t nFlags) override;
    // The pad's list codes scroll the text a step up, down, left or right; every code then goes on to
    // the dialog as from any control, so the screens that answer pad codes keep them.
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    int OnFocus(int bGained) override;
    void SetFocus(CInterfaceItem* pItem, int bCapture) override;
    int IsEdit() override { return 1; }
    const CSStringW& GetControlText() override { return m_strText; }
    int SetControlText(const CSStringW& strText) override;
    int IsSelectable() override;
    void OnSelect(int bSelected) override;
    int EnableWindow(int bEnable) override;
    int OnHScroll(int nValue, int bFinal) override;
    // Vertical scrolling in lines, or, in glyph-position mode, in pixels.
    int OnVScroll(int nLine, int bFinal) override;
    // Glyph-position mode: the text is laid out once and drawn clipped, and vertical scrolling moves
    // its glyphs by pixels instead of laying the text out again at each step.
    void KeepGlyphPositions();
    bool KeepsGlyphPositions() const { return m_bGlyphPositions; }

private:
    void LimitLengthToWidth(CItemTemplate* pTemplate);
    bool IsMultiLine() const { return (m_dwState & EDIT_MULTILINE) != 0; }
    bool HasSelection() const { return m_nSelStart < m_nSelEnd; }
    int LineHeight();
    std::u16string Text() const;
    void StoreText(const std::u16string& text);
    // Handles one typed character; -1 when the key is not taken, 1 when it ends the key.
    int TypeCharacter(char16_t ch, bool& bEnds);
    int MoveCaretForKey(int nVirtualKey);
    void FollowCaretSelection(int nOldCaret, int nNewCaret, bool bShift);
    void DeleteAt(int nIndex);
    void ScrollForPad(int nCode);
    void DragScrollBy(int nStep) override { ScrollBy(0, nStep); }
    // The dialog's input method context follows the focus: attached on gaining it, detached on losing it.
    void FollowImeContext(int bGained);
    int CharIndexAtPoint(int x, int y);

    int m_nCaret = 0;
    int m_nSelStart = 0;
    int m_nSelEnd = -1;
    int16_t m_nOffsetX = 0;
    int16_t m_nOffsetY = 0;
    int m_nMaxLength = CARET_POSITION_LIMIT;
    bool m_bGlyphPositions = false;
    CSStringW m_strText;
    CSStringW m_strShown;
};
