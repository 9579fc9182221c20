/*
 * Writes up to three groups of debug text into the text grid each frame, each behind its own
 * switch. The first row group takes the hovered object, or else the camera's cursor point and the
 * level's altitude there. The second prints counters read from the device interface, and the third
 * is handed to a statistics object that lives on between frames. The printing functions only read
 * game state, and a missing camera, level or device turns into zeros instead of stopping the line.
 */
#include "gamecore/App/Debug/DebugOverlay.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "gamecore/App/Debug/DebugText.h"
#include "gamecore/App/Debug/StatsDisplay.h"
#include "gamecore/App/Input/HoverPick.h"
#include "gamecore/App/Input/MouseKbd.h"
#include "gamecore/Gameplay/Storeable.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"

namespace {

constexpr int CURSOR_LINE_ROW = 1;
constexpr int FRAME_RATE_ROW = 0;

// The object under the pointer, else the cursor's ground point (world units) and the current level's
// altitude there (low 16 bits).
void PrintCursorLine()
{
    // A hovered object wins and ends the function, so the ground point and the Shift form appear
    // only when nothing is hovered.
    if (const CStoreable* pHovered = GetHoveredObject()) {
        const CSPoint3D& p = pHovered->GetPosition();
        DebugTextPrintAt(CURSOR_LINE_ROW, 0, "Object=%s at %.2f, %.2f, %.2f             ",
                         pHovered->GetName().IsEmpty() ? "-" : pHovered->GetName().GetText(), p.x / 256.0, p.y / 256.0,
                         p.z / 256.0);
        return;
    }
    int x = 0, y = 0;
    if (const CGameCamera* pCamera = GetGameCamera()) {
        x = pCamera->m_vCursorPoint[0];
        y = pCamera->m_vCursorPoint[1];
    }
    const CWorld* pLevel = GetCurrentLevel();
    // The mask keeps the height within 0 to 65535: an altitude word of 0x00030280 gives 0x280,
    // which prints as 2.50 after the division by 256.
    const int nHeight = pLevel ? int(pLevel->GetAltitude(x, y) & 0xFFFF) : 0;
    if (CMouseKbd::s_nButtons & INPUT_MASK_SHIFT)
        DebugTextPrintAt(CURSOR_LINE_ROW, 0, "Mouse=0x%X, 0x%X, 0x%X             ", unsigned(x), unsigned(y),
                         unsigned(nHeight));
    else
        DebugTextPrintAt(CURSOR_LINE_ROW, 0, "Mouse=%.2f, %.2f, %.2f             ", x / 256.0, y / 256.0,
                         nHeight / 256.0);
}

// The counters this port does not keep (visible objects, memory pools, sound voices, and the device's
// free texture memory, which the device layer cannot tell) show as 0.
void PrintFrameRateLine()
{
    const c_D3DINTERFACE* pInterface = GetD3DInterface();
    const int nFps = pInterface ? int(pInterface->m_nFps) : 0;
    const int nPrimitives = pInterface ? int(pInterface->m_nLastFramePrimitives) : 0;
    const int nDrawCalls = pInterface ? int(pInterface->m_nLastFrameDrawCalls) : 0;
    // The twelve fields are filled in order: frame rate, primitives, draw calls (the second TRI
    // number), then nine zeros. A new field in the format needs its argument at the same position.
    DebugTextPrintAt(FRAME_RATE_ROW, 0,
                     "FPS:[%i] TRI:[%i/%i] VIS:[%i/%i] MEM:[%i/%i - %i AVAIL: %i] AL:[%i/%i/%i]              ",
                     nFps, nPrimitives, nDrawCalls, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

void DrawDebugOverlay()
{
    if (PresentationVars().DebugOverlayCursorLine)
        PrintCursorLine();
    if (s_bDebugTextVisible)
        PrintFrameRateLine();
    if (ProcessStatisticsSwitch()) {
        // Built the first time the switch is found on, then kept until program end, so turning the
        // switch off and on again continues with the same object.
        static CStatsDisplay s_stats;
        s_stats.ShowProcessStats();
    }
}
