/*
 * Describes how an item cell is dragged, either taking the cell itself or leaving it behind with a
 * new label.
 */
#include "gamecore/Interface/Inventory/StackDrag.h"

#include "gamecore/Session/TranslateFormat.h"

bool IsWholeStackDrag(int nModifiers, int nCount)
{
    return (static_cast<uint32_t>(nModifiers) & MOUSE_FLAG_CONTROL) != 0 || nCount < 2;
}

void GetStackDragInfo(int nCount, int nLabelId, bool bWholeStack, bool bHideSource, SDragInfo& info)
{
    if (bWholeStack || nCount < 2) {
        if (bHideSource) {
            info.bHide = 1;
        } else {
            info.bTakePicture = 1;
            info.nEnable = 0;
        }
        if (nCount >= 2 && nLabelId > 0) {
            info.nSecondId = nLabelId;
            info.bShowSecond = 1;
        }
        return;
    }
    info.nSecondId = nLabelId;
    // One piece leaves: a stack of 3 gets a label for 2, while a stack of 2 leaves 1 and its label
    // is cleared.
    if (nCount - 1 >= 2)
        info.strSecondText = TranslateFormat("translateInventoryCountFormat", SFormatArg::Int32(nCount - 1));
    else
        info.bClearSecondText = 1;
}
