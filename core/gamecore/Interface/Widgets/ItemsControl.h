#pragma once
// Item controls: the parts of an item screen (inventory, equipment, skills, quests, containers, trade).
// A control is no interface item: it owns some of its dialog's child items inside a rectangle of the
// dialog and interprets the dialog's command, timer, mouse and pad messages for them. The base class
// carries the generic drag and drop: a press on a draggable item makes a candidate, a move of five
// scaled pixels starts the drag with an image of the item, and an accepted drop in a single-player
// game stays pending, its images where they were, until the world has updated and the control shows
// the outcome of the command that the drop issued.
//
// No control changes game state: an action becomes a command of the local player, and the control
// shows its result at the first refresh after the world update. CItemsControlArray owns the controls
// of one dialog and routes the dialog's messages to them. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/Interface/Items/InterfaceRect.h"

#include <cstdint>
#include <vector>

class CItemTemplate;
class CStoreable;
class CItemsControlArray;
class CInterfaceItem;
class CSDialog;
class CInventoryItem;
class CSDialogItem;
class CStaticBlink;

// The dialog item ids of the two drag images.
constexpr int DRAG_IMAGE_ID = 1486;
constexpr int DRAG_SECOND_IMAGE_ID = 1487;
// Design pixels (scaled to the screen) the pointer moves from the press before a drag starts.
constexpr int DRAG_START_DISTANCE = 5;
// What OnMouseMove answers: not taken, a candidate waits, a drag runs.
constexpr int MOUSE_MOVE_NOT_TAKEN = -1;
constexpr int MOUSE_MOVE_CANDIDATE = 1;
constexpr int MOUSE_MOVE_DRAGGING = 5;
// The pad context line's priorities: the focused item's keys, and a question of the pad that waits for
// its answer (which the focus lines do not replace).
constexpr int PAD_CONTEXT_FOCUS = 0;
constexpr int PAD_CONTEXT_QUESTION = 1;
// Dialog messages a control interprets.
constexpr int ITEMS_MSG_COMMAND = 0;
constexpr int ITEMS_MSG_CLOSE = 2;
constexpr int ITEMS_MSG_TIMER = 275;
constexpr int ITEMS_MSG_LBUTTONUP = 0x202;
constexpr int ITEMS_MSG_LBUTTONDBLCLK = 0x203;
constexpr int ITEMS_MSG_RBUTTONUP = 0x205;
constexpr int ITEMS_MSG_RBUTTONDBLCLK = 0x206;
// The left button in a mouse message's flags; the Ctrl key (the whole-stack modifier of item moves).
constexpr uint32_t MOUSE_FLAG_LBUTTON = 0x1;
constexpr uint32_t MOUSE_FLAG_CONTROL = 0x8;

// How a control's item is dragged: what happens to the source meanwhile and what image follows the
// pointer. An image template of null takes the source's; an image rectangle of width 0 the source's size.
struct SDragInfo {
    int bHide = 0;
    int bTakePicture = 0;  // the source's picture goes with the image
    int nEnable = -1;
    int nDim = -1;
    CItemTemplate* pImageTemplate = nullptr;
    SInterfaceRect rcImage;
    int nSecondId = 0;
    int bShowSecond = 0;
    int bClearSecondText = 0;
    CSStringW strSecondText;
};

// The static style of a text item's text format: centred vertically unless the text sits at the top;
// right aligned, left aligned on one line, left aligned with word wrap, else centred.
uint32_t StaticAlignmentStyle(uint32_t nTextFormat);

// The dimmed bit on the item and, for a button, on its linked caption, which is drawn with it.
void SetItemDimmed(CSDialogItem& item, int bDimmed);

// The approximate length of a pointer movement: the longer side plus half the shorter.
int ApproximateDistance(int dx, int dy);
// Whether the game pad drives the interface.
bool IsPadDriving();
// 1 while the pad does not drive the interface and either Ctrl key is held (read from the mouse
// message's flags).
int IsCtrlKeyHeld(uint32_t nMouseFlags);
// The same for the modifiers held now (a click's handler has no flags of its own).
int IsCtrlKeyHeldNow();
// 1 while the pad does not drive the interface and either Alt key is held.
int IsAltKeyHeld();

class CItemsControl {
public:
    CItemsControl() = default;
    // Forgets the items without destroying them (ReleaseItems does that).
    virtual ~CItemsControl() = default;
    CItemsControl(const CItemsControl&) = delete;
    CItemsControl& operator=(const CItemsControl&) = delete;

    // ---- what each kind of control answers or replaces ----
    // The control's kind id, by which the dialogs find it (0 for the base).
    virtual int GetId() const { return 0; }
    virtual bool IsListControl() const { return false; }
    // Stores the owner, then lays the control out.
    virtual void Attach(CItemsControlArray* pOwner);
    // Attach for a control whose items come from a dialog template of their own: the template's children
    // move into the hosting dialog with the template's top-left at the area item's top-left ((0, 0) without
    // that item), the control's area covers the template and the second area is that item's rectangle
    // (none for an id of 0). Then Layout runs. Children that refuse to move stay behind and are destroyed.
    void AttachToDialogItems(CItemsControlArray* pOwner, int nAreaItemId, int nSecondAreaItemId, int nTemplateId);
    // OnClose, then destroys every item of the control.
    virtual void ReleaseItems();
    virtual void UpdateTooltips() {}
    virtual bool OnMessage(int nMessage, int nWParam, int nLParam);
    // Called for every timer message before OnMessage.
    virtual void OnTimer() {}
    virtual bool OnMouseDown(int x, int y, uint32_t nFlags);
    virtual bool OnMouseUp(int x, int y, uint32_t nFlags);
    virtual bool OnRightMouseDown(int, int, uint32_t) { return false; }
    virtual bool OnRightMouseUp(int, int, uint32_t) { return false; }
    // MOUSE_MOVE_NOT_TAKEN, or 0 and more when the control took the move.
    virtual int OnMouseMove(int x, int y, uint32_t nFlags);
    virtual bool OnMouseWheel(int, int, int, uint32_t) { return false; }
    virtual void Layout() {}
    virtual void OnClose() {}
    virtual bool AcceptsDisabledItems() const { return false; }
    virtual bool OnItemCommand(int) { return false; }
    virtual bool OnItemRightClick(int) { return false; }
    virtual bool OnItemDoubleClick(int) { return false; }
    virtual bool OnItemRightDoubleClick(int) { return false; }
    // 1 when a drag, a candidate or a pending drop made the control leave its items alone. A pending
    // drop ends at the first refresh after a world update.
    virtual int Refresh(int bWorldChanged);
    // The dialog's child under the point when it is one of the control's items.
    virtual CSDialogItem* ItemAtPoint(int x, int y);
    // Whether and how the item may be dragged with the modifiers; false: it cannot.
    virtual bool GetDragInfo(int, int, SDragInfo&) { return false; }
    virtual void OnDragStarted(int) {}
    // True when the drop was taken (its command issued).
    virtual bool OnDrop(int, int, int, int) { return false; }
    virtual bool OnPadButton(int, int) { return false; }
    // A take from a container or shop is about to go out as a player command, nSourceRef and nPlace
    // being the command's (a take that the hero's rules refuse goes out too): the screen's money strip
    // blinks what stands in the way.
    virtual void OnTakeIssued(CStoreable*, int32_t /*nSourceRef*/, int32_t /*nPlace*/) {}
    // Beside the open tip (at rAvoid) of an item not worn, the equipment opens the tip of the worn piece
    // it would replace: the cell shown, -1 for none (every other control). HideComparisonTipCell closes it.
    virtual int ShowComparisonTipFor(const CInventoryItem&, const SInterfaceRect& /*rAvoid*/) { return -1; }
    virtual void HideComparisonTipCell(int /*nCell*/) {}
    // Whether the pad focus may rest on the control's item (the framework always passes bFlag 1).
    virtual bool CanPadFocus(int, int) { return false; }
    // The pad focus is coming onto the control's item (a list scrolls the item into view).
    virtual void OnItemFocused(int) {}
    // What the control draws itself, when the dialog draws its draw item (AddDrawItem).
    virtual void Draw() {}
    // Whether a command bar slot can take the item (bTestOnly), or puts it into the selected slot.
    virtual bool DefineHotKey(int, bool) { return false; }
    // The pad context line for the focused item (0: none) through the hosting items-controls dialog.
    virtual void ShowPadContext(int) {}
    // Puts the dialog's pad focus on the item the control offers first; false when it has none to offer.
    virtual bool SetDefaultPadFocus() { return false; }
    // Appends the game objects the control holds, so that a save written while its dialog is open keeps
    // them (the interface state carries them).
    virtual void CollectReferences(std::vector<CRef<CStoreable>>&) {}

    // ---- the control's items ----
    // The hosting dialog's child of that id; a drag image missing there is looked for in the drag layer.
    CSDialogItem* GetDialogItem(int nId) const;
    void AddDialogItem(CSDialogItem* pItem);
    // Destroys the item and takes it from the list, keeping the order; nothing for a foreign item.
    void RemoveDialogItem(CSDialogItem* pItem);
    void RemoveDialogItemById(int nId);
    // Destroys a dialog item, taking it from the list when it is the control's.
    void DestroyItem(CSDialogItem* pItem);
    bool OwnsDialogItem(const CInterfaceItem* pItem) const;
    bool OwnsDialogItemId(int nId) const;
    // The point lies in the area, or in the second area when that has a width.
    bool HitTest(int x, int y) const;
    // The id of the first visible item of the list (a button with bButtonsOnly, an enabled one with
    // bSkipDisabled) with an id above 0 whose rectangle holds the point; 0 for none.
    int CellAtPoint(int x, int y, bool bButtonsOnly, bool bSkipDisabled) const;
    bool CanDrag(int nId);
    // An image of the source in the drag layer (a button's or a static's look; null for other items),
    // appended to the control's items.
    CSDialogItem* CreateDragImage(CSDialogItem& source, CItemTemplate* pTemplate, const SInterfaceRect& rcImage,
                                  int nId);
    // Ends a drag or a pending drop: with bKeepPending only the flags change and the images stay;
    // otherwise the images go and the source looks as it did before the drag.
    void EndDrag(int bKeepPending);
    // The join of template A into template B through the hosting items-controls dialog: its sound, and
    // its effect over the target item's rectangle (nothing elsewhere).
    void PlayCombineSound(uint32_t nTemplateA, uint32_t nTemplateB) const;
    void PlayCombineEffect(uint32_t nTemplateA, uint32_t nTemplateB, const SInterfaceRect& rcItem) const;
    // The dialog's item of the id becomes a static that can blink, with the same text, rectangle, look,
    // alignment and visibility; the old item is destroyed and leaves the control's items. Null when there
    // is no such item or it blinks already; the caller decides whether the control keeps the new one.
    CStaticBlink* ReplaceWithBlinkStatic(int nId);
    // An item of the dialog over the rectangle, owned by the control, whose drawing is the control's Draw
    // (it takes no pointer input).
    void AddDrawItem(const SInterfaceRect& rect);
    // Enables or disables the dialog's item (nothing without it); a disabled button loses its pressed state.
    void EnableDialogItem(int nId, bool bEnable) const;
    // ---- the dialog's pad focus ----
    // Whether the dialog's pad focus rests on one of the control's items.
    bool HoldsPadFocus() const;
    // The control hears of the focus first (OnItemFocused), then the dialog selects the item.
    void SelectPadItem(CSDialogItem& item, int bPlaySound);
    // SelectPadItem on the control's dialog item of the id; false (nothing done) without one.
    bool SelectPadItemById(int nId);
    // Takes the dialog's pad focus away when it rests on one of the control's items, and tells an
    // items-controls dialog (OnPadFocusDropped).
    void DropPadFocus();
    // The item's pick-up or put-down sound through the hosting items-controls dialog (nothing elsewhere).
    void PlayItemSound(const CInventoryItem& item, bool bPickedUp) const;
    // A sound list of the hosting items dialog (nothing in another dialog).
    void PlayDialogSound(int nIndex) const;
    // ---- the hosting items-controls dialog's pad context line (nothing in another dialog) ----
    // The lines at the priority; false when they do not show. No lines clears the line.
    bool ShowPadContextLine(const std::vector<const char*>& arrLines, int nPriority) const;
    bool ShowPadContextKey(const char* szKey, int nPriority) const;
    bool ClearPadContextLine(int nPriority) const;
    // While the pad waits for an answer about one of the control's items: the hosting items-controls
    // dialog's pad stays with this control (the stick reaching only the targets' items) until the wait ends.
    void HoldPadFocus(CItemsControl* pTargetA = nullptr, CItemsControl* pTargetB = nullptr);
    void ReleasePadFocus() const;
    // What the control shows changed: the hosting dialog writes its pad line anew.
    void RefreshDialogPadContext() const;

    void SetArea(const SInterfaceRect& rect) { m_rcArea = rect; }
    void SetSecondArea(const SInterfaceRect& rect) { m_rcSecondArea = rect; }
    const SInterfaceRect& GetArea() const { return m_rcArea; }
    const SInterfaceRect& GetSecondArea() const { return m_rcSecondArea; }
    CItemsControlArray* GetOwner() const { return m_pOwner; }
    CSDialog* GetDialog() const;
    const CSArray<CSDialogItem*>& GetItems() const { return m_arrItems; }
    bool IsDragCandidate() const { return m_bDragCandidate != 0; }
    bool IsDragging() const { return m_bDragging != 0; }
    bool IsDropPending() const { return m_bDropPending != 0; }
    int GetDragSourceId() const { return m_nDragSourceId; }

private:
    bool StartDrag(int x, int y);
    bool CreateDragImages(CSDialogItem& source, CSDialogItem* pSecond, const SDragInfo& info);
    void ApplyDragEffects(CSDialogItem& source, CSDialogItem* pSecond, const SDragInfo& info);
    void RestoreDragEffects();
    // Moves the images after the pointer; false when one is gone.
    bool MoveDragImages(int x, int y);
    void ResetDragFields();
    bool OnCellMessage(int nMessage, int nLParam);

    CItemsControlArray* m_pOwner = nullptr;
    CSArray<CSDialogItem*> m_arrItems;
    SInterfaceRect m_rcArea;
    SInterfaceRect m_rcSecondArea;
    int m_nLastWorldUpdate = 0;
    int m_bDragCandidate = 0;
    int m_bDragging = 0;
    int m_bDropPending = 0;
    int m_nDragModifiers = 0;
    int m_nDragSourceId = 0;
    int m_nSecondDragId = 0;
    int m_bShowSecondImage = 0;
    int m_nPressX = 0, m_nPressY = 0;
    int m_nSourceOffsetX = 0, m_nSourceOffsetY = 0;
    int m_nSecondOffsetX = 0, m_nSecondOffsetY = 0;
    int m_bHideDuringDrag = 0;
    int m_nEnableDuringDrag = -1;
    int m_nDimDuringDrag = -1;
    int m_bClearSecondText = 0;
    int m_bSavedEnabled = 0;
    int m_bSavedDimmed = 0;
    CSStringW m_strSavedSecondText;
    // The picture a source gave to its drag image, put back when the drag ends.
    int m_bTookPicture = 0;
    uint32_t m_nTakenPictureType = 0;
    std::vector<uint8_t> m_arrTakenPictureBlock;
};

// The controls of one items-controls dialog, in the order they get the dialog's messages.
class CItemsControlArray {
public:
    explicit CItemsControlArray(CSDialog* pDialog) : m_pDialog(pDialog) {}
    // Deletes every control.
    virtual ~CItemsControlArray();
    CItemsControlArray(const CItemsControlArray&) = delete;
    CItemsControlArray& operator=(const CItemsControlArray&) = delete;

    CSDialog* GetDialog() const { return m_pDialog; }
    // Where drag images go (drawn over everything); the dialog itself unless a host has a layer of its own.
    virtual CSDialog* GetDragLayer() const { return m_pDialog; }

    // Takes the control and attaches it.
    void Add(CItemsControl* pControl);
    // ReleaseItems, then deletes the control.
    void RemoveAt(int nIndex);
    void DestroyAll();
    int GetCount() const { return m_arrControls.GetSize(); }
    CItemsControl* GetAt(int nIndex) const { return m_arrControls[nIndex]; }
    CItemsControl* FindById(int nKindId) const;
    CItemsControl* FindControlOfItem(int nItemId) const;
    CItemsControl* FindControlOfDialogItem(const CInterfaceItem* pItem) const;
    // The control gets the mouse messages first from now on.
    void BringToFront(CItemsControl* pControl);

    // A timer message reaches every control's OnTimer first; then the controls are offered the message
    // in order until one takes it.
    bool DispatchMessage(int nMessage, int nWParam, int nLParam);
    bool DispatchMouseDown(int x, int y, uint32_t nFlags);
    bool DispatchMouseUp(int x, int y, uint32_t nFlags);
    bool DispatchRightMouseDown(int x, int y, uint32_t nFlags);
    bool DispatchRightMouseUp(int x, int y, uint32_t nFlags);
    // The first answer of 0 or more, else MOUSE_MOVE_NOT_TAKEN.
    int DispatchMouseMove(int x, int y, uint32_t nFlags);
    bool DispatchMouseWheel(int x, int y, int nDelta, uint32_t nFlags);

private:
    template <class TCall> bool DispatchUntilTaken(TCall fnCall);

    CSDialog* m_pDialog;
    CSArray<CItemsControl*> m_arrControls;
};
