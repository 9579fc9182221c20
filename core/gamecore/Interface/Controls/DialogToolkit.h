#pragma once
// The dialog toolkit as the interface root sees it (IInterfaceDialogs): state words of dialogs and
// controls, closing, hover, window procedures, the pad hand-over and loading the dialog templates with
// the interface set. The shell installs it at start-up with InstallDialogToolkit; the hint panel's own
// dialog is made by the game widgets, so until they exist the toolkit makes none. Main thread only.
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
    int IsMessageBox(CInterfaceItem& dialog) override;
    void LoadSetDialogs() override;
    void PrintDialogLayoutAtCursor(int) override {}
    CInterfaceItem* CreateHintPanelDialog(const SInterfaceRect&, int) override { return nullptr; }
    CInterfaceItem* GetHintPanel(CInterfaceItem&) override { return nullptr; }
    const CSStringW& GetPanelText(CInterfaceItem& panel) override;
    void SetPanelText(CInterfaceItem&, const CSStringW&) override {}
    void ShowPanel(CInterfaceItem&, int) override {}
    void SetPanelShown(CInterfaceItem&, int) override {}
    int IsPanelShown(CInterfaceItem&) override { return 0; }
};

// Installs the one toolkit as the root's IInterfaceDialogs; returns the one installed before.
IInterfaceDialogs* InstallDialogToolkit();
