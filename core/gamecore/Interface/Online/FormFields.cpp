#include "gamecore/Interface/Online/FormFields.h"

#include "gamecore/Interface/Controls/ScrollableItem.h"

#include <algorithm>

void MarkFormFields(CSDialog& dialog, std::span<const int> fields)
{
    for (int nId : fields)
        if (auto* pField = dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId)))
            pField->SetStateBits(SCROLL_NEVER_H, 1);
}

void MoveFocusInOrder(CSDialog& dialog, std::span<const int> order)
{
    auto* pFocus = dynamic_cast<CSDialogItem*>(dialog.GetFocus(nullptr));
    if (!pFocus)
        return;
    const auto at = std::find(order.begin(), order.end(), pFocus->GetId());
    if (at == order.end())
        return;
    const int nNext = at + 1 == order.end() ? order.front() : *(at + 1);
    if (CInterfaceItem* pNext = dialog.GetDlgItem(nNext))
        dialog.SetFocus(pNext, 0);
}
