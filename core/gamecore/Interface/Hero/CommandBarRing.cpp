/*
 * Offers the hero screen's pad buttons to the command bar's ring first; without a bar or with the
 * ring closed, the screen keeps them.
 */
#include "gamecore/Interface/Hero/CommandBarRing.h"

#include "gamecore/Interface/Widgets/CustomCommandRows.h"
#include "gamecore/Interface/Widgets/CommandBar.h"
#include "gamecore/Interface/Hero/HeroDialog.h"
#include "gamecore/Interface/Hero/HeroHotKeys.h"
#include "gamecore/Interface/Widgets/PadButtons.h"

bool TakeHeroScreenPadButtonForRing(CHeroDialog& screen, int nCode)
{
    CCommandsDialog* pBar = GetCommandBar();
    if (!pBar || !pBar->IsRingOpen())
        return false;
    if (nCode == PAD_BUTTON_LEFT_TRIGGER) {
        SInterfaceRect rcFocus;
        // The trigger counts as taken even when the focus offers no target, so it does not close
        // the ring.
        if (screen.GetPadFocusHotKeyTarget(rcFocus))
            DefineHotKeyAtPoint(screen.GetControls(), GetCustomCommandRows().GetSelectedSlot(),
                                (rcFocus.left + rcFocus.right) / 2, (rcFocus.top + rcFocus.bottom) / 2);
        return true;
    }
    return !pBar->CloseRingOnPadButton(nCode);
}
