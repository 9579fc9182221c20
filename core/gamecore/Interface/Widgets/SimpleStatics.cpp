/*
 * Draws plain coloured rectangles and backgrounds whose brightness pulses with the interface
 * clock. For a blinking background, Draw adds up elapsed time, BlinkBrightness turns it into a
 * level and BlinkColour applies that level to each panel quad before the look is drawn.
 */
#include "gamecore/Interface/Widgets/SimpleStatics.h"

#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/PanelQuad.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int BLINK_PERIOD = 50;

} // namespace

void DrawSolidColourQuad(const SInterfaceRect& rect, uint32_t nColour)
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    // Drawn at once, so the batched quads of the items below go first.
    FlushUserInterfaceQuads();
    const float a = g_fQuadCalibration[0][0], b = g_fQuadCalibration[1][0];
    pInterface->DrawTexturedQuad(nullptr, float(rect.left) + a, float(rect.top) + a, float(rect.right) + b,
                                 float(rect.bottom) + b, 0.0f, 0.0f, 1.0f, 1.0f, nColour, 1, 1, 0, 0);
}

void CSolidColorStatic::Draw()
{
    DrawSolidColourQuad(m_rect, m_nColour);
}

// The sine runs through one full turn in BLINK_PERIOD clock steps. It starts at 191, falls to 127
// about a quarter of the way through and peaks at 254 about three quarters through.
int BlinkBrightness(int nElapsed)
{
    const int t = nElapsed % BLINK_PERIOD;
    const double c = 255.0 - (std::sin(2.0 * t * 0.06283186) + 1.0) * 63.75;
    return std::min(int(c), 255);
}

// The level also becomes the alpha, replacing the colour's own: 0xFFFF8000 at 127 gives
// 0x7F7F3F00.
uint32_t BlinkColour(uint32_t nColour, int nBrightness)
{
    const uint32_t c = uint32_t(nBrightness);
    const uint32_t r = (nColour >> 16) & 0xFF, g = (nColour >> 8) & 0xFF, b = nColour & 0xFF;
    return (c << 24) | ((c * r / 255) << 16) | ((c * g / 255) << 8) | (c * b / 255);
}

void CStaticBlinkBkg::StartBlinking()
{
    m_bBlinking = 1;
    // Without this the first Draw would count all the time since the clock was last noted. The
    // elapsed time is kept, so the pulse goes on from its earlier phase.
    m_nLastClock = GetInterfaceTime();
}

void CStaticBlinkBkg::Draw()
{
    CInterfaceState* pLook = GetCurrentLook();
    if (m_bBlinking && pLook) {
        const uint32_t nNow = GetInterfaceTime();
        m_nElapsed += int(nNow - m_nLastClock);
        m_nLastClock = nNow;
        const int nBrightness = BlinkBrightness(m_nElapsed);
        // Starts from the base colour every time; scaling the current colour would darken it
        // further with each frame.
        for (int i = 0; i < pLook->m_arrPanelQuads.GetSize(); ++i)
            if (CPanelQuad* pQuad = pLook->m_arrPanelQuads[i])
                pQuad->m_nColour = BlinkColour(pQuad->m_nBaseColour, nBrightness);
    }
    if (GetLookState() < 0 || !pLook)
        return;
    DrawLook();
    // Children are left out while an effect plays; the effect call comes last, after the look.
    if (!IsEffectPlaying())
        DrawChildren();
    DrawEffect();
}
