#pragma once
// The three backgrounds a dialog can carry, all texture items kept among its children under reserved
// ids and drawn before its own look: the background picture (27329, a "Textures\" picture chosen by a
// name that the set's "BkgLinks" can redirect), the nine-piece message-box frame (27330-27338) and the
// full-screen backdrop behind a message box (27341), both described by the set's "messageBox" entry.
// The layout and the links are read again whenever an interface set is loaded. Main thread only.
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Controls/TexItem.h"

class CSDialog;

// A frame piece: a texture item that answers its own hit test (texture items take no input).
class CDlgSolidTexItem : public CSTexItem {
public:
    virtual CInterfaceItem* HitItem(int x, int y) { return HitTest(x, y, 0) ? this : nullptr; }
};

// The full-screen backdrop: it stays where it is when its dialog moves or slides.
class CDlgBackgroundTexItem : public CDlgSolidTexItem {
public:
    int Move(int, int) override { return 1; }
};

// The message-box layout of the loaded set: 11 rectangles in frame-texture pixels (index 0 the fill, 1-4
// the corners, 5-8 the edges, 9 the insets, 10 the offset) and the same scaled to the screen.
constexpr int MESSAGE_BOX_RECTS = 11;
struct SMessageBoxLayout {
    CSStringA strBackground;
    CSStringA strFrame;
    SInterfaceRect arrSource[MESSAGE_BOX_RECTS];
    SInterfaceRect arrScaled[MESSAGE_BOX_RECTS];
};
const SMessageBoxLayout& GetMessageBoxLayout();

// Reads the "messageBox" entry; 1 when a frame line was read completely. A missing entry keeps the
// previous layout; a damaged line ends the reading with what was read before it.
int LoadMessageBoxLayout();
// Parses the entry's lines into the layout (the reading step of LoadMessageBoxLayout).
int ParseMessageBoxLayout(const CSArray<CSStringA>& arrLines, SMessageBoxLayout& layout);
// Rebuilds the background links from the loaded set's "BkgLinks" (a set without them has none).
void LoadBackgroundLinks();
// 1 and the name replaced by its link target when the links hold it (any letter case); else 0.
int ResolveBackgroundLink(CSStringA& strName);
// Both layout reads, run at every interface-set load.
void LoadDialogBackgroundData();
// Empties the layout and the links (at exit).
void FreeDialogBackgroundData();

// The background picture, full screen height, aspect kept, centred; 1 when a picture was put in place.
int SetDialogBackground(CSDialog& dialog, const char* szName);
// The nine frame pieces around the dialog, and with bBackdrop the full-screen backdrop.
void BuildMessageBoxFrame(CSDialog& dialog, int bBackdrop);
void AddScreenBackground(CSDialog& dialog);
// Destroys the frame pieces and the backdrop (the picture stays).
void DestroyBackgroundItems(CSDialog& dialog);
void ShowBackgroundItems(CSDialog& dialog, int bShowFrame, int bShowBackdrop);
