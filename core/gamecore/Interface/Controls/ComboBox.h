#pragma once
// The combo box: a one-line field, a list and, for the drop-down kinds, a square drop button in one
// control. The parts are the combo's own children, not the dialog's: the combo routes focus, mouse, keys
// and pad codes to them and turns their notifications into its own messages to the root dialog (5 after
// a selection, after each forwarded field message and after pad moves). Main thread only.
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/Edit.h"
#include "gamecore/Interface/Controls/ListBox.h"

class CSComboBox;

// Kinds (state bits 0x30000) and flags.
constexpr uint32_t COMBO_KIND_MASK = 0x30000;
constexpr uint32_t COMBO_SIMPLE = 0x10000;
constexpr uint32_t COMBO_DROPDOWN = 0x20000;
constexpr uint32_t COMBO_DROPDOWN_LIST = 0x30000;
constexpr uint32_t COMBO_FOCUS_CAPTURE = 0x40000;
constexpr uint32_t COMBO_MARKUP = 0x80000;
// Template styles.
constexpr uint32_t CBS_SIMPLE = 1;
constexpr uint32_t CBS_DROPDOWN = 2;
constexpr uint32_t CBS_DROPDOWNLIST = 3;
constexpr uint32_t CBS_OWNERDRAWFIXED = 0x10;
constexpr uint32_t CBS_OWNERDRAWVARIABLE = 0x20;
constexpr uint32_t CBS_NOINTEGRALHEIGHT = 0x400;
constexpr int TEMPLATE_COMBO_BOX = 32;

// Gives the combo the focus for one of its parts; 0 for a part whose combo is gone.
int FocusComboPart(CSComboBox* pCombo, CInterfaceItem* pPart, int bCapture);

// A part of a combo: its parent is the combo, which takes the focus for it and hears its notifications.
template <class TControl>
class CSComboPart : public TControl {
public:
    explicit CSComboPart(CSComboBox* pCombo) : m_pCombo(pCombo) {}
    // The combo is going: a part that something still holds (the hover item) stands alone.
    void DetachCombo() { m_pCombo = nullptr; }
    CInterfaceItem* GetParent() override;
    int TakeFocus(int bCapture) override { return FocusComboPart(m_pCombo, this, bCapture); }

protected:
    CSComboBox* m_pCombo;
};

class CSComboEdit : public CSComboPart<CSEdit> {
public:
    using CSComboPart::CSComboPart;
    int Notify(int nMessage, int nValue) override;
};

// The drop list tells the combo whether a choice came from the mouse (the value as it is) or from the
// keyboard (its complement), so that moving through the open list with the arrow keys keeps it open.
class CSComboList : public CSComboPart<CSListBox> {
public:
    using CSComboPart::CSComboPart;
    int Notify(int nMessage, int nValue) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    // Enter closes the list as a click beside the combo does.
    int OnKeyDown(int nKey, uint32_t nFlags) override;
};

class CSComboButton : public CSComboPart<CSButton> {
public:
    using CSComboPart::CSComboPart;
    int Notify(int nMessage, int nLParam) override;
};

class CSComboBox : public CSDialogItem {
public:
    ~CSComboBox() override;
    // 0 when the control cannot be created.
    int Create(uint32_t nStyle, const SInterfaceRect& rect, CSDialog* pParent, int nId, CItemTemplate* pTemplate);
    int GetCurSel() const;
    void ShowDropList(int bShow);
    bool IsDropListShown() const;
    // The drop-down list while it is open: it lies over the controls below the combo, so the dialog draws
    // it after them and offers it the pointer first.
    CSComboList* GetOpenDropList() const;
    virtual int SetCurSel(int nIndex, int bScroll);
    virtual int SetMarkedLine(int nIndex);
    virtual int OnListNotify(int nMessage, int nValue);
    virtual int OnEditNotify(int nMessage, int nValue);
    virtual int OnButtonNotify(int nMessage);

    CSComboEdit* GetEditPart() const { return m_pEdit.Get(); }
    CSComboList* GetListPart() const { return m_pList.Get(); }
    CSComboButton* GetButtonPart() const { return m_pButton.Get(); }
    uint32_t GetKind() const { return m_dwState & COMBO_KIND_MASK; }

    CInterfaceItem* GetChild(int nIndex) override;
    int HitTest(int x, int y, int nFlag) override;
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    void Draw() override;
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnLButtonClick(int x, int y, uint32_t nKeys) override;
    int OnKeyDown(int nKey, uint32_t nFlags) override;
    int OnKeyUp(int nKey, uint32_t nFlags) override;
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    int OnFocus(int bGained) override;
    CInterfaceItem* GetFocus(int* pbCaptured) override;
    void SetFocus(CInterfaceItem* pItem, int bCapture) override;
    int IsComboBox() override { return 1; }
    const CSStringW& GetControlText() override;
    int SetControlText(const CSStringW& strText) override;
    int IsSelectable() override;
    void OnSelect(int bSelected) override;
    int EnableWindow(int bEnable) override;

private:
    template <class TCall>
    int ToFocusPart(TCall call, int nNone);
    bool IsDropDown() const { return GetKind() == COMBO_DROPDOWN || GetKind() == COMBO_DROPDOWN_LIST; }
    bool IsFieldDisabled() const;
    int HandlePadCode(int nCode, bool bRepeat);
    void MoveSelection(int nStep);

    CRef<CSComboEdit> m_pEdit;
    CRef<CSComboList> m_pList;
    CRef<CSComboButton> m_pButton;
    CRef<CInterfaceItem> m_pFocusPart;
};

// Empties the list and the field.
void ResetComboBox(CSComboBox& combo);

template <class TControl>
CInterfaceItem* CSComboPart<TControl>::GetParent()
{
    return m_pCombo;
}
