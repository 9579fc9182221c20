/*
 * Scales the rectangle first and then shifts it by the parent's client corner, so that corner is
 * never scaled; without a parent only the scaling is applied.
 */
#include "gamecore/Interface/Controls/ControlPlacement.h"

#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogGeometry.h"
#include "gamecore/Interface/Controls/DialogItem.h"

SInterfaceRect PlaceControlRect(const SInterfaceRect& rectIn, uint32_t nStyle, CSDialog* pParent)
{
    if (nStyle & WS_POPUP)
        return rectIn;
    SInterfaceRect rect = ScaleItemRect(rectIn);
    if (pParent) {
        const SInterfaceRect client = pParent->GetClientRect();
        rect.Offset(client.left, client.top);
    }
    return rect;
}
