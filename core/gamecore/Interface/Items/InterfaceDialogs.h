#pragma once
// What the interface root needs of the dialog toolkit (the dialog base, its controls and the hint
// panel's fading text): one interface and one global pointer, which the toolkit installs at start-up.
// Without one the root treats dialogs as plain items: closing a dialog only removes it from the stack,
// hover and hints show nothing, and dialogs take no window messages. Main thread only.
#include <cstdint>

class CInterfaceItem;
class CSStringW;
struct SInterfaceRect;

// Dialog state bits the root reads.
constexpr uint32_t DIALOG_STATE_CREATED = 0x8000;
constexpr uint32_t DIALOG_STATE_HIDDEN = 0x4000;
constexpr uint32_t DIALOG_STATE_ACTIVATING = 0x10000;
constexpr uint32_t DIALOG_STATE_OPAQUE = 0x200000;

class IInterfaceDialogs {
public:
    virtual ~IInterfaceDialogs() = default;
    // The state word of a dialog or control (0 for other items).
    virtual uint32_t GetStateWord(CInterfaceItem& item) = 0;
    // Closes a dialog (its window is destroyed and it leaves the stack).
    virtual void DestroyDialog(CInterfaceItem& dialog) = 0;
    // Closes a tool tip (detaches it from its owner and takes it off the stack).
    virtual void CloseToolTip(CInterfaceItem& toolTip) = 0;
    // Sets or clears a control's hover state.
    virtual void SetHover(CInterfaceItem& control, int bHover) = 0;
    // A dialog's window procedure.
    virtual int WindowProc(CInterfaceItem& dialog, int nMessage, int nWParam, int nLParam) = 0;
    // Selects the dialog's child with that id for pad navigation.
    virtual void SelectItemById(CInterfaceItem& dialog, int nId) = 0;
    // The dialog shows its pad context hint (the base hides the hint panel); its result.
    virtual int ShowContextHint(CInterfaceItem& dialog) = 0;
    virtual bool IsMessageBox(CInterfaceItem& dialog) = 0;
    // Reads the background links and the dialog templates of the loaded set.
    virtual void LoadSetDialogs() = 0;
    // The designers' layout tool: prints the dialog and item under the cursor; a key's scan code moves
    // the item (0: print only).
    virtual void PrintDialogLayoutAtCursor(int nScanCode) = 0;

    // ---- the hint panel ----
    // Makes the hint panel dialog (layer 10, opened without activation and pushed on the stack) with
    // its fading text panel at the rectangle, from template nTemplate; null when it cannot be made.
    virtual CInterfaceItem* CreateHintPanelDialog(const SInterfaceRect& panelRect, int nTemplate) = 0;
    // The hint panel control of the dialog, or null.
    virtual CInterfaceItem* GetHintPanel(CInterfaceItem& dialog) = 0;
    virtual const CSStringW& GetPanelText(CInterfaceItem& panel) = 0;
    virtual void SetPanelText(CInterfaceItem& panel, const CSStringW& strText) = 0;
    // 0 hides the control, anything else shows it.
    virtual void ShowPanel(CInterfaceItem& panel, int nCommand) = 0;
    virtual void SetPanelShown(CInterfaceItem& panel, bool bFade) = 0;
    virtual bool IsPanelShown(CInterfaceItem& panel) = 0;
};

IInterfaceDialogs* GetInterfaceDialogs();
// Installs the toolkit (null: none); returns the one installed before.
IInterfaceDialogs* SetInterfaceDialogs(IInterfaceDialogs* pDialogs);
