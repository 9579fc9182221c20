#include "gamecore/Interface/Trade/TradePadContext.h"

#include "gamecore/Interface/Widgets/ItemsListControl.h"

bool IsPadCellInView(const CItemsListControl& control, int nItemId)
{
    const int nIndex = nItemId - control.GetLayout().nFirstCellId;
    // The view test only reads the list, though it is not declared so.
    return nIndex >= 0 && nIndex < control.GetCells().GetSize() &&
           const_cast<CItemsListControl&>(control).IsCellInView(nItemId, 1);
}
