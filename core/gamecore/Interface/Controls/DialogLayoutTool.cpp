/*
 * Prints the place and size of the dialog and control under the cursor, and nudges one of them
 * when an arrow key arrives. PrintDialogLayoutAtCursor drives it all and does nothing while the
 * console variable is 0. It looks up its targets afresh on each call, so no pointer outlives a
 * call, then moves if it has a scan code, and finally prints four rows from FIRST_ROW down.
 */
#include "gamecore/Interface/Controls/DialogLayoutTool.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogItem.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Session/InterfaceHost.h"
#include "platform/window/InputKeyCodes.h"

#include <cstdio>

namespace {

// Scan codes of the arrow keys.
constexpr int KEY_SCAN_UP = 200, KEY_SCAN_DOWN = 208, KEY_SCAN_LEFT = 203, KEY_SCAN_RIGHT = 205;
constexpr int FIRST_ROW = 30;
constexpr int STEP = 1, CONTROL_STEP = 10;

int s_bLayoutTool = 0;

bool RegisterDialogLayoutTool()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Interface.DialogLayoutTool", s_bLayoutTool, 0,
                   "1: the place and size of the dialog and control under the cursor show in the debug text, "
                   "and the arrow keys move the control (Control: 10 pixels, Shift: the dialog)"),
    };
    return RegisterConsoleDecls(decls);
}

// Initialising this constant is what registers the variable during static initialisation; its
// value is not read here.
[[maybe_unused]] const bool s_bLayoutToolRegistered = RegisterDialogLayoutTool();

// Either the left or the right key counts, and while the pad is in use neither does.
bool IsHeld(int nLeft, int nRight)
{
    return !IsInterfacePadInUse() && (IsInterfaceKeyHeld(nLeft) || IsInterfaceKeyHeld(nRight));
}

// Either pointer may be null, and a control can be found without a dialog.
struct SUnderCursor {
    CSDialog* pDialog = nullptr;
    CSDialogItem* pItem = nullptr;
};

SUnderCursor FindUnderCursor()
{
    int x = 0, y = 0;
    GetInterfaceCursor(x, y);
    SUnderCursor found;
    CInterfaceItem* pFound = FindInterfaceItemAtPoint(x, y, 0);
    if (pFound && pFound->IsDialog()) {
        found.pDialog = dynamic_cast<CSDialog*>(pFound);
    } else if (pFound && pFound->IsDialogItem()) {
        found.pItem = dynamic_cast<CSDialogItem*>(pFound);
        // The root is used rather than the direct parent, so a control in a nested dialog is
        // paired with the outermost one.
        CInterfaceItem* pRoot = GetRootInterfaceItem(pFound);
        found.pDialog = pRoot && pRoot->IsDialog() ? dynamic_cast<CSDialog*>(pRoot) : nullptr;
        return found;
    }
    // Only a dialog: the last of its controls that holds the cursor.
    if (found.pDialog)
        for (int i = found.pDialog->GetItemCount() - 1; i >= 0 && !found.pItem; --i) {
            // Only the rectangle is tested, so this can also pick a hidden control that the
            // dialog's own hit test passes over.
            CInterfaceItem* pChild = found.pDialog->GetChild(i);
            if (pChild && pChild->IsDialogItem() && pChild->GetRect().Contains(x, y))
                found.pItem = dynamic_cast<CSDialogItem*>(pChild);
        }
    return found;
}

void MoveByKey(const SUnderCursor& found, int nScanCode)
{
    int dx = 0, dy = 0;
    switch (nScanCode) {
    case KEY_SCAN_UP: dy = -1; break;
    case KEY_SCAN_DOWN: dy = 1; break;
    case KEY_SCAN_LEFT: dx = -1; break;
    case KEY_SCAN_RIGHT: dx = 1; break;
    default: return;
    }
    const int nStep = IsHeld(KEY_SCAN_LCONTROL, KEY_SCAN_RCONTROL) ? CONTROL_STEP : STEP;
    // With Shift held and no dialog found, nothing moves; the control is not used instead. Control
    // and Right together give dx 1 times 10, a move of 10.
    CInterfaceItem* pMoved = IsHeld(KEY_SCAN_LSHIFT, KEY_SCAN_RSHIFT) ? static_cast<CInterfaceItem*>(found.pDialog)
                                                                      : found.pItem;
    if (pMoved)
        pMoved->Move(dx * nStep, dy * nStep);
}

void PrintLine(int nRow, const char* szFormat, int a, int b, int c, int d)
{
    char szLine[128];
    // snprintf cuts the text to the buffer and terminates it. The format must take exactly four
    // ints.
    std::snprintf(szLine, sizeof(szLine), szFormat, a, b, c, d);
    PrintInterfaceDebugLine(nRow, szLine);
}

} // namespace

bool IsDialogLayoutToolOn()
{
    return s_bLayoutTool != 0;
}

void PrintDialogLayoutAtCursor(int nScanCode)
{
    if (!s_bLayoutTool)
        return;
    // Moving comes before the rectangles are read, so the rows show the new place in the same
    // call.
    const SUnderCursor found = FindUnderCursor();
    if (nScanCode)
        MoveByKey(found, nScanCode);
    const SInterfaceRootState& root = InterfaceRoot();
    char szSize[64];
    std::snprintf(szSize, sizeof(szSize), "%dx%d: left, top  width, height", root.nScreenWidth, root.nScreenHeight);
    PrintInterfaceDebugLine(FIRST_ROW, szSize);
    PrintInterfaceDebugLine(FIRST_ROW + 1, "(the item's left, top from the dialog's)");
    // Stays all zero without a dialog, so the item row then shows the control's own coordinates.
    // With a dialog at left 100, a control at 130 prints 30.
    SInterfaceRect dialog{};
    if (found.pDialog) {
        dialog = found.pDialog->GetRect();
        PrintLine(FIRST_ROW + 2, "dialog: %d, %d  %d, %d", dialog.left, dialog.top, dialog.Width(), dialog.Height());
    } else {
        PrintInterfaceDebugLine(FIRST_ROW + 2, "dialog:                          ");
    }
    if (found.pItem) {
        const SInterfaceRect item = found.pItem->GetRect();
        PrintLine(FIRST_ROW + 3, "item:   %d, %d  %d, %d", item.left - dialog.left, item.top - dialog.top, item.Width(),
                  item.Height());
    } else {
        PrintInterfaceDebugLine(FIRST_ROW + 3, "item:                            ");
    }
}
