/*
 * Hands a dialog child's drawing to the items control it was built with, while the transparency
 * flag fixed at construction makes both hit queries answer empty, so that the pointer passes
 * through.
 */
#include "gamecore/Interface/Widgets/ItemsControlDrawCallbackItem.h"

#include "gamecore/Interface/Widgets/ItemsControl.h"

CItemsControlDrawCallbackItem::CItemsControlDrawCallbackItem(CItemsControl* pOwner, int bInputTransparent)
    : m_pOwner(pOwner), m_bInputTransparent(bInputTransparent)
{
}

int CItemsControlDrawCallbackItem::HitTest(int x, int y, int nFlag)
{
    return m_bInputTransparent ? 0 : CSDialogItem::HitTest(x, y, nFlag);
}

CInterfaceItem* CItemsControlDrawCallbackItem::ChildFromPoint(int x, int y, int nFlag)
{
    return m_bInputTransparent ? nullptr : CSDialogItem::ChildFromPoint(x, y, nFlag);
}

void CItemsControlDrawCallbackItem::Draw()
{
    if (m_pOwner)
        m_pOwner->Draw();
}
