#pragma once
// The in-game interface's switches that the presentation and the scripts turn off while a conversation
// or a cut-scene takes the screen, and the cursor the interface asks for. The interface owns them and
// reads them every frame; they sit on the game floor so that the presentation may change them without
// reaching up into the interface. One record behind one accessor; main thread only.

// Cursor value for "no cursor".
constexpr int CURSOR_NONE = -1;

struct SInterfaceSwitches {
    // The world takes pointer commands.
    int m_bWorldInput = 1;
    // HUD panels are shown.
    int m_bHud = 1;
    // Cursor effects are drawn.
    int m_bCursor = 1;
    // Cleared while a game's load progress screen, or the intro, holds the screen: the cursor is drawn
    // only while both are set.
    int m_bLoadCursor = 1;
    int m_bIntroCursor = 1;
    // World markers over objects are drawn.
    int m_bMarkers = 1;
    // The in-game interface takes input; game tool-tips open only while it is set.
    int m_bInterfaceInput = 1;
    // Set by the dialog layer while a dialog that covers the whole world is open: the frame then draws only
    // the interface, and the world's notices wait.
    int m_bWorldHidden = 0;
    // The cursor to draw: CURSOR_NONE, else the main cursor number in bits 0-7, cursors
    // drawn over it in bits 8-15, 16-23 and 24-30 (0: none), and bit 31 asking for particle cursors even
    // while the device cursor is in use.
    int m_nCursorValue = 0;
    // Added by the dialog controls to texts shown next to the pointer (pixels).
    int m_anCursorTextOffset[2] = {};
    // Set by the interface once a frame: the pointer lies over a dialog that takes input, and the id of
    // the control under it (-1: the dialog's own face; 0: none). The world takes the pointer only when
    // both are clear.
    int m_bPointerOver = 0;
    int m_nPointedItem = 0;
};

SInterfaceSwitches& InterfaceSwitches();
// Hides (false) or shows again (true) the HUD, the cursor and the world markers together.
void ShowHudLayers(bool bShow);
// True when a cursor is to be drawn: cursor effects on, neither the load screen nor the intro hiding
// it, and a cursor value other than CURSOR_NONE.
bool IsCursorWanted();
// True when the interface reports the pointer over one of its items (its pointer-over switch and its
// pointed item both set): mouse look and the world's notices then leave the pointer to the interface.
bool IsPointerOnInterface();
