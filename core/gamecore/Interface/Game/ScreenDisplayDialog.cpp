#include "gamecore/Interface/Game/ScreenDisplayDialog.h"

#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogTemplates.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

void CScreenDisplayDialog::RefreshHud(const SHudValues& values)
{
    if (m_bShownOnce && m_shown == values)
        return;
    m_shown = values;
    m_bShownOnce = true;
    UpdateHudBars(*this, values);
}

CRef<CScreenDisplayDialog> OpenScreenDisplay()
{
    if (!FindDialogTemplate(SCREEN_DISPLAY_TEMPLATE))
        return {};
    CRef<CScreenDisplayDialog> pDialog(new CScreenDisplayDialog);
    if (!CreateDialogFromResource(*pDialog, SCREEN_DISPLAY_TEMPLATE, nullptr, 0, nullptr))
        return {};
    CreateSelectionProgressBars(*pDialog);
    BringHudItemsToFront(*pDialog);
    if (!pDialog->OpenDialog(nullptr, 0, 0, 0))
        return {};
    // Every other dialog is drawn over the world's texts.
    PushDialogToBack(pDialog.Get());
    return pDialog;
}
