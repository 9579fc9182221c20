#pragma once
// The base of every control inside a dialog: parent dialog, control id, a state word whose low bits pick
// the template look, an optional tool-tip, placement inside the parent's client area, and the forwarding
// of raw input to the outermost dialog's window procedure as window messages with the control id in
// wparam. The parent's child array holds the control's reference. CSControledItem is a passive part of
// a control (frame pieces) that shows its owner's look. Main thread only.
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Items/InterfaceItem.h"

#include <cstdint>

class CSDialog;
class CSToolTipCtrl;

// State word bits every control shares (bits 16-30 are each class's own).
constexpr uint32_t CTRL_DISABLED = 0x1;
constexpr uint32_t CTRL_PRESSED = 0x4;
constexpr uint32_t CTRL_CHECKED = 0x8;
constexpr uint32_t CTRL_HOVER = 0x10;
constexpr uint32_t CTRL_MARKED = 0x20;
constexpr uint32_t CTRL_LOOK_MASK = 0x3FFF;
constexpr uint32_t CTRL_HIDDEN = 0x4000;
constexpr uint32_t CTRL_CREATED = 0x8000;
constexpr uint32_t CTRL_GROUP = 0x80000000;

// Placement flags of CSDialogItem::Create.
constexpr uint32_t PLACE_TOP = 0x1;
constexpr uint32_t PLACE_BOTTOM = 0x2;
constexpr uint32_t PLACE_LEFT = 0x4;
constexpr uint32_t PLACE_RIGHT = 0x8;
constexpr uint32_t PLACE_ABSOLUTE = 0x10;

// Template style bits every control converts.
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_DISABLED = 0x8000000;
constexpr uint32_t WS_GROUP = 0x20000;
constexpr uint32_t WS_TABSTOP = 0x10000;
constexpr uint32_t WS_BORDER = 0x800000;
constexpr uint32_t WS_VSCROLL = 0x200000;
constexpr uint32_t WS_HSCROLL = 0x100000;

// The common conversion of a template style into state bits: hidden, disabled, group start.
uint32_t StateFromStyle(uint32_t nStyle);
// Placement flag 0x10 for WS_POPUP, else 0.
uint32_t PlacementFromStyle(uint32_t nStyle);

class CSDialogItem : public CInterfaceItem {
public:
    CSDialogItem();
    ~CSDialogItem() override;

    // The common creation step: scaled and offset into the parent's client area unless absolute, fitted
    // to the template, made a child of the parent. Always 1.
    int Create(const SInterfaceRect& rect, int nId, uint32_t nState, CItemTemplate* pTemplate, CSDialog* pParent,
               uint32_t nPlacement);
    // Stores a new state word and rebuilds the look; answers the new word.
    uint32_t SetFlags(uint32_t nState);
    void SetStateBits(uint32_t nBits, int bSet);
    // Takes a reference on the tool-tip (null: none).
    void SetToolTip(CInterfaceItem* pToolTip);
    // The lower-cased mnemonic character of a caption, -1 when none (always while the pad drives).
    static int GetMnemonic(const CSStringW& strCaption);
    // Replaces the template, refitting the rectangle to a changed fixed size.
    void SetTemplate(CItemTemplate* pTemplate, int bRedraw);

    int GetId() const { return m_nId; }
    uint32_t GetStateWord() const { return m_dwState; }
    CSDialog* GetParentDialog() const { return m_pParent; }
    CInterfaceItem* GetToolTip() const { return m_pToolTip.Get(); }
    // Sends a message to the outermost dialog with the control id; the procedure's answer.
    int NotifyRoot(int nMessage, int nLParam);

    // ---- virtual operations of CInterfaceItem ----
    int Destroy() override;
    int IsCreated() override { return (m_dwState & CTRL_CREATED) ? 1 : 0; }
    CInterfaceItem* GetParent() override;
    int GetLookState() override;
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnRButtonDown(int x, int y, uint32_t nKeys) override;
    int OnRButtonUp(int x, int y, uint32_t nKeys) override;
    int OnMButtonDown(int x, int y, uint32_t nKeys) override;
    int OnMButtonUp(int x, int y, uint32_t nKeys) override;
    int OnLButtonClick(int x, int y, uint32_t nKeys) override;
    int OnLButtonDblClk(int x, int y, uint32_t nKeys) override;
    int OnRButtonClick(int x, int y, uint32_t nKeys) override;
    int OnRButtonDblClk(int x, int y, uint32_t nKeys) override;
    int OnMButtonClick(int x, int y, uint32_t nKeys) override;
    int OnMButtonDblClk(int x, int y, uint32_t nKeys) override;
    int OnKeyDown(int nKey, uint32_t nFlags) override;
    int OnKeyUp(int nKey, uint32_t nFlags) override;
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    int OnXPadButtonUp(int nCode) override;
    int IsDialogItem() override { return 1; }
    int IsVisible() override { return (m_dwState & CTRL_HIDDEN) ? 0 : 1; }
    int IsEffectPlaying() override;

    // ---- virtual operations of controls ----
    // Leaves the parent (dropping its focus when it is the focus item); what RemoveItem answers.
    virtual int DestroyWindow();
    virtual CInterfaceItem* FindItem(int nId) { return nId == m_nId ? this : nullptr; }
    // Offered a lower-case character by the dialog's mnemonic dispatch; 0: not taken.
    virtual int OnMnemonic(int) { return 0; }
    virtual const CSStringW& GetControlText();
    virtual int SetControlText(const CSStringW&) { return 0; }
    virtual int IsSelectable() { return 0; }
    virtual void OnSelect(int) {}
    virtual int SetParent(CSDialog* pDialog, int dx, int dy);
    // Answers the new hidden bit when it changes, else 1 when visible and 0 when hidden.
    virtual uint32_t ShowWindow(int bShow);
    virtual int IsRadioButton() { return 0; }
    // Answers the previous disabled bit.
    virtual int EnableWindow(int bEnable);
    // Asks the parent to make this control its focus item.
    virtual int TakeFocus(int bCapture);
    virtual void SetHover(int bHover) { SetStateBits(CTRL_HOVER, bHover); }

protected:
    // True while this control is the parent's focus item.
    bool HasParentFocus();
    // True while this control is the parent's focus item with the mouse capture.
    bool HasParentCapture();
    void DropParentFocus();

private:
    CSToolTipCtrl* OwnToolTip() const;
    // Takes the tip off the dialog stack (when still created) and lets it go; a dying owner skips the
    // tip's own hide notice.
    void DestroyOwnToolTip(bool bOwnerAlive);

protected:
    CSDialog* m_pParent = nullptr;
    CRef<CInterfaceItem> m_pToolTip;
    int m_nId = 0;
    uint32_t m_dwState = 0;
};

// A passive part of a control: its parent is the owner and it shows the owner's look state.
class CSControledItem : public CInterfaceItem {
public:
    explicit CSControledItem(CInterfaceItem* pOwner) : m_pOwner(pOwner) {}
    CInterfaceItem* GetParent() override { return m_pOwner; }
    int GetLookState() override { return m_pOwner ? m_pOwner->GetLookState() : -1; }

private:
    CInterfaceItem* m_pOwner;
};

// 1 when the item's template has a hover look.
int HasHoverState(CInterfaceItem& item);
