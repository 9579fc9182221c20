#pragma once
// The base of the interface's tool-tips: a small text panel that shows next to the pointer while the
// pointer rests over a hot area (and, for a control's tip, over that control) and disappears when the
// pointer leaves. A tip is not a child of a dialog: it lives on the dialog stack, is drawn in layer 10
// and gets the interface timer tick there. The owner control holds the counted reference to its tip;
// the tip refers back without counting. Subclasses create the tip (text, rectangle, hot area, owner)
// and push it on the stack. Main thread only.
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Items/InterfaceItem.h"

class CSDialogItem;

constexpr uint32_t TIP_HIDDEN = 0x4000;
constexpr uint32_t TIP_CREATED = 0x8000;
constexpr uint32_t TIP_SUPPRESSED = 0x10000;
constexpr uint32_t TIP_MARKUP = 0x1000000;
constexpr uint32_t TIP_RIGHT = 0x20000000;
constexpr uint32_t TIP_CENTRED = 0x40000000;
constexpr int TIP_LAYER = 10;
// Design pixels between the pointer and the top of a tip shown below it.
constexpr int TIP_POINTER_GAP = 24;

class CSToolTipCtrl : public CInterfaceItem {
public:
    CSToolTipCtrl();

    // Leaves the owner (which drops its reference), ends creation and leaves the dialog stack.
    virtual int DestroyToolTip();
    // 0 suppresses the tip (hiding it and ending the resting time); non-zero lets it show again.
    virtual int EnableToolTip(int bEnable);

    int Destroy() override;
    int IsCreated() override { return (m_dwState & TIP_CREATED) ? 1 : 0; }
    int GetDrawLayer() override { return m_nLayer; }
    int GetLookState() override { return (m_dwState & TIP_HIDDEN) ? -1 : 0; }
    int IsVisible() override { return (m_dwState & TIP_HIDDEN) ? 0 : 1; }
    const CSStringW& GetText() override { return m_strText; }
    uint32_t GetTextFormat() override;
    int HitTest(int, int, int) override { return 0; }
    CInterfaceItem* ChildFromPoint(int, int, int) override { return nullptr; }
    int OnTimer(uint32_t nTime) override;
    int IsToolTip() override { return 1; }

    uint32_t GetStateWord() const { return m_dwState; }

protected:
    void SetHidden(bool bHidden);
    // Shows the tip beside the pointer, kept on the screen.
    void ShowAt(int x, int y);
    // The pointer in interface pixels (x, y); true when it lies in rHot over the owner and the tip is not
    // suppressed.
    bool IsPointerOver(const SInterfaceRect& rHot, int& x, int& y);
    // Follows the pointer resting over the tip: true once it has rested at one place longer than nDelay;
    // a move starts the rest again.
    bool HasRestedLongerThan(int x, int y, uint32_t nTime, uint32_t nDelay);

    uint32_t m_dwState = 0xFFFFFFFF;
    CSStringW m_strText;
    SInterfaceRect m_rcHot;
    CSDialogItem* m_pOwner = nullptr;
    int m_nLastX = 0, m_nLastY = 0;
    int32_t m_nRestingSince = 0;
    int m_nLayer = TIP_LAYER;
};
