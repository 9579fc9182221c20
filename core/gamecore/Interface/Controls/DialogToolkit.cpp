/*
 * Carries calls made on plain CInterfaceItem references over to the dialog classes behind them.
 * Where a method needs a concrete type it asks with dynamic_cast, and an item of another type gets
 * a fallback: nothing happens, or the result is 0, false or an empty string. The other methods
 * pass straight on to free functions for templates, backgrounds, layout printing and pad hints.
 * The object holds no state of its own, and a single static instance is handed to the interface
 * root.
 */
#include "gamecore/Interface/Controls/DialogToolkit.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogBackgrounds.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/DialogLayoutTool.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Controls/PadHintDialog.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

namespace {

// Null when the item is not a CStaticFade; the panel methods below rely on that to ignore other
// items.
CStaticFade* AsPanel(CInterfaceItem& panel)
{
    return dynamic_cast<CStaticFade*>(&panel);
}

} // namespace

uint32_t CDialogToolkit::GetStateWord(CInterfaceItem& item)
{
    if (auto* pDialog = dynamic_cast<CSDialog*>(&item))
        return pDialog->GetStateWord();
    if (auto* pControl = dynamic_cast<CSDialogItem*>(&item))
        return pControl->GetStateWord();
    return 0;
}

void CDialogToolkit::DestroyDialog(CInterfaceItem& dialog)
{
    // A CSDialog goes through its own closing; other items have no such step and are only handed
    // to RemoveDialog.
    if (auto* pDialog = dynamic_cast<CSDialog*>(&dialog))
        pDialog->DestroyWindow();
    else
        RemoveDialog(&dialog);
}

void CDialogToolkit::CloseToolTip(CInterfaceItem& toolTip)
{
    RemoveDialog(&toolTip);
}

void CDialogToolkit::SetHover(CInterfaceItem& control, int bHover)
{
    if (auto* pControl = dynamic_cast<CSDialogItem*>(&control))
        pControl->SetHover(bHover);
}

int CDialogToolkit::WindowProc(CInterfaceItem& dialog, int nMessage, int nWParam, int nLParam)
{
    auto* pDialog = dynamic_cast<CSDialog*>(&dialog);
    if (!pDialog)
        return 0;
    // A message may make the dialog close itself; the reference keeps the object alive until its
    // window procedure has returned.
    const DialogRef pHeld = HoldDialog(pDialog);
    return pDialog->WindowProc(nMessage, nWParam, nLParam);
}

void CDialogToolkit::SelectItemById(CInterfaceItem& dialog, int)
{
    // The hand-over of the activation selects the dialog's initial pad item, the default button first.
    if (auto* pDialog = dynamic_cast<CSDialog*>(&dialog))
        pDialog->SelectInitialItem(0, 1, 0);
}

int CDialogToolkit::ShowContextHint(CInterfaceItem& dialog)
{
    auto* pDialog = dynamic_cast<CSDialog*>(&dialog);
    if (!pDialog)
        return 0;
    pDialog->UpdatePadHints();
    // Says that the item was a dialog, not that a hint is now showing.
    return 1;
}

bool CDialogToolkit::IsMessageBox(CInterfaceItem& dialog)
{
    auto* pDialog = dynamic_cast<CSDialog*>(&dialog);
    return pDialog && pDialog->IsMessageBox();
}

void CDialogToolkit::LoadSetDialogs()
{
    LoadDialogTemplates();
    // The links and the message-box layout belong to the set just loaded.
    LoadDialogBackgroundData();
}

// The leading :: in the body picks the free function of the same name; without it the method would
// call itself.
void CDialogToolkit::PrintDialogLayoutAtCursor(int nScanCode)
{
    ::PrintDialogLayoutAtCursor(nScanCode);
}

CInterfaceItem* CDialogToolkit::CreateHintPanelDialog(const SInterfaceRect& panelRect, int nTemplate)
{
    return CreatePadHintDialog(panelRect, nTemplate);
}

CInterfaceItem* CDialogToolkit::GetHintPanel(CInterfaceItem& dialog)
{
    return FindHintPanel(dialog);
}

const CSStringW& CDialogToolkit::GetPanelText(CInterfaceItem& panel)
{
    // The result is a reference, so the fallback has to outlive the call.
    static const CSStringW s_strEmpty;
    CStaticFade* pPanel = AsPanel(panel);
    return pPanel ? pPanel->GetControlText() : s_strEmpty;
}

void CDialogToolkit::SetPanelText(CInterfaceItem& panel, const CSStringW& strText)
{
    if (CStaticFade* pPanel = AsPanel(panel))
        pPanel->SetControlText(strText);
}

void CDialogToolkit::ShowPanel(CInterfaceItem& panel, int nCommand)
{
    if (CStaticFade* pPanel = AsPanel(panel))
        pPanel->ShowWindow(nCommand);
}

void CDialogToolkit::SetPanelShown(CInterfaceItem& panel, bool bFade)
{
    if (CStaticFade* pPanel = AsPanel(panel))
        pPanel->SetShown(bFade);
}

bool CDialogToolkit::IsPanelShown(CInterfaceItem& panel)
{
    CStaticFade* pPanel = AsPanel(panel);
    return pPanel && pPanel->IsShown();
}

IInterfaceDialogs* InstallDialogToolkit()
{
    // Lives until the program ends, so the pointer given to the root stays valid; calling this
    // again hands over the same object.
    static CDialogToolkit s_toolkit;
    return SetInterfaceDialogs(&s_toolkit);
}
