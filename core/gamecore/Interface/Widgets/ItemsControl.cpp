/*
 * Gives a group of dialog items common behaviour: a list of the items that belong to a control,
 * hit tests, message handling, pad focus and drag and drop. An array owns the controls and offers
 * each input to them in turn until one takes it. A press only marks a drag candidate; moving far
 * enough builds the drag images and changes the source's look, and the release asks OnDrop.
 * EndDrag then either undoes everything or leaves the drop pending until Refresh sees the world
 * change. Everything that needs the dialog reaches it through the owning array, so it works only
 * after the control is attached.
 */
#include "gamecore/Interface/Widgets/ItemsControl.h"

#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Interface/Controls/Button.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Controls/RichTextWidgets.h"
#include "gamecore/Interface/Controls/TextItem.h"
#include "gamecore/Interface/Controls/ToolTipCtrl.h"
#include "gamecore/Interface/Widgets/ItemsControlDrawCallbackItem.h"
#include "gamecore/Interface/Widgets/ItemsControlsDialog.h"
#include "gamecore/Interface/Items/TextLayout.h"
#include "gamecore/Interface/Widgets/InventoryItemButton.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceScale.h"
#include "gamecore/Session/PresentationPointer.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Button kinds of a drag image's style, from the source's state word.
constexpr uint32_t BUTTON_STATE_BIT16 = 1u << 16;
constexpr uint32_t BUTTON_STATE_BIT17 = 1u << 17;
constexpr uint32_t BUTTON_STATE_BIT19 = 1u << 19;
constexpr uint32_t IMAGE_STYLE_DEFPUSHBUTTON = 0x1;
constexpr uint32_t IMAGE_STYLE_AUTOCHECKBOX = 0x3;
constexpr uint32_t IMAGE_STYLE_AUTORADIOBUTTON = 0x9;
constexpr uint32_t IMAGE_STYLE_VISIBLE = 0x10000000;
constexpr uint32_t IMAGE_STYLE_DISABLED = 0x08000000;
constexpr uint32_t STATIC_ALIGNMENT_MASK = 0x3;

constexpr uint32_t BLINK_STATIC_STYLE = 0x80800000;

bool IsDisabled(const CSDialogItem& item)
{
    return (item.GetStateWord() & CTRL_DISABLED) != 0;
}

uint32_t ImageStyleOf(CSDialogItem& source)
{
    uint32_t nStyle = WS_POPUP;
    if (source.IsVisible())
        nStyle |= IMAGE_STYLE_VISIBLE;
    if (IsDisabled(source))
        nStyle |= IMAGE_STYLE_DISABLED;
    return nStyle;
}

// A dragged item's tip (and its second item's) stays away while the image moves: it would cover the
// place the item is dropped on.
void SuspendToolTip(CSDialogItem* pItem, bool bSuspend)
{
    if (auto* pTip = pItem ? dynamic_cast<CSToolTipCtrl*>(pItem->GetToolTip()) : nullptr)
        pTip->EnableToolTip(bSuspend ? 0 : 1);
}

// Bit 17 without bit 16 decides first, whatever bit 19 says: 17 and 19 together still give the
// default push button. Bit 19 then means a check box when both 16 and 17 are set and a radio
// button when 17 is clear.
uint32_t ButtonKindOf(uint32_t nState)
{
    const bool bBoth = (nState & (BUTTON_STATE_BIT16 | BUTTON_STATE_BIT17)) == (BUTTON_STATE_BIT16 | BUTTON_STATE_BIT17);
    if ((nState & BUTTON_STATE_BIT17) && !bBoth)
        return IMAGE_STYLE_DEFPUSHBUTTON;
    if (nState & BUTTON_STATE_BIT19)
        return bBoth ? IMAGE_STYLE_AUTOCHECKBOX : IMAGE_STYLE_AUTORADIOBUTTON;
    return 0;
}

void MoveItemTo(CInterfaceItem& item, int x, int y)
{
    // Move takes an offset, so the target is turned into one: an item whose left side is at 100
    // and that is to stand at 130 is moved by 30.
    item.Move(x - item.GetRect().left, y - item.GetRect().top);
}

}  // namespace

// A button is marked through its own SetMarked, any other item by setting the state bit directly;
// callers need not know which kind they hold.
void SetItemDimmed(CSDialogItem& item, int bDimmed)
{
    if (auto* pButton = dynamic_cast<CSButton*>(&item))
        pButton->SetMarked(bDimmed);
    else
        item.SetStateBits(CTRL_MARKED, bDimmed != 0);
}

// The longer side plus half the shorter one, without a square root: (6, 8) gives 8 + 3 = 11 where
// the true distance is 10. Good enough for a threshold, not for geometry.
int ApproximateDistance(int dx, int dy)
{
    dx = std::abs(dx);
    dy = std::abs(dy);
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

// Without a presentation pointer no pad is driving. The key queries below report the modifier keys
// as not held while this is true.
bool IsPadDriving()
{
    IPresentationPointer* pHost = GetPresentationPointer();
    return pHost && pHost->IsPadActive();
}

int IsAltKeyHeld()
{
    return !IsPadDriving() && IsInterfaceAltKeyHeld() ? 1 : 0;
}

int IsCtrlKeyHeld(uint32_t nMouseFlags)
{
    return !IsPadDriving() && (nMouseFlags & MOUSE_FLAG_CONTROL) ? 1 : 0;
}

int IsCtrlKeyHeldNow()
{
    return IsCtrlKeyHeld(GetInterfaceMouseButtons());
}

// ---- the control's items ----

void CItemsControl::Attach(CItemsControlArray* pOwner)
{
    m_pOwner = pOwner;
    Layout();
}

// Builds the template as a dialog of its own, then hands its items over to the host dialog, placed
// relative to the area item. Without that item the origin is (0, 0). Layout runs in every case,
// even when there is no host or the template could not be built, so it must cope with an empty
// item list.
void CItemsControl::AttachToDialogItems(CItemsControlArray* pOwner, int nAreaItemId, int nSecondAreaItemId,
                                       int nTemplateId)
{
    m_pOwner = pOwner;
    CSDialog* pHost = GetDialog();
    const CInterfaceItem* pAreaItem = pHost ? pHost->GetDlgItem(nAreaItemId) : nullptr;
    const int nOriginX = pAreaItem ? pAreaItem->GetRect().left : 0;
    const int nOriginY = pAreaItem ? pAreaItem->GetRect().top : 0;
    const CInterfaceItem* pSecond = pHost && nSecondAreaItemId > 0 ? pHost->GetDlgItem(nSecondAreaItemId) : nullptr;
    m_rcSecondArea = pSecond ? pSecond->GetRect() : SInterfaceRect{};

    CRef<CSDialog> pTemplate(new CSDialog);
    if (pHost && CreateDialogFromResource(*pTemplate, nTemplateId, nullptr, 0, nullptr)) {
        // The template's items stand on its client area: its frame, when its look has one, is no part of the page.
        const SInterfaceRect rcTemplate = pTemplate->GetClientRect();
        // The control's hit area takes its corner from the area item but its size from the
        // template's client area.
        m_rcArea = {nOriginX, nOriginY, nOriginX + rcTemplate.Width(), nOriginY + rcTemplate.Height()};
        // Moving a child takes it out of the template, so the walk always looks at the first one left.
        for (int nKept = 0; nKept < pTemplate->GetItemCount();) {
            auto* pChild = dynamic_cast<CSDialogItem*>(pTemplate->GetChild(nKept));
            if (!pChild) {
                ++nKept;
                continue;
            }
            const SInterfaceRect rcChild = pChild->GetRect();
            // A child that cannot be moved stays in the template, and nKept steps over it; without
            // that the loop would look at the same child for ever.
            if (!pChild->SetParent(pHost, 0, 0)) {
                ++nKept;
                continue;
            }
            // The offset is measured from where the child stands after SetParent, while the target
            // uses the rectangle saved before it. With the origin at 200, the client area at 10
            // and the child at 30, the child ends at 220.
            pChild->Move(nOriginX + rcChild.left - rcTemplate.left - pChild->GetRect().left,
                         nOriginY + rcChild.top - rcTemplate.top - pChild->GetRect().top);
            AddDialogItem(pChild);
        }
        // Only the children that were not handed over are still in the template at this point.
        pTemplate->DestroyWindow();
    } else if (pHost) {
        REPORT_ERROR("Items control: dialog template %d cannot be built", nTemplateId);
    }
    Layout();
}

// Null until the control is attached to an array, which is why the methods here test the result.
CSDialog* CItemsControl::GetDialog() const
{
    return m_pOwner ? m_pOwner->GetDialog() : nullptr;
}

// Forwards only when the dialog is a CItemsControlsDialog; on any other dialog, or none, nothing
// happens. The other forwarding methods of this class work the same way.
void CItemsControl::PlayCombineSound(uint32_t nTemplateA, uint32_t nTemplateB) const
{
    if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog()))
        pDialog->PlayCombineSound(nTemplateA, nTemplateB);
}

void CItemsControl::PlayCombineEffect(uint32_t nTemplateA, uint32_t nTemplateB, const SInterfaceRect& rcItem) const
{
    if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog()))
        pDialog->PlayCombineEffect(nTemplateA, nTemplateB, rcItem);
}

void CItemsControl::ReleaseItems()
{
    // OnClose comes first, while the items still exist and can be looked up.
    OnClose();
    for (CSDialogItem* pItem : m_arrItems)
        pItem->DestroyWindow();
    m_arrItems.RemoveAll();
}

CSDialogItem* CItemsControl::GetDialogItem(int nId) const
{
    CSDialog* pDialog = GetDialog();
    if (!pDialog)
        return nullptr;
    auto* pItem = dynamic_cast<CSDialogItem*>(pDialog->GetDlgItem(nId));
    // The drag images are created on the array's drag layer, which may be another dialog than the
    // control's own. Only their two ids are looked for there, so an ordinary id never finds an
    // item of a foreign dialog.
    if (!pItem && (nId == DRAG_IMAGE_ID || nId == DRAG_SECOND_IMAGE_ID) && m_pOwner->GetDragLayer() != pDialog)
        pItem = dynamic_cast<CSDialogItem*>(m_pOwner->GetDragLayer()->GetDlgItem(nId));
    return pItem;
}

void CItemsControl::AddDialogItem(CSDialogItem* pItem)
{
    if (pItem)
        m_arrItems.Add(pItem);
}

// An item that is not in the list is left alone and not destroyed; DestroyItem is the one that
// handles both cases.
void CItemsControl::RemoveDialogItem(CSDialogItem* pItem)
{
    const int nIndex = m_arrItems.IndexOf(pItem);
    if (nIndex < 0)
        return;
    // The list lets go before the item is destroyed, so it never holds a pointer to a destroyed
    // item.
    m_arrItems.RemoveAt(nIndex);
    pItem->DestroyWindow();
}

// Destroys an item whether or not it is in the control's list, and keeps the list right if it is.
// The pointer must not be null.
void CItemsControl::DestroyItem(CSDialogItem* pItem)
{
    if (OwnsDialogItem(pItem))
        RemoveDialogItem(pItem);
    else
        pItem->DestroyWindow();
}

void CItemsControl::RemoveDialogItemById(int nId)
{
    for (CSDialogItem* pItem : m_arrItems) {
        if (pItem->GetId() == nId) {
            // The removal changes the array this loop runs over, so the method has to return at
            // once. Only the first item with the id goes.
            RemoveDialogItem(pItem);
            return;
        }
    }
}

// Compares pointers and never follows the one it is given, so null or an item of another control
// simply gives false.
bool CItemsControl::OwnsDialogItem(const CInterfaceItem* pItem) const
{
    return std::find(m_arrItems.begin(), m_arrItems.end(), pItem) != m_arrItems.end();
}

bool CItemsControl::HoldsPadFocus() const
{
    const CSDialog* pDialog = GetDialog();
    return pDialog && pDialog->GetPadItem() && OwnsDialogItem(pDialog->GetPadItem());
}

void CItemsControl::SelectPadItem(CSDialogItem& item, int bPlaySound)
{
    // The control hears of the focus before the dialog's selection changes.
    OnItemFocused(item.GetId());
    if (CSDialog* pDialog = GetDialog())
        pDialog->SelectItem(&item, bPlaySound);
}

// Ids of 0 and below stand for no item; the result tells whether an item was found, and the
// selection makes no sound.
bool CItemsControl::SelectPadItemById(int nId)
{
    CSDialogItem* pItem = nId > 0 ? GetDialogItem(nId) : nullptr;
    if (!pItem)
        return false;
    SelectPadItem(*pItem, 0);
    return true;
}

void CItemsControl::DropPadFocus()
{
    if (!HoldsPadFocus())
        return;
    // HoldsPadFocus has already shown that there is a dialog, so it is used without a test.
    GetDialog()->SelectItem(nullptr, 0);
    if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog()))
        pDialog->OnPadFocusDropped();
}

bool CItemsControl::OwnsDialogItemId(int nId) const
{
    return std::any_of(m_arrItems.begin(), m_arrItems.end(), [&](CSDialogItem* pItem) { return pItem->GetId() == nId; });
}

// The second area counts only when it has a width; AttachToDialogItems leaves it empty when no
// second item was named or found.
bool CItemsControl::HitTest(int x, int y) const
{
    return m_rcArea.Contains(x, y) || (m_rcSecondArea.Width() > 0 && m_rcSecondArea.Contains(x, y));
}

// Finds the id of the item at a point by rectangles alone, 0 when there is none. A point outside
// the control's areas finds nothing even if an item reaches there. Where items overlap, the first
// in the list wins, not the one drawn on top.
int CItemsControl::CellAtPoint(int x, int y, bool bButtonsOnly, bool bSkipDisabled) const
{
    if (!HitTest(x, y))
        return 0;
    for (CSDialogItem* pItem : m_arrItems) {
        if (pItem->GetId() <= 0 || (bButtonsOnly && !pItem->IsButton()) || !pItem->IsVisible() ||
            (bSkipDisabled && IsDisabled(*pItem)))
            continue;
        if (pItem->GetRect().Contains(x, y))
            return pItem->GetId();
    }
    return 0;
}

// Unlike CellAtPoint this asks the dialog's own hit test, so items with a special HitTest are
// respected, and then climbs the parents until it meets an item of this control.
CSDialogItem* CItemsControl::ItemAtPoint(int x, int y)
{
    CSDialog* pDialog = GetDialog();
    // A hit on a part of an item (a button's caption) counts for the item.
    for (CInterfaceItem* pHit = pDialog ? pDialog->ChildFromPoint(x, y, 0) : nullptr; pHit && pHit != pDialog;
         pHit = pHit->GetParent()) {
        // The cast is sound because the list holds CSDialogItem pointers only, and the hit was
        // just found in it.
        if (OwnsDialogItem(pHit))
            return static_cast<CSDialogItem*>(pHit);
    }
    return nullptr;
}

// ---- messages ----

bool CItemsControl::OnMessage(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case ITEMS_MSG_COMMAND:
        // The command counts as taken only when the item is in this control's list and
        // OnItemCommand accepts it; otherwise the next control is asked.
        return OwnsDialogItemId(nWParam) && OnItemCommand(nWParam);
    case ITEMS_MSG_CLOSE:
        OnClose();
        // Never reported as taken, so that the array passes the closing on to every control.
        return false;
    case ITEMS_MSG_TIMER: {
        // A paused game carries out the screen's orders in steps that are no turns: they change the
        // world too.
        const int nWorldUpdate = GetSession().m_nWorldStepCounter;
        const bool bChanged = nWorldUpdate != m_nLastWorldUpdate;
        m_nLastWorldUpdate = nWorldUpdate;
        return Refresh(bChanged ? 1 : 0) != 0;
    }
    default:
        return OnCellMessage(nMessage, nLParam);
    }
}

// The click messages on cells; an enabled button sends its command by itself, so a plain release only
// matters for a control that reacts to cells it shows disabled.
bool CItemsControl::OnCellMessage(int nMessage, int nLParam)
{
    // Both halves are read as signed 16-bit numbers, so a point left of or above the origin stays
    // negative: a low word of 0xFFFB is -5, not 65531.
    const int x = int16_t(nLParam & 0xFFFF), y = int16_t(uint32_t(nLParam) >> 16);
    const bool bSkipDisabled = !AcceptsDisabledItems();
    switch (nMessage) {
    case ITEMS_MSG_LBUTTONUP: {
        const int nId = AcceptsDisabledItems() ? CellAtPoint(x, y, true, false) : 0;
        const CSDialogItem* pCell = nId ? GetDialogItem(nId) : nullptr;
        // An enabled cell is passed over here, since its button has already sent the command and
        // it would be carried out twice.
        return pCell && IsDisabled(*pCell) && OnItemCommand(nId);
    }
    case ITEMS_MSG_LBUTTONDBLCLK:
        // With no cell under the pointer the handler is still called, with id 0, so an override
        // has to expect that. The same holds for the right button below.
        return OnItemDoubleClick(CellAtPoint(x, y, true, bSkipDisabled));
    case ITEMS_MSG_RBUTTONUP:
        return OnItemRightClick(CellAtPoint(x, y, true, bSkipDisabled));
    case ITEMS_MSG_RBUTTONDBLCLK:
        return OnItemRightDoubleClick(CellAtPoint(x, y, true, bSkipDisabled));
    default:
        return false;
    }
}

// Returns 1 while a press, a drag or a pending drop is going on. A pending drop is finished at the
// first world change after the release, which is when the images vanish and the source gets its
// look back.
int CItemsControl::Refresh(int bWorldChanged)
{
    if (!m_bDragCandidate && !m_bDragging && !m_bDropPending)
        return 0;
    if (m_bDropPending && bWorldChanged) {
        EndDrag(0);
        return 0;
    }
    return 1;
}

// ---- drag and drop ----

bool CItemsControl::CanDrag(int nId)
{
    // Only the yes or no matters here, and the details are thrown away. The question is asked on
    // the press, on every move of a drag and on the release, so GetDragInfo must bear being called
    // often and must not change anything.
    SDragInfo ignored;
    return GetDragInfo(nId, 0, ignored);
}

// Never takes the press, even when it finds something to drag: the press may still turn out to be
// a plain click. While a drag or a pending drop is running, no new candidate is accepted, as its
// fields are still needed.
bool CItemsControl::OnMouseDown(int x, int y, uint32_t)
{
    if (m_bDragging || m_bDropPending)
        return false;
    CSDialogItem* pItem = ItemAtPoint(x, y);
    if (!pItem || pItem->GetId() <= 0 || !CanDrag(pItem->GetId()))
        return false;
    m_bDragCandidate = 1;
    m_nDragSourceId = pItem->GetId();
    m_nPressX = x;
    m_nPressY = y;
    // Later moves and the release are offered to the controls in array order, so the control with
    // the candidate is asked first.
    m_pOwner->BringToFront(this);
    return false;
}

// DispatchMouseMove stops at the first result of 0 or more. One call can both start the drag and
// place the images, because the start falls through to the moving part below.
int CItemsControl::OnMouseMove(int x, int y, uint32_t nFlags)
{
    if (!(nFlags & MOUSE_FLAG_LBUTTON)) {
        if (!m_bDragCandidate && !m_bDragging)
            return MOUSE_MOVE_NOT_TAKEN;
        // The left button is up though no release ended the drag, for example because it was let
        // go elsewhere. The drag is cancelled without a drop.
        EndDrag(0);
        return MOUSE_MOVE_CANDIDATE;
    }
    if (m_bDragCandidate) {
        // Small movements during a click start no drag. From a press at (100, 100), a move to
        // (106, 104) counts as 6 + 2 = 8, compared with the threshold scaled to the screen.
        if (ApproximateDistance(x - m_nPressX, y - m_nPressY) < ScaleToScreenX(DRAG_START_DISTANCE))
            return MOUSE_MOVE_CANDIDATE;
        SDragInfo info;
        // The details are asked for only now, as the item may have changed since the press.
        if (!GetDragInfo(m_nDragSourceId, IsCtrlKeyHeld(nFlags), info)) {
            EndDrag(0);
            return MOUSE_MOVE_NOT_TAKEN;
        }
        // Ctrl is read once, at the start of the drag, and this value goes to OnDrop; pressing or
        // releasing the key later changes nothing.
        m_nDragModifiers = IsCtrlKeyHeld(nFlags);
        CSDialogItem* pSource = GetDialogItem(m_nDragSourceId);
        CSDialogItem* pSecond = info.nSecondId > 0 ? GetDialogItem(info.nSecondId) : nullptr;
        if (!pSource || (info.nSecondId > 0 && !pSecond)) {
            EndDrag(0);
            return MOUSE_MOVE_NOT_TAKEN;
        }
        // The drag must count as running before the images are made: if one of them fails, EndDrag
        // then removes the one that exists. With only the candidate flag set it would return early
        // and leave it standing.
        m_bDragCandidate = 0;
        m_bDragging = 1;
        m_nSecondDragId = info.nSecondId;
        if (!StartDrag(x, y) || !CreateDragImages(*pSource, pSecond, info)) {
            EndDrag(0);
            return MOUSE_MOVE_NOT_TAKEN;
        }
        // The effects come after the images, because an image copies the source's visibility,
        // state and picture. A source already hidden or emptied would give an invisible or empty
        // image.
        ApplyDragEffects(*pSource, pSecond, info);
        OnDragStarted(m_nDragSourceId);
    }
    if (!m_bDragging)
        return MOUSE_MOVE_NOT_TAKEN;
    // The source is checked again on every move, so a drag ends by itself when its item may no
    // longer be dragged or an image has disappeared.
    if (!CanDrag(m_nDragSourceId) || !MoveDragImages(x, y)) {
        EndDrag(0);
        return MOUSE_MOVE_NOT_TAKEN;
    }
    return MOUSE_MOVE_DRAGGING;
}

// The source gives up the dialog's focus as the drag starts.
bool CItemsControl::StartDrag(int, int)
{
    CSDialogItem* pSource = GetDialogItem(m_nDragSourceId);
    if (auto* pButton = dynamic_cast<CSButton*>(pSource))
        pButton->KillFocus();
    CSDialog* pDialog = GetDialog();
    if (pDialog && pDialog->GetFocus(nullptr) == pSource)
        pDialog->SetFocus(nullptr, 0);
    return pSource != nullptr;
}

bool CItemsControl::CreateDragImages(CSDialogItem& source, CSDialogItem* pSecond, const SDragInfo& info)
{
    CSDialogItem* pImage = CreateDragImage(source, info.pImageTemplate, info.rcImage, DRAG_IMAGE_ID);
    if (!pImage)
        return false;
    // An image smaller than its source is held at its centre.
    if (pImage->GetRect().Width() < source.GetRect().Width() || pImage->GetRect().Height() < source.GetRect().Height()) {
        // The press point is shifted so that the offsets below centre the image on the pointer.
        // For a source at 100 and an image 20 wide the press becomes 110 and the offset -10, so
        // the image reaches 10 to either side.
        m_nPressX = source.GetRect().left + pImage->GetRect().Width() / 2;
        m_nPressY = source.GetRect().top + pImage->GetRect().Height() / 2;
    }
    // These offsets are what MoveDragImages adds to the pointer position: a source at 100 pressed
    // at 130 gives -30, and with the pointer at 200 the image stands at 170.
    m_nSourceOffsetX = source.GetRect().left - m_nPressX;
    m_nSourceOffsetY = source.GetRect().top - m_nPressY;
    if (!pSecond)
        return true;
    m_nSecondOffsetX = pSecond->GetRect().left - m_nPressX;
    m_nSecondOffsetY = pSecond->GetRect().top - m_nPressY;
    if (info.pImageTemplate) {
        // When the image has another size than the source, the second image moves along with its
        // right and bottom edges: an image of 100 for a source of 60 pushes it 40 to the right.
        m_nSecondOffsetX += pImage->GetRect().Width() - source.GetRect().Width();
        m_nSecondOffsetY += pImage->GetRect().Height() - source.GetRect().Height();
    }
    m_bShowSecondImage = info.bShowSecond;
    // The second item may take part in the drag without an image of its own; it still gets the
    // effects.
    return !info.bShowSecond || CreateDragImage(*pSecond, nullptr, {}, DRAG_SECOND_IMAGE_ID);
}

// Each change is stored next to the value it replaces, and RestoreDragEffects undoes them from
// these fields. An effect added here needs its counterpart there and a neutral value in
// ResetDragFields.
void CItemsControl::ApplyDragEffects(CSDialogItem& source, CSDialogItem* pSecond, const SDragInfo& info)
{
    m_bHideDuringDrag = info.bHide;
    if (info.bHide) {
        source.ShowWindow(0);
        if (pSecond)
            pSecond->ShowWindow(0);
    }
    m_nEnableDuringDrag = info.nEnable;
    if (info.nEnable >= 0) {
        // The old state is saved before EnableWindow overwrites it. A negative nEnable means that
        // the state is left alone.
        m_bSavedEnabled = IsDisabled(source) ? 0 : 1;
        source.EnableWindow(info.nEnable);
    }
    // Only buttons are dimmed; for other items -1 is stored, so the restore leaves them alone too.
    m_nDimDuringDrag = source.IsButton() ? info.nDim : -1;
    if (m_nDimDuringDrag >= 0) {
        m_bSavedDimmed = (source.GetStateWord() & CTRL_MARKED) ? 1 : 0;
        SetItemDimmed(source, info.nDim);
    }
    SuspendToolTip(&source, true);
    SuspendToolTip(pSecond, true);
    // A source that gives its picture to the image shows none until the drag ends.
    auto* pItemButton = info.bTakePicture ? dynamic_cast<CInventoryItemButton*>(&source) : nullptr;
    m_bTookPicture = pItemButton && pItemButton->GetItemType() != 0;
    if (m_bTookPicture) {
        m_nTakenPictureType = pItemButton->GetItemType();
        // The block is copied because GetBlock points into the button itself, whose item is
        // cleared on the next line.
        m_arrTakenPictureBlock.assign(pItemButton->GetBlock(), pItemButton->GetBlock() + INVENTORY_BLOCK_SIZE);
        pItemButton->ClearItem();
    }
    m_bClearSecondText = pSecond && info.bClearSecondText;
    if (m_bClearSecondText) {
        m_strSavedSecondText = pSecond->GetControlText();
        pSecond->SetControlText(info.strSecondText);
    }
}

bool CItemsControl::MoveDragImages(int x, int y)
{
    CSDialogItem* pImage = GetDialogItem(DRAG_IMAGE_ID);
    CSDialogItem* pSecondImage = m_bShowSecondImage ? GetDialogItem(DRAG_SECOND_IMAGE_ID) : nullptr;
    // A missing image makes the caller cancel the drag, rather than move half of the pair.
    if (!pImage || (m_bShowSecondImage && !pSecondImage))
        return false;
    MoveItemTo(*pImage, x + m_nSourceOffsetX, y + m_nSourceOffsetY);
    if (pSecondImage)
        MoveItemTo(*pSecondImage, x + m_nSecondOffsetX, y + m_nSecondOffsetY);
    return true;
}

CSDialogItem* CItemsControl::CreateDragImage(CSDialogItem& source, CItemTemplate* pTemplate,
                                             const SInterfaceRect& rcImage, int nId)
{
    SInterfaceRect rect = source.GetRect();
    // An empty rcImage means the size of the source; otherwise only the width and height of
    // rcImage are used, and the image starts at the source's corner.
    if (rcImage.Width() > 0) {
        rect.right = rect.left + rcImage.Width();
        rect.bottom = rect.top + rcImage.Height();
    }
    if (!pTemplate)
        pTemplate = source.GetTemplate();
    CSDialog* pLayer = m_pOwner->GetDragLayer();
    CSDialogItem* pImage = nullptr;
    // This kind has to be tested before IsButton, since it is a button as well and would otherwise
    // become a plain one without its item picture.
    if (auto* pItemButton = dynamic_cast<CInventoryItemButton*>(&source)) {
        // The image shows the item's own picture at the image's size.
        auto* pButton = new CInventoryItemButton;
        if (pButton->CreateLike(*pItemButton, rect.Width(), rect.Height(), pLayer, nId, pTemplate)) {
            pButton->Move(rect.left - pButton->GetRect().left, rect.top - pButton->GetRect().top);
            pImage = pButton;
        } else {
            pButton->Release();
        }
    } else if (source.IsButton()) {
        auto* pButton = new CSButton;
        const uint32_t nStyle = ImageStyleOf(source) | ButtonKindOf(source.GetStateWord());
        if (pButton->Create(source.GetControlText(), nStyle, 0, rect, pLayer, nId, pTemplate))
            pImage = pButton;
        else
            pButton->Release();
    } else if (source.IsStatic()) {
        auto* pStatic = new CSStatic;
        const uint32_t nStyle = ImageStyleOf(source) | (source.GetTextFormat() & STATIC_ALIGNMENT_MASK);
        if (pStatic->Create(nStyle, source.GetControlText(), rect, pLayer, nId, pTemplate))
            pImage = pStatic;
        else
            pStatic->Release();
    }
    // An item that is neither a button nor a static gets no image, which keeps the drag from
    // starting.
    if (!pImage)
        return nullptr;
    pImage->CopyStateProperties(source);
    if (source.GetStateWord() & CTRL_MARKED)
        SetItemDimmed(*pImage, 1);
    // The image joins the control's own items, because EndDrag finds and destroys it through that
    // list.
    AddDialogItem(pImage);
    return pImage;
}

// An accepted drop outside a network session stays pending, so the source does not flash back to
// its old look before the world has carried out the command. A refused drop is undone at once.
bool CItemsControl::OnMouseUp(int x, int y, uint32_t)
{
    // A release before the drag began is an ordinary click: the candidate is forgotten and the
    // release goes on to the other controls.
    if (!m_bDragging) {
        if (m_bDragCandidate)
            EndDrag(0);
        return false;
    }
    // In a network game the command may come back in a later turn than the next world update: the
    // images go at once there.
    if (CanDrag(m_nDragSourceId) && OnDrop(m_nDragSourceId, x, y, m_nDragModifiers) && !IsNetworkSession())
        EndDrag(1);
    else
        EndDrag(0);
    // The release of a real drag is taken even if the drop was refused, so no other control treats
    // it as a click.
    return true;
}

// Ends whatever stage the drag is in. A mere candidate is just forgotten, as nothing was changed
// for it. With bKeepPending set the images and effects stay, together with the fields needed to
// undo them, and a later call with 0 does the undoing.
void CItemsControl::EndDrag(int bKeepPending)
{
    if (!m_bDragging && !m_bDropPending) {
        m_bDragCandidate = 0;
        m_nDragSourceId = 0;
        return;
    }
    m_bDragging = 0;
    m_bDragCandidate = 0;
    m_bDropPending = bKeepPending;
    if (bKeepPending)
        return;
    RemoveDialogItemById(DRAG_IMAGE_ID);
    RemoveDialogItemById(DRAG_SECOND_IMAGE_ID);
    // The restore reads the ids and saved values that the reset clears, so the order matters.
    RestoreDragEffects();
    ResetDragFields();
}

void CItemsControl::RestoreDragEffects()
{
    // The items are looked up again by id instead of being kept as pointers, because they may have
    // been destroyed during the drag. One that is gone is skipped.
    CSDialogItem* pSource = GetDialogItem(m_nDragSourceId);
    CSDialogItem* pSecond = m_nSecondDragId > 0 ? GetDialogItem(m_nSecondDragId) : nullptr;
    if (m_bHideDuringDrag) {
        if (pSource)
            pSource->ShowWindow(1);
        if (pSecond)
            pSecond->ShowWindow(1);
    }
    if (pSource && m_nEnableDuringDrag >= 0)
        pSource->EnableWindow(m_bSavedEnabled);
    if (pSource && m_nDimDuringDrag >= 0)
        SetItemDimmed(*pSource, m_bSavedDimmed);
    SuspendToolTip(pSource, false);
    SuspendToolTip(pSecond, false);
    if (pSecond && m_bClearSecondText)
        pSecond->SetControlText(m_strSavedSecondText);
    if (auto* pItemButton = m_bTookPicture ? dynamic_cast<CInventoryItemButton*>(pSource) : nullptr)
        pItemButton->SetInventoryItem(m_nTakenPictureType, m_arrTakenPictureBlock.data());
}

void CItemsControl::ResetDragFields()
{
    m_nDragModifiers = m_nDragSourceId = m_nSecondDragId = m_bShowSecondImage = 0;
    m_nPressX = m_nPressY = m_nSourceOffsetX = m_nSourceOffsetY = m_nSecondOffsetX = m_nSecondOffsetY = 0;
    m_bHideDuringDrag = m_bClearSecondText = m_bSavedEnabled = m_bSavedDimmed = m_bTookPicture = 0;
    m_nTakenPictureType = 0;
    m_arrTakenPictureBlock.clear();
    // These two rest at -1, not 0: 0 is a real order to disable or to undim, and the restore acts
    // on values of 0 and more.
    m_nEnableDuringDrag = m_nDimDuringDrag = -1;
    m_strSavedSecondText = CSStringW();
}

// ---- the control array ----

CItemsControlArray::~CItemsControlArray()
{
    DestroyAll();
}

void CItemsControlArray::Add(CItemsControl* pControl)
{
    // From here on the array owns the control: RemoveAt and DestroyAll delete it.
    m_arrControls.Add(pControl);
    pControl->Attach(this);
}

void CItemsControlArray::RemoveAt(int nIndex)
{
    CItemsControl* pControl = m_arrControls[nIndex];
    // The items are released while the control is still whole, since OnClose and the item list are
    // needed for it. The index must be valid.
    pControl->ReleaseItems();
    delete pControl;
    m_arrControls.RemoveAt(nIndex);
}

void CItemsControlArray::DestroyAll()
{
    // No ReleaseItems is called from here, unlike in RemoveAt.
    for (CItemsControl* pControl : m_arrControls)
        delete pControl;
    m_arrControls.RemoveAll();
}

CItemsControl* CItemsControlArray::FindById(int nKindId) const
{
    for (CItemsControl* pControl : m_arrControls) {
        if (pControl->GetId() == nKindId)
            return pControl;
    }
    return nullptr;
}

// The controls are asked in array order, which BringToFront changes; if several list the same id,
// the foremost answers.
CItemsControl* CItemsControlArray::FindControlOfItem(int nItemId) const
{
    for (CItemsControl* pControl : m_arrControls) {
        if (pControl->OwnsDialogItemId(nItemId))
            return pControl;
    }
    return nullptr;
}

CItemsControl* CItemsControlArray::FindControlOfDialogItem(const CInterfaceItem* pItem) const
{
    for (CItemsControl* pControl : m_arrControls) {
        if (pControl->OwnsDialogItem(pItem))
            return pControl;
    }
    return nullptr;
}

void CItemsControlArray::BringToFront(CItemsControl* pControl)
{
    const int nIndex = m_arrControls.IndexOf(pControl);
    // Covers both a control that is not in the array (-1) and one already in front (0).
    if (nIndex <= 0)
        return;
    m_arrControls.RemoveAt(nIndex);
    m_arrControls.InsertAt(0, pControl);
}

template <class TCall> bool CItemsControlArray::DispatchUntilTaken(TCall fnCall)
{
    // A control may reorder the array (a press brings its control to the front): iterate over a copy.
    CSArray<CItemsControl*> arrControls;
    // Only the pointers are copied, not the controls: a call may reorder the array, but must not
    // delete a control that is still to be asked.
    arrControls.Copy(m_arrControls);
    for (CItemsControl* pControl : arrControls) {
        if (fnCall(*pControl))
            return true;
    }
    return false;
}

bool CItemsControlArray::DispatchMessage(int nMessage, int nWParam, int nLParam)
{
    // The timer reaches every control through OnTimer first, because the message itself stops at
    // the first control that takes it, for instance one in the middle of a drag. This loop runs
    // over the array itself, so OnTimer must not add, remove or reorder controls.
    if (nMessage == ITEMS_MSG_TIMER) {
        for (CItemsControl* pControl : m_arrControls)
            pControl->OnTimer();
    }
    return DispatchUntilTaken([&](CItemsControl& control) { return control.OnMessage(nMessage, nWParam, nLParam); });
}

bool CItemsControlArray::DispatchMouseDown(int x, int y, uint32_t nFlags)
{
    return DispatchUntilTaken([&](CItemsControl& control) { return control.OnMouseDown(x, y, nFlags); });
}

bool CItemsControlArray::DispatchMouseUp(int x, int y, uint32_t nFlags)
{
    return DispatchUntilTaken([&](CItemsControl& control) { return control.OnMouseUp(x, y, nFlags); });
}

bool CItemsControlArray::DispatchRightMouseDown(int x, int y, uint32_t nFlags)
{
    return DispatchUntilTaken([&](CItemsControl& control) { return control.OnRightMouseDown(x, y, nFlags); });
}

bool CItemsControlArray::DispatchRightMouseUp(int x, int y, uint32_t nFlags)
{
    return DispatchUntilTaken([&](CItemsControl& control) { return control.OnRightMouseUp(x, y, nFlags); });
}

int CItemsControlArray::DispatchMouseMove(int x, int y, uint32_t nFlags)
{
    // Each control asked overwrites the result, so when nobody takes the move the answer of the
    // last one is returned; this first value remains only for an empty array.
    int nResult = MOUSE_MOVE_NOT_TAKEN;
    DispatchUntilTaken([&](CItemsControl& control) {
        nResult = control.OnMouseMove(x, y, nFlags);
        return nResult >= 0;
    });
    return nResult;
}

bool CItemsControlArray::DispatchMouseWheel(int x, int y, int nDelta, uint32_t nFlags)
{
    return DispatchUntilTaken([&](CItemsControl& control) { return control.OnMouseWheel(x, y, nDelta, nFlags); });
}

// Turns text format flags into a static's style. The order of the tests decides: left with word
// wrap comes before right, and right before plain left. No flags at all give SS_CENTERIMAGE |
// SS_CENTER, while top and left give SS_LEFTNOWORDWRAP alone.
uint32_t StaticAlignmentStyle(uint32_t nTextFormat)
{
    const uint32_t nVertical = (nTextFormat & TEXT_FORMAT_TOP) ? 0 : SS_CENTERIMAGE;
    if ((nTextFormat & TEXT_FORMAT_LEFT) && (nTextFormat & TEXT_FORMAT_WORD_WRAP))
        return nVertical | SS_LEFT;
    if (nTextFormat & TEXT_FORMAT_RIGHT)
        return nVertical | SS_RIGHT;
    if (nTextFormat & TEXT_FORMAT_LEFT)
        return nVertical | SS_LEFTNOWORDWRAP;
    return nVertical | SS_CENTER;
}

// Puts a blinking static in the place of an item, with the same id, text, rectangle, template and
// alignment. Returns null when there is no such item, when it already blinks or when the new one
// cannot be created. The new static is not added to the control's list here.
CStaticBlink* CItemsControl::ReplaceWithBlinkStatic(int nId)
{
    CSDialogItem* pOld = GetDialogItem(nId);
    CSDialog* pDialog = pOld ? pOld->GetParentDialog() : nullptr;
    if (!pDialog || dynamic_cast<CStaticBlink*>(pOld))
        return nullptr;
    // Everything the new static needs is read out now, because the old item is destroyed before
    // its successor is created under the same id.
    const CSStringW strText = pOld->GetControlText();
    const SInterfaceRect rect = pOld->GetRect();
    CItemTemplate* pTemplate = pOld->GetTemplate();
    const uint32_t nStyle = BLINK_STATIC_STYLE | StaticAlignmentStyle(pOld->GetTextFormat()) |
                            (pOld->IsVisible() ? IMAGE_STYLE_VISIBLE : 0);
    DestroyItem(pOld);
    auto* pBlink = new CStaticBlink;
    if (!pBlink->Create(nStyle, strText, rect, pDialog, nId, pTemplate)) {
        pBlink->Release();
        return nullptr;
    }
    return pBlink;
}

void CItemsControl::PlayItemSound(const CInventoryItem& item, bool bPickedUp) const
{
    if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog()))
        pDialog->PlayItemSound(item, bPickedUp);
}

void CItemsControl::PlayDialogSound(int nIndex) const
{
    if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog()))
        pDialog->PlayDialogSound(nIndex);
}

bool CItemsControl::ShowPadContextLine(const std::vector<const char*>& arrLines, int nPriority) const
{
    auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog());
    // False also when the dialog is of another kind, so a caller cannot tell that from a line that
    // was refused.
    return pDialog && pDialog->ShowPadContextLine(arrLines.data(), static_cast<int>(arrLines.size()), nPriority);
}

void CItemsControl::HoldPadFocus(CItemsControl* pTargetA, CItemsControl* pTargetB)
{
    if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog()))
        pDialog->SetPadFocusKinds(this, pTargetA, pTargetB);
}

void CItemsControl::ReleasePadFocus() const
{
    if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog()))
        pDialog->ClearPadFocusKinds();
}

bool CItemsControl::ShowPadContextKey(const char* szKey, int nPriority) const
{
    return ShowPadContextLine({szKey}, nPriority);
}

bool CItemsControl::ClearPadContextLine(int nPriority) const
{
    // Clearing is showing a line with no entries: the count is 0 and the pointer passed along may
    // be null.
    return ShowPadContextLine({}, nPriority);
}

void CItemsControl::RefreshDialogPadContext() const
{
    if (auto* pDialog = dynamic_cast<CItemsControlsDialog*>(GetDialog()))
        pDialog->RefreshPadContext();
}

void CItemsControl::AddDrawItem(const SInterfaceRect& rect)
{
    CSDialog* pDialog = GetDialog();
    if (!pDialog)
        return;
    auto* pItem = new CItemsControlDrawCallbackItem(this, 1);
    pItem->Create(rect, 0, 0, nullptr, pDialog, PLACE_ABSOLUTE);
    // In the list the draw item is destroyed together with the control's other items.
    AddDialogItem(pItem);
}

void CItemsControl::EnableDialogItem(int nId, bool bEnable) const
{
    CSDialogItem* pItem = GetDialogItem(nId);
    if (!pItem)
        return;
    pItem->EnableWindow(bEnable ? 1 : 0);
    // An item disabled while it is held down would otherwise keep its pressed bit.
    if (!bEnable)
        pItem->SetStateBits(CTRL_PRESSED, 0);
}
