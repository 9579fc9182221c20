/*
 * Keeps the interface's stack of dialogs, bottom at index 0 and top last, and sends input to it.
 * The stack, the active dialog and the hovered item are counted references in one state object
 * that the functions here share. Mouse input goes to an exclusive active dialog or else to the
 * topmost dialog hit; keys go to the active dialog or else down the stack. Handlers may close
 * dialogs or reorder the stack while they run, so code that calls them holds its own reference and
 * looks indices up again. Loading a set first closes the dialogs and drops the old set's data.
 */
#include "gamecore/Interface/Items/InterfaceRoot.h"

#include "3dengineex/D3DInterface/EngineSettings.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "gamecore/Interface/Items/InterfaceDialogs.h"
#include "gamecore/Interface/Items/InterfaceFrame.h"
#include "gamecore/Interface/Items/InterfaceSetData.h"
#include "gamecore/Interface/Items/ItemTemplate.h"
#include "gamecore/Session/InterfaceHost.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

InterfaceSetFileLoader s_pfnSetFileLoader = nullptr;

CInterfaceItem* Top()
{
    auto& arrStack = InterfaceRoot().arrStack;
    return arrStack.IsEmpty() ? nullptr : arrStack[arrStack.GetSize() - 1].Get();
}

// Takes an extra reference for the length of a call, so an item whose handler removes it from the
// stack is not deleted while its own method is still running.
CRef<CInterfaceItem> Held(CInterfaceItem* pItem)
{
    CRef<CInterfaceItem> pHeld;
    pHeld.Share(pItem);
    return pHeld;
}

// Tells whether a dialog takes part in passing activation on: RemoveDialog asks it of the dialog
// that leaves and of each candidate to follow. Without a dialog host the state word is 0, so the
// answer is then false.
bool IsActivatingDialog(CInterfaceItem& item)
{
    return item.IsDialog() && (GetItemStateWord(item) & DIALOG_STATE_ACTIVATING) && item.IsVisible();
}

// Removes every occurrence of the item but the one at nKeep; returns the index of the kept one.
int RemoveOtherOccurrences(CInterfaceItem* pItem, int nKeep)
{
    auto& arrStack = InterfaceRoot().arrStack;
    // Walking down from the top keeps the indices still to be visited valid after a removal. Each
    // removal below the kept entry shifts that entry down by one: for A in [A, B, A, A] with nKeep
    // 3, removing index 2 makes it 2, removing index 0 makes it 1, and [B, A] remains.
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        if (i == nKeep || arrStack[i].Get() != pItem)
            continue;
        arrStack.RemoveAt(i);
        if (i < nKeep)
            --nKeep;
    }
    return nKeep;
}

void InsertDialogAt(int nIndex, CInterfaceItem* pDialog)
{
    InterfaceRoot().arrStack.InsertAt(nIndex, Held(pDialog));
}

int LowestOccurrence(const CInterfaceItem* pDialog)
{
    const auto& arrStack = InterfaceRoot().arrStack;
    for (int i = 0; i < arrStack.GetSize(); ++i)
        if (arrStack[i].Get() == pDialog)
            return i;
    return -1;
}

CInterfaceItem* MouseTarget(int x, int y)
{
    SInterfaceRootState& root = InterfaceRoot();
    // An exclusive active dialog receives the mouse even when the point lies outside it; a
    // non-exclusive one gets no preference over the dialog that is hit.
    if (root.pActive && root.bExclusive)
        return root.pActive.Get();
    return FindDialogAtPoint(x, y);
}

// Expects the position in the first two parameters and, for the wheel, the amount in the third.
// The default case stands for the middle click, so only mouse messages may be passed in.
int RouteMouse(CInterfaceItem* pTarget, int nMessage, const int32_t* pParams, uint32_t nKeys)
{
    if (!pTarget)
        return 0;
    const CRef<CInterfaceItem> pHeld = Held(pTarget);
    const int x = pParams[0], y = pParams[1];
    switch (nMessage) {
    case IMSG_LBUTTONDOWN: return pTarget->OnLButtonDown(x, y, nKeys);
    case IMSG_LBUTTONUP: return pTarget->OnLButtonUp(x, y, nKeys);
    case IMSG_LBUTTONDBLCLK: return pTarget->OnLButtonDblClk(x, y, nKeys);
    case IMSG_RBUTTONDOWN: return pTarget->OnRButtonDown(x, y, nKeys);
    case IMSG_RBUTTONUP: return pTarget->OnRButtonUp(x, y, nKeys);
    case IMSG_RBUTTONDBLCLK: return pTarget->OnRButtonDblClk(x, y, nKeys);
    case IMSG_MBUTTONDOWN: return pTarget->OnMButtonDown(x, y, nKeys);
    case IMSG_MBUTTONUP: return pTarget->OnMButtonUp(x, y, nKeys);
    case IMSG_MBUTTONDBLCLK: return pTarget->OnMButtonDblClk(x, y, nKeys);
    case IMSG_MOUSEWHEEL: return pTarget->OnMouseWheel(x, y, pParams[2], nKeys);
    case IMSG_LBUTTONCLICK: return pTarget->OnLButtonClick(x, y, nKeys);
    case IMSG_RBUTTONCLICK: return pTarget->OnRButtonClick(x, y, nKeys);
    default: return pTarget->OnMButtonClick(x, y, nKeys);
    }
}

// Key messages carry the code for the handlers in the second parameter, pad messages carry the
// button in the first. The default case is the pad release.
int OfferKey(CInterfaceItem& item, int nMessage, const int32_t* pParams, uint32_t nKeys)
{
    switch (nMessage) {
    case IMSG_KEYDOWN: return item.OnKeyDown(pParams[1], nKeys);
    case IMSG_KEYUP: return item.OnKeyUp(pParams[1], nKeys);
    case IMSG_PAD_DOWN: return item.OnXPadButtonDown(pParams[0]);
    case IMSG_PAD_REPEAT: return item.OnXPadButtonRepeat(pParams[0]);
    default: return item.OnXPadButtonUp(pParams[0]);
    }
}

// Keys and pad buttons: the active dialog alone, else the visible dialogs from the top until one
// takes it.
int RouteKey(int nMessage, const int32_t* pParams, uint32_t nKeys)
{
    SInterfaceRootState& root = InterfaceRoot();
    // The active dialog's answer is final: a key it refuses is not offered to the dialogs beneath
    // it.
    if (root.pActive) {
        const CRef<CInterfaceItem> pHeld = root.pActive;
        return OfferKey(*pHeld, nMessage, pParams, nKeys);
    }
    for (int i = root.arrStack.GetSize() - 1; i >= 0; --i) {
        // A handler that refused the key may still have removed dialogs, so the index can now lie
        // past the end of the stack.
        if (i >= root.arrStack.GetSize())
            continue;
        const CRef<CInterfaceItem> pEntry = root.arrStack[i];
        if (pEntry->GetLookState() >= 0 && OfferKey(*pEntry, nMessage, pParams, nKeys))
            return 1;
    }
    return 0;
}

int RouteExtraButton(int nMessage, int nCode)
{
    // The message holds only the button code, so the target is found from the current cursor
    // position. With no dialog there, or no dialog host, the result is 1.
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    CInterfaceItem* pTarget = MouseTarget(x, y);
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    if (!pTarget || !pTarget->IsDialog() || !pDialogs)
        return 1;
    const CRef<CInterfaceItem> pHeld = Held(pTarget);
    return pDialogs->WindowProc(*pTarget, nMessage, nCode, nCode);
}

void SetSafeAreaFromConsole(int bSafe)
{
    SetInterfaceSafeArea(bSafe);
}

bool RegisterInterfaceRootConsoleEntries()
{
    // This runs during static initialisation. The state object is a local static of InterfaceRoot
    // and is built by this call, so its fields exist whatever order the source files are
    // initialised in.
    SInterfaceRootState& root = InterfaceRoot();
    const SConsoleDecl decls[] = {
        ConsoleVar("Interface.SafeFrameVisible", root.bSafeFrameVisible, 0,
                   "non-zero: the safe-area frame is drawn over the interface"),
        ConsoleCommand("Interface.UseSafeArea", SetSafeAreaFromConsole,
                       "non-zero: the interface lays itself out in the safe area; 0: the full screen"),
        ConsoleVar("Interface.SafeAreaWidthPercent", root.nSafeWidthPercent, 10, 0, 100,
                   "share of the screen width left out of the safe area (percent)"),
        ConsoleVar("Interface.SafeAreaHeightPercent", root.nSafeHeightPercent, 20, 0, 100,
                   "share of the screen height left out of the safe area (percent)"),
        ConsoleVar("Interface.HintFadeTime", root.nHintFadeTime, 100,
                   "interface clock ticks a fading text such as the hint panel takes"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bInterfaceRootConsoleRegistered = RegisterInterfaceRootConsoleEntries();

} // namespace

SInterfaceRootState& InterfaceRoot()
{
    static SInterfaceRootState s_root;
    return s_root;
}

uint32_t GetItemStateWord(CInterfaceItem& item)
{
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    return pDialogs ? pDialogs->GetStateWord(item) : 0;
}

// ---- screen and sets ----

void SetInterfaceScreenSize(int nWidth, int nHeight, int)
{
    SInterfaceRootState& root = InterfaceRoot();
    root.nScreenWidth = nWidth;
    root.nScreenHeight = nHeight;
    root.fullRect = {0, 0, nWidth, nHeight};
    // A new screen size puts the interface back on the full screen; the safe area applies again
    // only after another SetInterfaceSafeArea call.
    root.usedRect = root.fullRect;
}

SInterfaceRect GetInterfaceScreenRect()
{
    return InterfaceRoot().usedRect;
}

SInterfaceRect ComputeSafeArea()
{
    const SInterfaceRootState& root = InterfaceRoot();
    // The percentage is the total share left out, so half goes to each side. At 1920 x 1080 with
    // 10 and 20 percent, left is 192 / 2 = 96 and top is 216 / 2 = 108, giving {96, 108, 1824,
    // 972}. At 100 percent the rectangle is empty.
    const int nLeft = (root.nScreenWidth * root.nSafeWidthPercent / 100) / 2;
    const int nTop = (root.nScreenHeight * root.nSafeHeightPercent / 100) / 2;
    return {nLeft, nTop, root.nScreenWidth - nLeft, root.nScreenHeight - nTop};
}

void SetInterfaceSafeArea(int bSafe)
{
    SInterfaceRootState& root = InterfaceRoot();
    // The rectangle is worked out once, here, so a later change of the percentages shows only
    // after the next call.
    root.usedRect = bSafe ? ComputeSafeArea() : root.fullRect;
}

// Returns the loader it replaces, so a caller can put that one back afterwards.
InterfaceSetFileLoader SetInterfaceSetFileLoader(InterfaceSetFileLoader pfnLoader)
{
    const InterfaceSetFileLoader pfnOld = s_pfnSetFileLoader;
    s_pfnSetFileLoader = pfnLoader;
    return pfnOld;
}

// Returns 1 without loading again when the name is already current. Otherwise the old set is gone
// before the loader runs, so a failed load leaves no set rather than the previous one.
int LoadInterfaceSet(const char* szFileName)
{
    SInterfaceRootState& root = InterfaceRoot();
    const char* szName = szFileName ? szFileName : "";
    if (std::strcmp(root.strSetName.GetText(), szName) == 0)
        return 1;
    UnloadInterfaceSet();
    root.bNoMultisampling = EngineSettings().m_nMultisampleType == 0;
    // The name is stored before the loader runs because ReportInterfaceSetFault quotes it for
    // faults found while loading.
    root.strSetName = szName;
    if (!s_pfnSetFileLoader || !s_pfnSetFileLoader(szName)) {
        // A set that did not load is not the current set: the next call tries again.
        root.strSetName = "";
        return 0;
    }
    if (IInterfaceDialogs* pDialogs = GetInterfaceDialogs())
        pDialogs->LoadSetDialogs();
    CreateHintPanelDialog();
    return 1;
}

void UnloadInterfaceSet()
{
    // The dialogs must go first: their items point to templates owned by the set data that is
    // freed below.
    CloseAllDialogs(1);
    InterfaceRoot().strSetName = "";
    UnloadInterfaceSetData();
}

void ReportInterfaceSetFault(const char* szFormat, ...)
{
    char szFault[256];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szFault, sizeof(szFault), szFormat, args);
    va_end(args);
    const SInterfaceRootState& root = InterfaceRoot();
    // The formatted text is the key, so a fault that recurs, for instance on each look built, is
    // reported once. Text is cut to 255 characters, and faults that differ only beyond that count
    // as the same.
    if (InterfaceSet().setFaultsReported.insert(szFault).second)
        REPORT_ERROR("Interface set %s: %s", root.strSetName.IsEmpty() ? "(none)" : root.strSetName.GetText(), szFault);
}

void CloseAllDialogs(int bNoHintPanel)
{
    SInterfaceRootState& root = InterfaceRoot();
    // The references are dropped directly, so the active dialog gets no OnFocus(0) and the hovered
    // item no SetHover call.
    root.pActive.Release();
    root.pHover.Release();
    DestroyHintPanelDialog();
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    while (CInterfaceItem* pTop = Top()) {
        const CRef<CInterfaceItem> pHeld = Held(pTop);
        if (pDialogs && pTop->IsDialog() && pTop->IsCreated())
            pDialogs->DestroyDialog(*pTop);
        else if (pDialogs && pTop->IsToolTip() && pTop->IsCreated())
            pDialogs->CloseToolTip(*pTop);
        // The host may or may not have taken the dialog off the stack. Removing it here when it is
        // still on top lets the loop move on, and dialogs opened by a closing handler are closed
        // in their turn.
        if (Top() == pTop)
            RemoveDialog(pTop);
    }
    root.arrStack.RemoveAll();
    if (!bNoHintPanel && GetInterfaceTemplate(0))
        CreateHintPanelDialog();
}

void NotifyAllDialogs(int nValue)
{
    auto& arrStack = InterfaceRoot().arrStack;
    // The size is read on each pass and the entry is held, because a dialog may change the stack
    // while it passes the notice to its children.
    for (int i = 0; i < arrStack.GetSize(); ++i) {
        const CRef<CInterfaceItem> pEntry = arrStack[i];
        pEntry->NotifyChildren(nValue);
    }
}

// ---- stack ----

int FindDialogOnStack(const CInterfaceItem* pDialog)
{
    const auto& arrStack = InterfaceRoot().arrStack;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i)
        if (arrStack[i].Get() == pDialog)
            return i;
    return -1;
}

// Does not look for earlier entries, so a dialog already on the stack is then there twice.
// BringDialogToFront and PushDialogToBack leave a single entry.
void PushDialog(CInterfaceItem* pDialog)
{
    if (pDialog)
        InterfaceRoot().arrStack.Add(Held(pDialog));
}

void PushDialogToBack(CInterfaceItem* pDialog)
{
    if (!pDialog)
        return;
    // The new entry goes in before the old ones are removed, so the stack holds a reference to the
    // dialog throughout.
    InsertDialogAt(0, pDialog);
    RemoveOtherOccurrences(pDialog, 0);
}

void BringDialogToFront(CInterfaceItem* pDialog)
{
    if (!pDialog)
        return;
    PushDialog(pDialog);
    RemoveOtherOccurrences(pDialog, InterfaceRoot().arrStack.GetSize() - 1);
}

// The dialog must be on the stack; one that is not stays off it. A reference that is not on the stack
// puts the dialog at the bottom.
static void MoveDialogNextTo(CInterfaceItem* pDialog, CInterfaceItem* pReference, int nAbove)
{
    if (!pDialog || !pReference)
        return;
    const int nIndex = FindDialogOnStack(pDialog);
    if (nIndex < 0)
        return;
    const CRef<CInterfaceItem> pHeld = Held(pDialog);
    InterfaceRoot().arrStack.RemoveAt(nIndex);
    // Looked up after the removal, so the index already allows for the gap. Moving A above C in
    // [A, B, C] leaves [B, C], finds C at 1 and inserts at 2: [B, C, A]. Moving it below inserts
    // at 1: [B, A, C].
    const int nReference = FindDialogOnStack(pReference);
    InsertDialogAt(nReference < 0 ? 0 : nReference + nAbove, pDialog);
}

void MoveDialogAbove(CInterfaceItem* pDialog, CInterfaceItem* pReference)
{
    MoveDialogNextTo(pDialog, pReference, 1);
}

void MoveDialogBelow(CInterfaceItem* pDialog, CInterfaceItem* pReference)
{
    MoveDialogNextTo(pDialog, pReference, 0);
}

// Destroys a dialog and takes its topmost entry off the stack, then passes activation on if it was
// an activating dialog. A dialog that is not on the stack is left untouched and is not destroyed.
void RemoveDialog(CInterfaceItem* pDialog)
{
    SInterfaceRootState& root = InterfaceRoot();
    const int nIndex = FindDialogOnStack(pDialog);
    if (nIndex < 0)
        return;
    const CRef<CInterfaceItem> pHeld = Held(pDialog);
    // Asked before Destroy, which may change the state and the visibility the answer depends on.
    const bool bHandOn = IsActivatingDialog(*pDialog);
    // The hovered or active item may be a control inside the dialog, so its root is compared too.
    // Both references are dropped before Destroy, so its handlers do not find them pointing into a
    // dialog that is going away.
    if (root.pHover && (root.pHover.Get() == pDialog || GetRootInterfaceItem(root.pHover.Get()) == pDialog))
        root.pHover.Release();
    bool bActiveCleared = false;
    if (root.pActive && (root.pActive.Get() == pDialog || GetRootInterfaceItem(root.pActive.Get()) == pDialog)) {
        root.pActive.Release();
        bActiveCleared = true;
    }
    pDialog->Destroy();
    // The dialog's own handlers may have reordered the stack.
    const int nNow = FindDialogOnStack(pDialog);
    if (nNow >= 0)
        root.arrStack.RemoveAt(nNow);
    if (bHandOn) {
        // The topmost dialog that is created, visible and activating becomes the exclusive active
        // one. When the pad is in use, its item with id 1 is selected as well.
        for (int i = root.arrStack.GetSize() - 1; i >= 0; --i) {
            CInterfaceItem* pEntry = root.arrStack[i].Get();
            if (!pEntry->IsCreated() || !IsActivatingDialog(*pEntry))
                continue;
            SetActiveDialog(pEntry, 1);
            if (IInterfaceDialogs* pDialogs = GetInterfaceDialogs(); pDialogs && IsInterfacePadInUse())
                pDialogs->SelectItemById(*pEntry, 1);
            break;
        }
    }
    if (bActiveCleared)
        RefreshInterfaceHint();
}

void RemoveMessageBoxesBelow(CInterfaceItem* pDialog)
{
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    if (!pDialogs || LowestOccurrence(pDialog) < 0)
        return;
    auto& arrStack = InterfaceRoot().arrStack;
    // The limit is worked out on each pass because RemoveDialog shifts the stack, and it becomes
    // -1, ending the loop, if the dialog itself has gone. The index stays put after a removal,
    // since the next entry has moved into it: with message boxes M and N, [M, A, N, D] becomes [A,
    // N, D] and then [A, D].
    for (int i = 0; i < LowestOccurrence(pDialog);) {
        CInterfaceItem* pEntry = arrStack[i].Get();
        if (pEntry->IsDialog() && pDialogs->IsMessageBox(*pEntry))
            RemoveDialog(pEntry);
        else
            ++i;
    }
}

// Null leaves no dialog active. Naming the dialog that is already active changes only the
// exclusive flag and sends no focus calls.
void SetActiveDialog(CInterfaceItem* pDialog, int bExclusive)
{
    SInterfaceRootState& root = InterfaceRoot();
    if (root.pActive.Get() == pDialog) {
        root.bExclusive = bExclusive;
        return;
    }
    if (root.pActive) {
        const CRef<CInterfaceItem> pOld = root.pActive;
        // The old dialog hears of the loss while it is still the active one; the new one is told
        // only after it has been stored.
        pOld->OnFocus(0);
    }
    root.pActive.Share(pDialog);
    root.bExclusive = bExclusive;
    if (pDialog)
        pDialog->OnFocus(1);
    RefreshInterfaceHint();
}

// ---- hit search and hover ----

CInterfaceItem* FindDialogAtPoint(int x, int y)
{
    const auto& arrStack = InterfaceRoot().arrStack;
    for (int i = arrStack.GetSize() - 1; i >= 0; --i) {
        CInterfaceItem* pEntry = arrStack[i].Get();
        if (pEntry->IsVisible() && pEntry->HitTest(x, y, 1))
            return pEntry;
    }
    return nullptr;
}

CInterfaceItem* FindInterfaceItemAtPoint(int x, int y, int nFlag)
{
    SInterfaceRootState& root = InterfaceRoot();
    // The active dialog is searched first, even where another covers it. If it has no child at the
    // point, the search goes down the stack as usual.
    if (CInterfaceItem* pActive = root.pActive.Get()) {
        CInterfaceItem* pSearch = pActive->IsDialog() ? pActive : GetRootInterfaceItem(pActive);
        if (pSearch)
            if (CInterfaceItem* pItem = pSearch->ChildFromPoint(x, y, nFlag))
                return pItem;
    }
    for (int i = root.arrStack.GetSize() - 1; i >= 0; --i) {
        CInterfaceItem* pEntry = root.arrStack[i].Get();
        if (!pEntry->HitTest(x, y, 1) || !pEntry->IsVisible())
            continue;
        CInterfaceItem* pItem = pEntry->ChildFromPoint(x, y, nFlag);
        // The first visible dialog hit ends the search even if no child lies at the point, so
        // nothing beneath it can be found through it.
        return pItem ? pItem : pEntry;
    }
    return nullptr;
}

void UpdateHoverItem(int x, int y)
{
    SInterfaceRootState& root = InterfaceRoot();
    CInterfaceItem* pCandidate = nullptr;
    if (CInterfaceItem* pDialog = FindDialogAtPoint(x, y); pDialog && pDialog->IsDialog())
        pCandidate = pDialog->ChildFromPoint(x, y, 1);
    // The child found may be a part of a control. Its parent then stands for it if that is a
    // dialog item; otherwise nothing is hovered.
    if (pCandidate && !pCandidate->IsDialogItem()) {
        CInterfaceItem* pParent = pCandidate->GetParent();
        pCandidate = pParent && pParent->IsDialogItem() ? pParent : nullptr;
    }
    // Set even when nothing is hovered: it tells DropStaleHover that the hover was checked since
    // its last call.
    root.bHoverConfirmed = 1;
    // An unchanged hover sends no calls. If the same item has been destroyed meanwhile, the code
    // goes on and drops the old reference.
    if (pCandidate == root.pHover.Get() && (!pCandidate || pCandidate->IsCreated()))
        return;
    IInterfaceDialogs* pDialogs = GetInterfaceDialogs();
    if (root.pHover) {
        const CRef<CInterfaceItem> pOld = root.pHover;
        root.pHover.Release();
        if (pDialogs && pOld->IsCreated())
            pDialogs->SetHover(*pOld, 0);
    }
    const CItemTemplate* pTemplate = pCandidate ? pCandidate->GetTemplate() : nullptr;
    // Only an item whose template has a hover state is stored, so other items leave no hover
    // behind.
    if (pTemplate && pTemplate->HasState(LOOK_STATE_HOVER)) {
        root.pHover.Share(pCandidate);
        if (pDialogs)
            pDialogs->SetHover(*pCandidate, 1);
    }
}

void UpdateHoverAtCursor()
{
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    UpdateHoverItem(x, y);
}

// Ends a hover that no UpdateHoverItem call has confirmed since the previous call here. It then
// clears the mark, so the next call needs a fresh confirmation. A destroyed item is dropped
// without telling the host.
void DropStaleHover()
{
    SInterfaceRootState& root = InterfaceRoot();
    if (root.pHover && !root.pHover->IsCreated())
        root.pHover.Release();
    if (!root.bHoverConfirmed && root.pHover) {
        const CRef<CInterfaceItem> pOld = root.pHover;
        root.pHover.Release();
        if (IInterfaceDialogs* pDialogs = GetInterfaceDialogs())
            pDialogs->SetHover(*pOld, 0);
    }
    root.bHoverConfirmed = 0;
}

// ---- input ----

int RouteMouseMove(int x, int y, uint32_t nKeys)
{
    // The hover is updated first because its calls may change the stack; the target is chosen from
    // what is there afterwards. The hover follows the dialog under the point even while an
    // exclusive dialog receives the move.
    UpdateHoverItem(x, y);
    CInterfaceItem* pTarget = MouseTarget(x, y);
    if (!pTarget)
        return 0;
    const CRef<CInterfaceItem> pHeld = Held(pTarget);
    return pTarget->OnMouseMove(x, y, nKeys);
}

int RouteInterfaceMessage(const int32_t* pParams, int nMessage, uint32_t nKeys)
{
    SInterfaceRootState& root = InterfaceRoot();
    switch (nMessage) {
    case IMSG_KEYDOWN:
        // The code and repeat flag are stored before routing, so handlers can read them during the
        // call. Only the low byte is kept, 0x141 becoming 0x41, while the extra mouse buttons
        // below store their whole code.
        root.nCurrentKeyCode = pParams[0] & 0xFF;
        root.nCurrentKeyRepeat = int(nKeys & IKEY_REPEAT);
        return RouteKey(nMessage, pParams, nKeys);
    case IMSG_KEYUP:
        root.nCurrentKeyCode = pParams[0] & 0xFF;
        root.nCurrentKeyRepeat = 0;
        return RouteKey(nMessage, pParams, nKeys);
    case IMSG_PAD_DOWN:
    case IMSG_PAD_REPEAT:
    case IMSG_PAD_UP:
        return RouteKey(nMessage, pParams, nKeys);
    case IMSG_LBUTTONDOWN:
    case IMSG_LBUTTONUP:
    case IMSG_LBUTTONDBLCLK:
    case IMSG_RBUTTONDOWN:
    case IMSG_RBUTTONUP:
    case IMSG_RBUTTONDBLCLK:
    case IMSG_MBUTTONDOWN:
    case IMSG_MBUTTONUP:
    case IMSG_MBUTTONDBLCLK:
    case IMSG_MOUSEWHEEL:
    case IMSG_LBUTTONCLICK:
    case IMSG_RBUTTONCLICK:
    case IMSG_MBUTTONCLICK:
        return RouteMouse(MouseTarget(pParams[0], pParams[1]), nMessage, pParams, nKeys);
    case IMSG_XBUTTONDOWN:
    case IMSG_XBUTTONUP:
        root.nCurrentKeyCode = pParams[0];
        root.nCurrentKeyRepeat = 0;
        return RouteExtraButton(nMessage, pParams[0]);
    default:
        return 1;
    }
}
