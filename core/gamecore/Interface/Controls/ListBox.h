#pragma once
// The list box: a vertical list of one-line wide texts with single, multiple, extended or no selection,
// sorted or in insertion order, scrolled by its bars, the wheel, the keyboard, the pad and a right- or
// middle-button drag. Only the lines on screen exist as items (CSListBoxLine, rebuilt whenever the top
// line, the content or the bars change); every line is otherwise a text and a measured size in the
// list's stores, so lists of many thousands of lines stay cheap. Selections reach the outermost dialog as
// message 17 (wparam the id, lparam the line), top-line changes as 0x115. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "gamecore/Interface/Controls/ScrollableItem.h"
#include "gamecore/Interface/Items/TextLayout.h"

// List box state bits.
constexpr uint32_t LIST_FOCUSED = 0x2;
constexpr uint32_t LIST_MODE_MASK = 0x300000;
constexpr uint32_t LIST_MODE_SINGLE = 0;
constexpr uint32_t LIST_MODE_NONE = 0x100000;
constexpr uint32_t LIST_MODE_MULTIPLE = 0x200000;
constexpr uint32_t LIST_MODE_EXTENDED = 0x300000;
constexpr uint32_t LIST_SORTED = 0x400000;
constexpr uint32_t LIST_DRAG_PRESSED = 0x800000;
constexpr uint32_t LIST_DRAGGING = 0x1000000;
constexpr uint32_t LIST_KEEP_FOCUS = 0x2000000;
constexpr uint32_t LIST_MARKUP = 0x4000000;

// The interface set's list box template.
constexpr int TEMPLATE_LIST_BOX = 6;

// Virtual keys the list and the edit read.
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_BACK = 0x08;

// One line on screen.
class CSListBoxLine : public CInterfaceItem {
public:
    static constexpr uint32_t NOT_SELECTED = 0x1;
    static constexpr uint32_t MARKED = 0x2;
    static constexpr uint32_t MARKUP = 0x10000;

    explicit CSListBoxLine(CInterfaceItem* pOwner) : m_pOwner(pOwner) {}
    void Setup(const SInterfaceRect& rect, CItemTemplate* pTemplate, const CSStringW& strText, int nOffsetX,
               uint32_t nState);
    void SetLineState(uint32_t nState);
    uint32_t GetLineState() const { return m_nState; }

    CInterfaceItem* GetParent() override { return m_pOwner; }
    int GetLookState() override { return (m_nState & 0x4000) ? -1 : int(m_nState & 0x3FFF); }
    const CSStringW& GetText() override { return m_strText; }
    uint32_t GetTextFormat() override { return (m_nState & MARKUP) ? 0xE5 : 0xA5; }
    int GetTextScrollX() override { return m_nOffsetX; }
    void SetOffsetX(int nOffsetX);

private:
    CInterfaceItem* m_pOwner;
    CSStringW m_strText;
    int m_nOffsetX = 0;
    uint32_t m_nState = 0x8001;
};

class CSListBox : public CSScrollableItem {
public:
    CSListBox();
    ~CSListBox() override;

    int Create(uint32_t nStyle, const SInterfaceRect& rect, CSDialog* pParent, int nId, CItemTemplate* pTemplate);
    // The index of the new line, or -1 when the index lies outside 0..count.
    int InsertLine(int nIndex, const CSStringW& strText);
    int AddLines(const CSArray<CSStringW>& arrTexts);
    int DeleteLine(int nIndex);
    void ResetContent();
    int FindString(const CSStringW& strText) const;
    int GetCount() const { return m_arrTexts.GetSize(); }
    const CSStringW& GetLineText(int nIndex) const { return m_arrTexts[nIndex]; }
    int GetCurSel() const;
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, int bSelect);
    virtual int SetCurSel(int nIndex, int bScroll);
    virtual int SetMarkedLine(int nIndex);
    int GetMarkedLine() const { return m_nMarked; }
    void SetTopLine(int nLine);
    int GetTopLine() const { return m_nTop; }
    int EnsureVisible(int nIndex);
    int IsLineVisible(int nIndex);
    // Lines counted on screen from the top line (the last may be partly inside) and their total height.
    int CountVisibleLines(int* pnTotalHeight = nullptr);
    int GetLineItemCount() const { return m_arrLineItems.GetSize(); }
    CSListBoxLine* GetLineItem(int nIndex) const { return m_arrLineItems[nIndex].Get(); }
    void ScrollHorizontally(int nSteps);
    virtual int Notify(int nMessage, int nValue);

    CInterfaceItem* GetChild(int nIndex) override;
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnRButtonDown(int x, int y, uint32_t nKeys) override;
    int OnMButtonDown(int x, int y, uint32_t nKeys) override;
    int OnRButtonUp(int x, int y, uint32_t nKeys) override;
    int OnMButtonUp(int x, int y, uint32_t nKeys) override;
    int OnLButtonDblClk(int x, int y, uint32_t nKeys) override;
    int OnKeyDown(int nKey, uint32_t nFlags) override;
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    int OnFocus(int bGained) override;
    void SetFocus(CInterfaceItem* pItem, int bCapture) override;
    int IsListBox() override { return 1; }
    int IsSelectable() override;
    void OnSelect(int bSelected) override;
    int EnableWindow(int bEnable) override;
    int OnHScroll(int nValue, int bFinal) override;
    int OnVScroll(int nLine, int bFinal) override;
    int GetVPageStep() override;
    int GetHPageStep() override;

protected:
    // The key's character offered to the dialog's mnemonics (while the dialog is open); true when taken.
    bool OfferMnemonic(int nKey);
    // Rebuilds the line items from the top line.
    void LayoutLines();
    STextSize MeasureLine(const CSStringW& strText, uint32_t nExtraFlags = 0);
    CItemTemplate* LineTemplate();
    // Fits both bars to the content; true when a bar appeared or went.
    bool FitBars();
    // Fully visible lines from the top line.
    int CountFullLines();
    void FollowTopLine();
    // Moves the top line by one for the wheel, the drag and the keys.
    void ScrollByLine(int nStep);
    int LineAtPoint(int x, int y);
    int PadMove(int nCode);
    void ApplyLineLook(int nLine);
    uint32_t Mode() const { return m_dwState & LIST_MODE_MASK; }
    bool IsMultiMode() const { return Mode() == LIST_MODE_MULTIPLE || Mode() == LIST_MODE_EXTENDED; }
    void ClickExtended(int nLine, uint32_t nKeys);
    int ReleaseDragButton(int nMessage, int x, int y, uint32_t nKeys);

    CSArray<CSStringW> m_arrTexts;
    CSArray<STextSize> m_arrSizes;
    CSArray<uint8_t> m_arrSelected;
    int m_nCurSel = -1;
    int m_nMarked = -1;
    CSArray<CRef<CSListBoxLine>> m_arrLineItems;
    int m_nTop = 0;
    int16_t m_nPressX = 0;
    int16_t m_nPressY = 0;
    int m_nWidest = 0;
};
