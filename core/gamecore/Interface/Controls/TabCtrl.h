#pragma once
// The tab control: a row of headers above a page area and one page dialog per tab, of which only the
// current one shows. Every message of a page's controls goes to the window procedure of the dialog that
// holds the control, so one dialog procedure handles all pages; that procedure may refuse a header
// click (message -552, lparam the header index) with 0. Headers and pages are the control's children
// (even child indexes the headers, odd ones the pages). Tabs are only ever inserted. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"

class CSTabCtrl;

constexpr int DMSG_TAB_SELECTING = -552;
constexpr int TEMPLATE_TAB_CTRL = 8;
constexpr int TEMPLATE_TAB_PAGE = 21;

// One header: its look state is 1 while its tab is current.
class CSTabName : public CInterfaceItem {
public:
    int Create(CSTabCtrl* pOwner, const CSStringW& strCaption, int nMnemonic, const SInterfaceRect& rect,
               CItemTemplate* pTemplate);
    // Clicks the header's centre when the character is its mnemonic.
    virtual int OnMnemonic(int nChar);

    int GetLookState() override;
    const CSStringW& GetText() override { return m_strCaption; }
    CInterfaceItem* GetParent() override;

private:
    CSTabCtrl* m_pOwner = nullptr;
    CSStringW m_strCaption;
    int m_nMnemonic = -1;
};

// One page, built from its own dialog template with the page template.
class CSTabDialog : public CSDialog {
public:
    explicit CSTabDialog(int nDialogId);
    void SetOwner(CSTabCtrl* pOwner) { m_pOwner = pOwner; }

    CInterfaceItem* GetParent() override;
    int OnXPadButtonDown(int nCode) override;
    void SetFocus(CInterfaceItem* pItem, int bCapture) override;
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int ShowWindow(int bShow) override;

private:
    CSTabCtrl* m_pOwner = nullptr;
};

class CSTabCtrl : public CSDialogItem {
public:
    // The rectangle given is the header row and the page area; the control's own rectangle is the page
    // area. 0 when the control cannot be created.
    int Create(const SInterfaceRect& rect, CItemTemplate* pTemplate, uint32_t nStyle, CSDialog* pParent, int nId);
    // Inserts a tab (adopting the caller's reference to the page) and makes it current; 0 for an index
    // outside 0..count.
    int InsertItem(int nIndex, CSTabDialog* pPage, const CSStringW& strCaption);
    // Answers the previous current index; the index must be that of a tab.
    int SetCurSel(int nIndex);
    int GetCurSel() const { return m_nCurrent; }
    CSTabDialog* GetCurPage() const;
    int GetTabCount() const { return m_arrPages.GetSize(); }
    CSTabName* GetHeader(int nIndex) const { return m_arrHeaders[nIndex].Get(); }
    CSTabDialog* GetPage(int nIndex) const { return m_arrPages[nIndex].Get(); }
    // The next or previous tab, cyclically (the pad's page codes).
    void StepTab(int nStep);

    CInterfaceItem* GetChild(int nIndex) override;
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    int OnMouseMove(int x, int y, uint32_t nKeys) override;
    int OnLButtonDown(int x, int y, uint32_t nKeys) override;
    int OnLButtonUp(int x, int y, uint32_t nKeys) override;
    int OnLButtonClick(int x, int y, uint32_t nKeys) override;
    int OnLButtonDblClk(int x, int y, uint32_t nKeys) override;
    int OnRButtonDown(int x, int y, uint32_t nKeys) override;
    int OnRButtonUp(int x, int y, uint32_t nKeys) override;
    int OnMouseWheel(int x, int y, int nDelta, uint32_t nKeys) override;
    int OnKeyDown(int nKey, uint32_t nFlags) override;
    int OnKeyUp(int nKey, uint32_t nFlags) override;
    int OnXPadButtonDown(int nCode) override;
    int OnXPadButtonRepeat(int nCode) override;
    int OnXPadButtonUp(int nCode) override;
    void SetFocus(CInterfaceItem* pItem, int bCapture) override;
    int IsTabCtrl() override { return 1; }
    CInterfaceItem* FindItem(int nId) override;
    int OnMnemonic(int nChar) override;
    void OnSelect(int bSelected) override;

private:
    template <class TCall>
    int ToCurrentPage(TCall call);
    CItemTemplate* HeaderTemplate() const;
    int HeaderHeight() const;

    CSArray<CRef<CSTabDialog>> m_arrPages;
    CSArray<CRef<CSTabName>> m_arrHeaders;
    int m_nCurrent = -1;
    SInterfaceRect m_rcCreated;
};
