#pragma once
// The one place that knows every top-level interface element: the dialog stack (bottom to top; dialogs,
// tool tips and other top-level items), the active dialog, the hovered control, the interface screen
// rectangles and the loaded interface set. It turns each input message into a call of one virtual
// operation of CInterfaceItem on the right dialog and offers the stack operations. Input from the
// window layer reaches it before the game: what no dialog takes (result 0) goes on to the game. Main
// thread only; the state is one struct behind InterfaceRoot().
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Items/InterfaceItem.h"
#include "gamecore/Interface/Items/InterfaceRect.h"

#include <cstdint>

// Messages the root routes.
constexpr int IMSG_KEYDOWN = 0x100;
constexpr int IMSG_KEYUP = 0x101;
constexpr int IMSG_MOUSEMOVE = 0x200;
constexpr int IMSG_LBUTTONDOWN = 0x201;
constexpr int IMSG_LBUTTONUP = 0x202;
constexpr int IMSG_LBUTTONDBLCLK = 0x203;
constexpr int IMSG_RBUTTONDOWN = 0x204;
constexpr int IMSG_RBUTTONUP = 0x205;
constexpr int IMSG_RBUTTONDBLCLK = 0x206;
constexpr int IMSG_MBUTTONDOWN = 0x207;
constexpr int IMSG_MBUTTONUP = 0x208;
constexpr int IMSG_MBUTTONDBLCLK = 0x209;
constexpr int IMSG_MOUSEWHEEL = 0x20A;
constexpr int IMSG_LBUTTONCLICK = 0x210;
constexpr int IMSG_RBUTTONCLICK = 0x211;
constexpr int IMSG_MBUTTONCLICK = 0x212;
constexpr int IMSG_PAD_DOWN = 0x410;
constexpr int IMSG_PAD_REPEAT = 0x411;
constexpr int IMSG_PAD_UP = 0x412;
constexpr int IMSG_XBUTTONDOWN = 0x420;
constexpr int IMSG_XBUTTONUP = 0x421;
// Modifier bit of an auto-repeated key-down.
constexpr uint32_t IKEY_REPEAT = 0x80;
// The layer drawn after the cursors.
constexpr int ABOVE_CURSOR_LAYER = 10;

struct SInterfaceRootState {
    int nScreenWidth = 0;
    int nScreenHeight = 0;
    SInterfaceRect fullRect;
    SInterfaceRect usedRect;
    int nSafeWidthPercent = 10;
    int nSafeHeightPercent = 20;
    int bSafeFrameVisible = 0;
    CSArray<CRef<CInterfaceItem>> arrStack;  // index 0 the bottom
    CRef<CInterfaceItem> pActive;
    int bExclusive = 0;
    CRef<CInterfaceItem> pHover;
    int bHoverConfirmed = 0;
    int nCurrentKeyCode = 0;
    int nCurrentKeyRepeat = 0;
    CSStringA strSetName;
    // Whether the device draws without multisampling; glyphs then filter linearly (taken at set load).
    int bNoMultisampling = 1;
    CRef<CInterfaceItem> pHintDialog;
    // Interface clock ticks a fading text takes (the hint panel's fade).
    int nHintFadeTime = 100;
    // The hint text, rebuilt by every hint shown.
    CSStringW strHint;
};

SInterfaceRootState& InterfaceRoot();

// ---- screen and sets ----
// A fault of the loaded set's data that drawing meets (a piece that cannot be tiled, an effect time out
// of range): reported once for the set, naming its file, however often it is drawn.
void ReportInterfaceSetFault(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
void SetInterfaceScreenSize(int nWidth, int nHeight, int bFullScreen);
SInterfaceRect GetInterfaceScreenRect();
SInterfaceRect ComputeSafeArea();
void SetInterfaceSafeArea(int bSafe);
// Reads a set file into the set's lists; installed by the set file reader (none: every load fails).
using InterfaceSetFileLoader = bool (*)(const char* szFileName);
InterfaceSetFileLoader SetInterfaceSetFileLoader(InterfaceSetFileLoader pfnLoader);
// 1 on success or when the set is loaded already; 0 when the set file fails (the name is then cleared,
// so the next call tries again).
int LoadInterfaceSet(const char* szFileName);
void UnloadInterfaceSet();
// Closes everything; with bNoHintPanel 0 the hint panel dialog is made again.
void CloseAllDialogs(int bNoHintPanel);
void NotifyAllDialogs(int nValue);

// ---- stack ----
// Appends without looking for other occurrences.
void PushDialog(CInterfaceItem* pDialog);
void PushDialogToBack(CInterfaceItem* pDialog);
void BringDialogToFront(CInterfaceItem* pDialog);
void MoveDialogAbove(CInterfaceItem* pDialog, CInterfaceItem* pReference);
void MoveDialogBelow(CInterfaceItem* pDialog, CInterfaceItem* pReference);
void RemoveDialog(CInterfaceItem* pDialog);
void RemoveMessageBoxesBelow(CInterfaceItem* pDialog);
void SetActiveDialog(CInterfaceItem* pDialog, int bExclusive);
// Index of the topmost occurrence, or -1.
int FindDialogOnStack(const CInterfaceItem* pDialog);

// ---- hit search and hover ----
CInterfaceItem* FindDialogAtPoint(int x, int y);
CInterfaceItem* FindInterfaceItemAtPoint(int x, int y, int nFlag);
void UpdateHoverItem(int x, int y);
void UpdateHoverAtCursor();
void DropStaleHover();

// ---- input ----
// pParams: x, y (and the wheel delta) for mouse messages; scan code and virtual key for keys; the pad
// code for pad buttons; the button code twice for extra mouse buttons.
int RouteInterfaceMessage(const int32_t* pParams, int nMessage, uint32_t nKeys);
int RouteMouseMove(int x, int y, uint32_t nKeys);

// The state word of an item through the dialog toolkit (0 without one).
uint32_t GetItemStateWord(CInterfaceItem& item);
