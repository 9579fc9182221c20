#pragma once
// The unit of everything the interface draws: one screen rectangle showing a window of a texture,
// modulated by a colour, optionally blinking, optionally starting later and optionally cut vertically.
// Quads come from their block pool (InterfacePools.h): make them with NewPanelQuad and let the owning
// array delete them with DeletePanelQuads. Drawing goes through the engine's interface quad batch, so
// consecutive quads of one texture and state cost one draw. Main thread only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "gamecore/Interface/Items/InterfaceRect.h"

#include <cstdint>

class c_D3DTEXTURE;

// Flags of a quad.
constexpr uint16_t QUAD_TILE = 0x1000;         // wrap addressing (else clamp)
constexpr uint16_t QUAD_BLINK_HIDDEN = 0x4000; // hidden in the current blink phase
constexpr uint16_t QUAD_LINEAR = 0x8000;       // linear filtering (else point)

// The texture window: u at the left and right edges, v at the top and bottom edges.
struct SQuadUV {
    float uLeft = 0.0f;
    float uRight = 0.0f;
    float vTop = 0.0f;
    float vBottom = 0.0f;
    bool operator==(const SQuadUV&) const = default;
};

class CPanelQuad {
public:
    explicit CPanelQuad(const SInterfaceRect& rect);
    // Copies rect, texture, colours, flags, window and blink values; no start time, cuts or attachment.
    CPanelQuad(const CPanelQuad& source);
    // The same with base colour and colour replaced.
    CPanelQuad(uint32_t nColour, const CPanelQuad& source);
    CPanelQuad& operator=(const CPanelQuad&) = delete;
    virtual ~CPanelQuad() = default;
    // Quads live in pool slots: delete gives the slot back.
    static void* operator new(size_t nSize) noexcept;
    static void operator delete(void* pSlot);

    // Texture, window, colour and blinking (period 2 x half period, shown from on for length ticks, or
    // for half a period when length is 0); clears start time, cuts and attachment. Returns 1.
    int Setup(int bTile, int bLinear, c_D3DTEXTURE* pTexture, const SQuadUV& uv, uint32_t nColour,
              int nHalfPeriod, int nOn, int nLength);
    // Keeps pObject alive as long as the quad, taking over the caller's reference; false for null.
    bool Attach(CSRefBase* pObject);

    // Draws the whole quad; the part inside a clip rectangle; the visible range moved down by nOffsetY
    // (0 when the start time has not come, else 1).
    void Draw();
    void Draw(const SInterfaceRect& clip);
    // The part of the quad inside a clip rectangle with its texture window; false when none.
    bool ClipTo(const SInterfaceRect& clip, SInterfaceRect& rect, SQuadUV& uv) const;
    int DrawSlice(int nOffsetY);

    // Shrink the drawn vertical range (text rolling into or out of a window); return whether anything
    // of the quad stays visible.
    bool SetVisibleTop(int y, int nStep);
    bool SetVisibleBottom(int y, int nStep);
    // The whole quad visible again.
    void ResetVisibleRange();
    // Moves the rectangle and the visible range.
    void Move(int dx, int dy);
    // Whether the quad is shown at interface time nTime by its start time and blink phase (updates the
    // blink-hidden flag).
    bool IsShownAt(uint32_t nTime);

    c_D3DTEXTURE* m_pTexture = nullptr;
    SInterfaceRect m_rect;
    SQuadUV m_uv;
    float m_fTopCut = 0.0f;
    float m_fBottomCut = 0.0f;
    uint32_t m_nBaseColour = 0;
    uint32_t m_nColour = 0;
    uint16_t m_nFlags = 0;
    uint16_t m_nBlinkPeriod = 0;
    uint16_t m_nBlinkOn = 0;
    uint16_t m_nBlinkOff = 0;
    uint32_t m_nStartTime = 0;
    CRef<CSRefBase> m_pAttachment;
    int m_nVisibleTop = 0;
    int m_nVisibleBottom = 0;

private:
    void Submit(const SInterfaceRect& rect, const SQuadUV& uv) const;
};

using CPanelQuadArray = CSArray<CPanelQuad*>;

// Deletes the quads of an array from the last to the first (null entries skipped) and empties it.
void DeletePanelQuads(CPanelQuadArray& arrQuads);
void DeletePanelQuads(int nCount, CPanelQuad** ppQuads);
// The current interface time (the game interface's clock; 0 without one).
uint32_t GetCurrentInterfaceTime();
