#pragma once
// The engine's user-interface layer: the line sets drawn inside the frame commit (RenderUserInterface)
// and the engine message overlay drawn at the end of the frame (the newest 32 lines, green, in the
// default font, while engine messages are on). It also holds the engine's cursor, cursor add-on and
// selection pictures (loaded at its start from the textures folder, the default texture standing in
// for a missing one) and a cursor state that no input device feeds: every frame puts it back at rest.
// One layer behind a global pointer, made by the interface's engine start; main thread only.
#include <cstdint>

struct SLineSet;
struct SScreenBitmap;
class c_D3DTEXTURE;

constexpr int UI_CURSORS = 3;
constexpr int UI_ADDONS = 8;
constexpr int UI_SELECTIONS = 32;
// Button states.
constexpr int UI_BUTTON_UP = 1, UI_BUTTON_PRESSED = 2;

struct SUserInterfaceCursor {
    int bVisible = 1;
    int nCursor = 0;
    int nLeftButton = UI_BUTTON_UP, nRightButton = UI_BUTTON_UP;
    int bLeftDown = 0, bRightDown = 0;
    int nX = 0, nY = 0, nDX = 0, nDY = 0;
    // Add-on marks to show, and where the drag mark stands.
    uint32_t nAddOnFlags = 0;
    int nAddOnX = 0, nAddOnY = 0;
};

// Makes the layer (an older one goes first) and loads its pictures.
void InitUserInterface();
// Releases the pictures (their textures stay cached) and the layer.
void DestroyUserInterface();
bool HasUserInterface();
// Once a frame: the cursor state back at rest.
void UpdateUserInterface();
// The cursor state; null without a layer.
const SUserInterfaceCursor* GetUserInterfaceCursor();
// A cursor picture (0 pointer, 1 scroll, 2 ball) and its hot spot; null outside 0..2 or without a layer.
const SScreenBitmap* GetUserInterfaceCursorImage(int nCursor, int arrHotSpot[2]);
// An add-on mark 0..7; null outside or without a layer.
const SScreenBitmap* GetUserInterfaceAddOn(int nAddOn);
// A selection picture 0..31; null outside or without a layer.
c_D3DTEXTURE* GetSelectionTexture(int nSelection);
// Queues a line set for every frame until removed (the caller keeps it alive).
void AddUserInterfaceLines(const SLineSet* pLines);
void RemoveUserInterfaceLines(const SLineSet* pLines);
// Draws the line sets (inside the frame commit).
void RenderUserInterface();
// Draws the engine message overlay (inside the frame's scene, after the commit).
void DrawUserInterfaceOverlay();

// The interface's textured rectangles, batched: consecutive quads of one texture, filter and addressing
// are drawn with one call. A quad of another texture or state, a flush, or a full batch draws what was
// gathered. Screen pixels and texture coordinates as the quad gives them; nFilter 1 point, 2 linear.
struct SUserInterfaceQuad {
    c_D3DTEXTURE* pTexture = nullptr;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    uint32_t nColour = 0xFFFFFFFF;
    int nFilter = 1;
    int bWrap = 0;
};
void AddUserInterfaceQuad(const SUserInterfaceQuad& quad);
// Draws the gathered quads.
void FlushUserInterfaceQuads();
// A texture is going: quads gathered with it are dropped unseen, so the batch never draws a freed texture.
void ForgetUserInterfaceQuadTexture(const c_D3DTEXTURE* pTexture);
// Quads and draw calls the batch has issued since the process started.
struct SUserInterfaceQuadStats {
    uint64_t nQuads = 0;
    uint64_t nDraws = 0;
};
SUserInterfaceQuadStats GetUserInterfaceQuadStats();
