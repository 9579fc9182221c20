#include "gamecore/Interface/Controls/PadHintDialog.h"

#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Items/ItemTemplate.h"

namespace {

// The panel's state word: hidden, with the text bits of a fading static.
constexpr uint32_t HINT_PANEL_STATE = 0x7004000;

} // namespace

CXPadMsgDialog* CreatePadHintDialog(const SInterfaceRect& panelRect, int nTemplate)
{
    CRef<CXPadMsgDialog> pDialog(new CXPadMsgDialog);
    if (!pDialog->Create({0, 0, 0, 0}, WS_VISIBLE, nullptr) || !pDialog->OpenDialog(nullptr, 0, 0, 0))
        return nullptr;
    pDialog->SetDrawLayer(HINT_DIALOG_LAYER);
    auto* pPanel = new CStaticFade;
    pPanel->CSTextItem::Create(CSStringW(), HINT_PANEL_STATE, panelRect, GetInterfaceTemplate(nTemplate), pDialog.Get(),
                               HINT_PANEL_ID, PLACE_ABSOLUTE);
    // The dialog stack holds it from here.
    return pDialog.Get();
}

CStaticFade* FindHintPanel(CInterfaceItem& dialog)
{
    auto* pDialog = dynamic_cast<CSDialog*>(&dialog);
    return pDialog ? dynamic_cast<CStaticFade*>(pDialog->GetDlgItem(HINT_PANEL_ID)) : nullptr;
}
