/*
 * Forwards interface queries to one installed host and gives a fixed answer when there is none, so
 * callers need no null check of their own. The fallback rate of 30 and cursor size of 32 match the
 * defaults of the host class.
 */
#include "gamecore/Session/InterfaceHost.h"

#include "platform/window/InputKeyCodes.h"

namespace {

IInterfaceHost* s_pHost = nullptr;

} // namespace

IInterfaceHost* GetInterfaceHost()
{
    return s_pHost;
}

IInterfaceHost* SetInterfaceHost(IInterfaceHost* pHost)
{
    // The former host goes back to the caller, who can reinstall it later; neither one is deleted
    // here.
    IInterfaceHost* pOld = s_pHost;
    s_pHost = pHost;
    return pOld;
}

uint32_t GetInterfaceTime()
{
    return s_pHost ? s_pHost->GetInterfaceTime() : 0;
}

int GetInterfaceTimeRate()
{
    return s_pHost ? s_pHost->GetInterfaceTimeRate() : 30;
}

uint32_t GetInterfaceFrameCount()
{
    return s_pHost ? s_pHost->GetFrameCount() : 0;
}

void GetInterfaceCursor(int& x, int& y)
{
    // Eighths of a pixel: 1027 gives 128, and -7 gives 0.
    int x8 = 0, y8 = 0;
    if (s_pHost)
        s_pHost->GetCursorPosition(x8, y8);
    // Pixels, rounded toward zero.
    x = x8 / 8;
    y = y8 / 8;
}

void SetInterfaceCursor(int x, int y)
{
    if (s_pHost)
        s_pHost->SetCursorPosition(x, y);
}

bool IsInterfacePadInUse()
{
    return s_pHost && s_pHost->IsPadInUse();
}

uint32_t GetInterfaceMouseButtons()
{
    return s_pHost ? s_pHost->GetMouseButtons() : 0;
}

int GetInterfaceCursorSize()
{
    return s_pHost ? s_pHost->GetCursorSize() : 32;
}

void GetInterfacePadLeftStick(int& x, int& y)
{
    // Zeroed first, so the outputs are defined without a host.
    x = y = 0;
    if (s_pHost)
        s_pHost->GetPadLeftStick(x, y);
}

void GetInterfacePadRightStick(float& x, float& y)
{
    x = y = 0.0f;
    if (s_pHost)
        s_pHost->GetPadRightStick(x, y);
}

bool IsInterfacePadCodeHeld(int nCode)
{
    return s_pHost && s_pHost->IsPadCodeHeld(nCode);
}

bool IsInterfaceKeyHeld(int nScanCode)
{
    return s_pHost && s_pHost->IsKeyHeld(nScanCode);
}

bool GetInterfaceMouseMoveDirection(uint8_t& nDirection)
{
    // Without a host nDirection stays unwritten, so read it only after a true result.
    return s_pHost && s_pHost->GetMouseMoveDirection(nDirection);
}

bool IsInterfaceAltKeyHeld()
{
    return IsInterfaceKeyHeld(KEY_SCAN_LALT) || IsInterfaceKeyHeld(KEY_SCAN_RALT);
}

void PrintInterfaceDebugLine(int nRow, const char* szText)
{
    if (s_pHost)
        s_pHost->PrintDebugLine(nRow, szText);
}
