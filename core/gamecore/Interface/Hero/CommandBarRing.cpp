#include "gamecore/Interface/Hero/CommandBarRing.h"

#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Game/GameScreens.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Hero/HeroHotKeys.h"
#include "gamecore/Interface/Widgets/PadButtons.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"

CHeroDialog* GetHeroScreenOnTop()
{
    const CSArray<CRef<CInterfaceItem>>& arrStack = InterfaceRoot().arrStack;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        auto* pDialog = dynamic_cast<CSDialog*>(arrStack[i].Get());
        if (pDialog && pDialog->GetDialogType() != COMMAND_BAR_DIALOG_TYPE)
            return pDialog->GetDialogType() == HERO_DIALOG_TYPE ? static_cast<CHeroDialog*>(pDialog) : nullptr;
    }
    return nullptr;
}

bool TakeHeroScreenPadButtonForRing(CHeroDialog& screen, int nCode)
{
    CCommandsDialog* pBar = GetCommandBar();
    if (!pBar || !pBar->IsRingOpen())
        return false;
    if (nCode == PAD_BUTTON_LEFT_TRIGGER) {
        SInterfaceRect rcFocus;
        if (screen.GetPadFocusHotKeyTarget(rcFocus))
            DefineHotKeyAtPoint(screen.GetControls(), GetCustomCommandRows().GetSelectedSlot(),
                                (rcFocus.left + rcFocus.right) / 2, (rcFocus.top + rcFocus.bottom) / 2);
        return true;
    }
    return !pBar->CloseRingOnPadButton(nCode);
}
