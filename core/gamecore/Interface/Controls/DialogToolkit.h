#pragma once
// The dialog toolkit as the interface root sees it (IInterfaceDialogs): state words of dialogs and
// controls, closing, hover, window procedures, the pad hand-over and loading the dialog templates with
// the interface set, and the pad's hint panel with its fading text. The shell installs it at start-up
// with InstallDialogToolkit. Main thread only.
#include "gamecore/Interface/Items/InterfaceDialogs.h"

class CDialogToolkit final : public IInterfaceDialogs {
public:
    uint32_t GetStateWord(CInterfaceItem& item) override;
    void DestroyDialog(CInterfaceItem& dialog) override;
    void CloseToolTip(CInterfaceItem& toolTip) override;
    void SetHover(CInterfaceItem& control, int bHover) override;
    int WindowProc(CInterfaceItem& dialog, int nMessage, int nWParam, int nLParam) override;
    void SelectItemById(CInterfaceItem& dialog, int nId) override;
    int ShowContextHint(CInterfaceItem& dialog) override;
    bool IsMessageBox(CInterfaceItem& dialog) override;
    void LoadSetDialogs() override;
    void PrintDialogLayoutAtCursor(int nScanCode) override;
    CInterfaceItem* CreateHintPanelDialog(const SInterfaceRect& panelRect, int nTemplate) override;
    CInterfaceItem* GetHintPanel(CInterfaceItem& dialog) override;
    const CSStringW& GetPanelText(CInterfaceItem& panel) override;
    void SetPanelText(CInterfaceItem& panel, const CSStringW& strText) override;
    void ShowPanel(CInterfaceItem& panel, int nCommand) override;
    void SetPanelShown(CInterfaceItem& panel, bool bFade) override;
    bool IsPanelShown(CInterfaceItem& panel) override;
};

// Installs the one toolkit as the root's IInterfaceDialogs; returns the one installed before.
IInterfaceDialogs* InstallDialogToolkit();
