/*
 * Reaches a form's controls by id to read, write and mark them and to move the focus. The dynamic
 * casts give null both for a missing id and for an item of another class, so reads then yield an
 * empty or unchecked result and writes are skipped.
 */
#include "gamecore/Interface/Online/FormFields.h"

#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Controls/ScrollableItem.h"

#include <algorithm>

CSDialogItem* FindFormControl(CSDialog& dialog, int nId)
{
    return dynamic_cast<CSDialogItem*>(dialog.GetDlgItem(nId));
}

std::u16string GetFormFieldText(CSDialog& dialog, int nId)
{
    CSDialogItem* pField = FindFormControl(dialog, nId);
    if (!pField)
        return {};
    const CSStringW& strText = pField->GetControlText();
    return std::u16string(strText.GetText(), size_t(strText.GetLength()));
}

void SetFormFieldText(CSDialog& dialog, int nId, std::u16string_view text)
{
    if (CSDialogItem* pField = FindFormControl(dialog, nId))
        pField->SetControlText(CSStringW(text.data(), int(text.size())));
}

void MarkFormFields(CSDialog& dialog, std::span<const int> fields)
{
    for (int nId : fields)
        if (CSDialogItem* pField = FindFormControl(dialog, nId))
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
    // With the order 5, 7, 9, focus on 7 moves to 9 and focus on 9 wraps to 5. An empty order has
    // already returned above, so front() has an element to read.
    const int nNext = at + 1 == order.end() ? order.front() : *(at + 1);
    if (CInterfaceItem* pNext = dialog.GetDlgItem(nNext))
        dialog.SetFocus(pNext, 0);
}

int GetSelectedListLine(const CSListBox* pList)
{
    if (!pList)
        return -1;
    const int nSelected = pList->GetCurSel();
    // The index is checked against the current count: with 3 lines, 2 is returned as it is and 3
    // becomes -1.
    return nSelected >= 0 && nSelected < pList->GetCount() ? nSelected : -1;
}

void SetChecked(CSDialog& dialog, int nId, bool bChecked)
{
    if (auto* pButton = dynamic_cast<CSButton*>(dialog.GetDlgItem(nId)))
        pButton->SetCheck(bChecked ? 1 : 0);
}

bool IsChecked(CSDialog& dialog, int nId)
{
    CSDialogItem* pButton = FindFormControl(dialog, nId);
    return pButton && (pButton->GetStateWord() & CTRL_CHECKED);
}
