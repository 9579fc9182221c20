#pragma once
// A control of an items control's dialog whose drawing is the items control's own (CItemsControl::Draw:
// the alchemy pot's and the quest map's overlays). The item screens make it input-transparent, so that it
// is never hit and the pointer reaches what lies below it. Main thread only.
#include "gamecore/Interface/Controls/DialogItem.h"

class CItemsControl;

class CItemsControlDrawCallbackItem final : public CSDialogItem {
public:
    CItemsControlDrawCallbackItem(CItemsControl* pOwner, int bInputTransparent);
    int HitTest(int x, int y, int nFlag) override;
    CInterfaceItem* ChildFromPoint(int x, int y, int nFlag) override;
    // The owner's Draw; nothing without an owner.
    void Draw() override;

private:
    CItemsControl* m_pOwner;
    int m_bInputTransparent;
};
