/*
 * Keeps the device's own cursor in step with the game, calling the device when the picture or
 * visibility changes or while its state is unknown. A cursor number goes through SetCursorBitmap
 * and GetCursorBitmap to a loaded texture, which InstallPicture hands to the device. The functions
 * share one state, in which -1 means that the device must be told again. ShowHardwareCursor does
 * not look at the pad itself; its callers here do so first.
 */
#include "gamecore/Graph/HardwareCursor.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/ParticleEx/ParticlesEmiter.h"
#include "3dengineex/ParticleEx/ParticlesMesh.h"
#include "gamecore/Graph/CursorEffects.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/PresentationPointer.h"
#include "platform/gfx/GfxDevice.h"

namespace {

// Calls that show the cursor whatever they ask after the state was forgotten.
constexpr int FORCED_SHOWS = 3;

struct SHardwareCursorState {
    int bMode = 0;
    // The number whose picture the device holds, and the last value told to the device; -1: unknown.
    int nInstalled = -1;
    int nShown = -1;
    // Counts down from FORCED_SHOWS; while it is above zero, a repeated request reaches the device
    // too.
    int nForcedShows = 0;
};

SHardwareCursorState& CursorState()
{
    static SHardwareCursorState s_state;
    return s_state;
}

bool IsPadInUse()
{
    IPresentationPointer* pHost = GetPresentationPointer();
    return pHost && pHost->IsPadActive();
}

CGfxDevice* CursorDevice()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    return pInterface ? pInterface->GetDevice() : nullptr;
}

bool AreCursorsOn()
{
    return PresentationVars().CursorMode && IsCursorWanted();
}

// The texture of the first particle that has one, once it was loaded for drawing.
c_D3DTEXTURE* FirstParticleTexture(const CParticlesMesh& mesh)
{
    if (!mesh.m_bTexturesResolved)
        return nullptr;
    // The first particle with a non-empty list decides: when its first texture is not ready the
    // result is null, and later particles are not tried.
    for (const std::vector<c_D3DTEXTURE*>& arrTextures : mesh.m_arrTextures[0]) {
        if (!arrTextures.empty())
            return arrTextures[0] && arrTextures[0]->IsReady() ? arrTextures[0] : nullptr;
    }
    return nullptr;
}

void InstallPicture(c_D3DTEXTURE& texture, int nHotX, int nHotY)
{
    CGfxDevice* pDevice = CursorDevice();
    if (!pDevice || !texture.m_pTexture)
        return;
    CGfxSurface* pSurface = texture.m_pTexture->GetSurfaceLevel(0);
    if (!pSurface)
        return;
    pDevice->SetCursorProperties(uint32_t(nHotX), uint32_t(nHotY), pSurface);
    pSurface->Release();
    // A new picture makes the shown state unknown, so the next ShowHardwareCursor reaches the
    // device even when it repeats the last request.
    CursorState().nShown = -1;
}

}  // namespace

void ShowHardwareCursor(int bShow)
{
    SHardwareCursorState& s = CursorState();
    bool bTell = bShow != 0;
    // From -1 on, the first call sets the counter to 3 and shows; the second and third lower it to
    // 2 and 1 and still show; the fourth lowers it to 0 and passes on what it asks. After that a
    // repeated value returns early.
    if (s.nShown == -1) {
        s.nForcedShows = FORCED_SHOWS;
        bTell = true;
    } else if (s.nForcedShows > 0) {
        --s.nForcedShows;
        bTell = s.nForcedShows > 0 || bShow;
    } else if (bShow == s.nShown) {
        return;
    }
    s.nShown = bShow;
    if (CGfxDevice* pDevice = CursorDevice())
        pDevice->ShowCursor(bTell);
}

void SetCursorBitmap(int nNumber)
{
    SHardwareCursorState& s = CursorState();
    if (IsPadInUse())
        return;
    // Tested before the negative numbers, so while no picture is known even a request to hide
    // installs cursor 0.
    if (s.nInstalled == -1)
        nNumber = 0;
    if (nNumber < 0) {
        ShowHardwareCursor(0);
        return;
    }
    ShowHardwareCursor(1);
    if (nNumber == s.nInstalled)
        return;
    s.nInstalled = nNumber;
    int nHotX = 0, nHotY = 0;
    c_D3DTEXTURE* pTexture = GetCursorBitmap(nNumber, nHotX, nHotY);
    if (!pTexture)
        pTexture = GetCursorBitmap(0, nHotX, nHotY);
    if (pTexture)
        InstallPicture(*pTexture, nHotX, nHotY);
}

c_D3DTEXTURE* GetCursorBitmap(int nNumber, int& nHotX, int& nHotY)
{
    const CParticlesEmiter* pEffect = GetCursorEffect(nNumber);
    const CParticlesMesh* pMesh = pEffect ? pEffect->GetMesh() : nullptr;
    c_D3DTEXTURE* pTexture = pMesh ? FirstParticleTexture(*pMesh) : nullptr;
    if (!pTexture)
        return nullptr;
    // The picture's centre, as the reference screen's 1024 pixels across map onto this one.
    const float fScale = 1024.0f / float(GetScreenWidth() > 0 ? GetScreenWidth() : 1024);
    // A picture 64 pixels wide gets hot spot 32 on a screen 1024 across and 16 on one 2048 across.
    nHotX = int(float(pTexture->m_nSrcWidth) * 0.5f * fScale);
    nHotY = int(float(pTexture->m_nSrcHeight) * 0.5f * fScale);
    return pTexture;
}

void RefreshHardwareCursor()
{
    if (IsPadInUse())
        return;
    ShowHardwareCursor(CursorState().bMode && AreCursorsOn() ? 1 : 0);
}

void SetHardwareCursorMode(int bOn)
{
    SHardwareCursorState& s = CursorState();
    if (IsPadInUse()) {
        s.bMode = 0;
        return;
    }
    // Done even when the mode stays the same, so that the next request reaches the device.
    s.nShown = -1;
    if ((s.bMode != 0) == (bOn != 0))
        return;
    s.bMode = bOn;
    if (bOn && AreCursorsOn()) {
        ShowHardwareCursor(1);
        // The mask keeps the number within 0 to 255, so the hiding branch for negative numbers is
        // not taken.
        SetCursorBitmap(InterfaceSwitches().m_nCursorValue & 0xFF);
    } else {
        ShowHardwareCursor(0);
    }
}

int IsHardwareCursorMode()
{
    return CursorState().bMode;
}

void ForgetHardwareCursorState(int bClearForced)
{
    SHardwareCursorState& s = CursorState();
    s.nInstalled = -1;
    s.nShown = -1;
    if (bClearForced)
        s.nForcedShows = 0;
}
