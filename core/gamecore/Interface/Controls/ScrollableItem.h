#pragma once
// The base of controls whose content can outgrow their client area (list box, edit, combo list, credits):
// up to two owned scroll bars, one along the bottom and one along the right of the client area, and a
// corner box between them while both exist. Bars come and go as the content needs them (or always show,
// disabled, when the always-show bits ask); the client rectangle shrinks while they exist; their value
// changes arrive in OnHScroll and OnVScroll. An inner focus item (a bar being dragged) receives the
// captured mouse. Bars and the corner are never children of the dialog. Main thread only.
#include "gamecore/Interface/Controls/BarControls.h"
#include "gamecore/Interface/Controls/DialogItem.h"

// Scrollable state bits.
constexpr uint32_t SCROLL_ALWAYS_V = 0x10000;
constexpr uint32_t SCROLL_ALWAYS_H = 0x20000;
constexpr uint32_t SCROLL_NEVER_V = 0x40000;
constexpr uint32_t SCROLL_NEVER_H = 0x80000;

// The corner piece between the two bars.
constexpr int TEMPLATE_CORNER_BOX = 12;

class CSScrollBox : public CInterfaceItem {
public:
    explicit CSScrollBox(CInterfaceItem* pOwner) : m_pOwner(pOwner) {}
    // Takes its template's size at the top-left position.
    int Create(int x, int y, CItemTemplate* pTemplate);
    CInterfaceItem* GetParent() override { return m_pOwner; }

private:
    CInterfaceItem* m_pOwner;
};

class CSScrollableItem : public CSDialogItem {
public:
    CSScrollableItem();
    ~CSScrollableItem() override;

    // Fits the horizontal bar to the range first..last; 0 when no bar could be placed.
    int UpdateHScroll(int nFirst, int nLast);
    // Fits the vertical bar to the range 0..maximum; 0 when no bar could be placed.
    int UpdateVScroll(int nMaximum);
    CSScrollEdge* GetHBar() const { return m_pHBar.Get(); }
    CSScrollEdge* GetVBar() const { return m_pVBar.Get(); }
    CSScrollBox* GetCornerBox() const { return m_pCorner.Get(); }

    // A bar reports its value: the vertical bar to OnVScroll, the horizontal one to OnHScroll.
    virtual void OnScrollBarPos(CSScrollEdge* pBar, int nValue, int bFinal);
    virtual int OnHScroll(int, int) { return 0; }
    virtual int OnVScroll(int, int) { return 0; }
    virtual int GetVPageStep() { return 0; }
    virtual int GetHPageStep() { return 0; }

    CInterfaceItem* GetChild(int nIndex) override;
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnFocus(int bGained) override;
    CInterfaceItem* GetFocus(int* pbCaptured) override;
    void SetFocus(CInterfaceItem* pItem, int bCapture) override;
    SInterfaceRect GetClientRect() override;

protected:
    // Creates the item and shows at once the bars its state always shows.
    void CreateWithBars(const SInterfaceRect& rect, int nId, uint32_t nState, CItemTemplate* pTemplate,
                        CSDialog* pParent, uint32_t nPlacement);
    // The client rectangle without the bars.
    SInterfaceRect GetBareClientRect() { return CSDialogItem::GetClientRect(); }
    CItemTemplate* BarTemplate(bool bVertical);
    int BarThickness(bool bVertical);
    // Drag scrolling with the right or middle button held (lists, multi-line fields): the first move notes
    // the press point and takes the focus with capture; a move 5 scaled pixels from it starts dragging;
    // then every move that far above or below it scrolls a step (DragScrollBy, 1 down through the
    // content when the pointer is above) and the pointer goes back to the press point. 2 for a dragging
    // move, else 1.
    int DragScroll(int x, int y);
    // One step of the drag: 1 down through the content, -1 up.
    virtual void DragScrollBy(int) {}
    // Ends a drag; true when the button ended a drag rather than a press. The focus goes unless the left
    // button is still down.
    bool EndDragScroll(uint32_t nKeys);
    void CancelDragScroll() { m_nDrag = DRAG_NONE; }
    bool IsDragPressed() const { return m_nDrag != DRAG_NONE; }
    // Makes a bar of the current geometry, keeping range, value and disabled bit of the one it replaces.
    void PlaceHBar();
    void PlaceVBar();
    void PlaceCorner();

    CRef<CSScrollEdge> m_pHBar;
    CRef<CSScrollEdge> m_pVBar;
    CRef<CSScrollBox> m_pCorner;
    CRef<CInterfaceItem> m_pInnerFocus;

private:
    enum EDrag : uint8_t { DRAG_NONE, DRAG_PRESSED, DRAG_DRAGGING };
    EDrag m_nDrag = DRAG_NONE;
    int16_t m_nPressX = 0;
    int16_t m_nPressY = 0;
};

// The mouse buttons held that drag-scroll (right, middle) and the left one, in the key flags.
constexpr uint32_t KEYS_DRAG_BUTTONS = 0x12;
constexpr uint32_t KEYS_LEFT_BUTTON = 0x1;
