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
    // Makes a bar of the current geometry, keeping range, value and disabled bit of the one it replaces.
    void PlaceHBar();
    void PlaceVBar();
    void PlaceCorner();

    CRef<CSScrollEdge> m_pHBar;
    CRef<CSScrollEdge> m_pVBar;
    CRef<CSScrollBox> m_pCorner;
    CRef<CInterfaceItem> m_pInnerFocus;
};
