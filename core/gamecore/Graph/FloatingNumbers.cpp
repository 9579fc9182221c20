/*
 * Keeps a shared list of short-lived numbers above world points and draws them as text. A hit must
 * pass the switches and the range check before it is formatted and listed; ticks then raise it,
 * and it leaves at its lifetime or when a draw finds it out of view. Placement projects the point
 * twice through the draw matrix, once for position and once for size. PlaceWorldText overwrites
 * that matrix, so its calls belong between BeginWorldText and EndWorldText.
 */
#include "gamecore/Graph/FloatingNumbers.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/Renderer/DrawMatrix.h"
#include "enginecore/Misc/Formatter.h"
#include "gamecore/Graph/GameCamera.h"
#include "gamecore/Graph/PresentationConsole.h"
#include "gamecore/Session/InterfaceSwitches.h"
#include "gamecore/Session/ScreenNotices.h"
#include "gamecore/Session/Session.h"

#include <algorithm>
#include <cmath>

namespace {

// Pixels per size unit on the 768-line reference screen.
constexpr float REFERENCE_LINE = 1.0f / 768.0f;
constexpr float MIN_DEPTH = 0.01f;
constexpr float MAX_DEPTH = 0.997f;
constexpr float WORLD_UNITS_PER_SQUARE = 256.0f;

struct SFloatingNumbers {
    CSArray<CHitInfo> arrNumbers;
    // Counts on through removals and ClearFloatingNumbers, so it is a running total and not the
    // list's size.
    int nQueued = 0;
};

SFloatingNumbers& Numbers()
{
    static SFloatingNumbers s_numbers;
    return s_numbers;
}

int TargetSwitch(EFloatingNumberParty eParty)
{
    const SPresentationVars& v = PresentationVars();
    switch (eParty) {
    case FLOATING_PARTY_OWN_HERO: return v.FloatingNumbersOnOwnHero;
    case FLOATING_PARTY_OTHER_HERO: return v.FloatingNumbersOnOtherHeroes;
    case FLOATING_PARTY_UNIT: return v.FloatingNumbersOnUnits;
    default: return v.FloatingNumbersOnObjects;
    }
}

// Units and objects share the last switch when they are the cause, while as targets they have one
// each.
int CauseSwitch(EFloatingNumberParty eParty)
{
    const SPresentationVars& v = PresentationVars();
    switch (eParty) {
    case FLOATING_PARTY_OWN_HERO: return v.FloatingNumbersFromOwnHero;
    case FLOATING_PARTY_OTHER_HERO: return v.FloatingNumbersFromOtherHeroes;
    default: return v.FloatingNumbersFromOthers;
    }
}

// Every gate must pass: the host's option, the master switch for this kind of session, the
// target's and the cause's own switches, and the range, where a distance equal to the limit still
// shows.
bool MayShow(const SFloatingNumberHit& hit)
{
    IScreenNotices* pHost = GetScreenNotices();
    if (!pHost || !pHost->ShowsHitNumbers())
        return false;
    const SPresentationVars& v = PresentationVars();
    if (!(IsNetworkSession() ? v.FloatingNumbersNetwork : v.FloatingNumbers))
        return false;
    return TargetSwitch(hit.m_eTarget) && CauseSwitch(hit.m_eCause) && hit.m_nDistance <= v.FloatingNumberRange;
}

// A size of 24 on a viewport 1536 lines high gives 24 * 1536 / 768 = 48 pixels.
int ReferenceToPixels(int nSize, float fViewportHeight)
{
    return int(std::lround(float(nSize) * fViewportHeight * REFERENCE_LINE));
}

SGfxViewport DeviceViewport()
{
    SGfxViewport viewport;
    if (c_D3DINTERFACE* pInterface = GetD3DInterface())
        pInterface->GetViewport(viewport);
    return viewport;
}

void SetViewportMapping(const SGfxViewport& viewport)
{
    SetGameCameraScreenMapping(int(viewport.nX), int(viewport.nY), int(viewport.nX + viewport.nWidth),
                     int(viewport.nY + viewport.nHeight));
}

void SetFullScreenMapping()
{
    SetGameCameraScreenMapping(0, 0, GetScreenWidth(), GetScreenHeight());
}

// The offset runs along the local z of the current draw matrix, so the matrix must be set up
// before this is called.
c_VECTOR ProjectOffset(float fUp)
{
    c_VECTOR v{0.0f, 0.0f, fUp, 1.0f};
    ProjectDrawPointToScreen(v, 0);
    return v;
}

} // namespace

void InitHitInfo(CHitInfo& info)
{
    info = CHitInfo();
}

bool QueueFloatingNumber(const SFloatingNumberHit& hit)
{
    if (!MayShow(hit))
        return false;
    const SPresentationVars& v = PresentationVars();
    const uint32_t nColour = hit.m_nColour != 0 ? hit.m_nColour : v.FloatingNumberColour;
    CHitInfo info;
    InitHitInfo(info);
    char16_t szText[32];
    // The colour travels as a prefix of the text: 25 in 0xFFFF0000 becomes "<0xFFFF0000>25". The
    // prefix takes 12 characters and the longest integer 11, so 32 leaves room for the terminator.
    StrFormat(szText, 32, u"<0x%08X>%d", nColour, hit.m_nValue);
    info.m_strText = szText;
    info.x = hit.x;
    info.y = hit.y;
    info.z = hit.z + v.FloatingNumberHeight;
    Numbers().arrNumbers.Add(info);
    ++Numbers().nQueued;
    return true;
}

void AgeFloatingNumbers()
{
    const SPresentationVars& v = PresentationVars();
    // Integer division: a rise of 100 over 30 ticks moves 3 per tick, 90 in all, and a rise
    // smaller than the lifetime gives no movement. The maximum guards against a zero lifetime.
    const int nRise = v.FloatingNumberRise / std::max(1, v.FloatingNumberLifetime);
    CSArray<CHitInfo>& arrNumbers = Numbers().arrNumbers;
    // The index advances only past an entry that stays, because a removal puts another entry at i.
    for (int i = 0; i < arrNumbers.GetSize();) {
        CHitInfo& info = arrNumbers[i];
        ++info.m_nAge;
        info.z += nRise;
        if (info.m_nAge >= v.FloatingNumberLifetime)
            arrNumbers.RemoveAt(i);
        else
            ++i;
    }
}

bool PlaceWorldText(int32_t x, int32_t y, int32_t z, int nMargin, int nOffset, int nMinSize, int nMaxSize,
                    SWorldTextPlace& place)
{
    const SGfxViewport viewport = DeviceViewport();
    SetDrawMatrixPosition(float(x) / WORLD_UNITS_PER_SQUARE, float(y) / WORLD_UNITS_PER_SQUARE,
                          float(z) / WORLD_UNITS_PER_SQUARE);
    SetDrawMatrixAngle(0);
    SetDrawMatrixBillboard();
    UpdateDrawWorldViewProj();
    const c_VECTOR vPoint = ProjectOffset(0.0f);
    const float fWidth = float(viewport.nWidth), fHeight = float(viewport.nHeight);
    // A rejected point leaves place untouched, so callers must not read it after false.
    if (vPoint.x < float(nMargin) || vPoint.x > fWidth - float(nMargin) || vPoint.y < float(nMargin) ||
        vPoint.y > fHeight - float(nMargin) || vPoint.z < MIN_DEPTH || vPoint.z > MAX_DEPTH)
        return false;
    const c_VECTOR vRaised = ProjectOffset(float(nOffset) / WORLD_UNITS_PER_SQUARE);
    const float fMin = float(ReferenceToPixels(nMinSize, fHeight));
    const float fMax = float(ReferenceToPixels(nMaxSize, fHeight));
    place.x = vPoint.x;
    place.y = vPoint.y;
    place.fDepth = vPoint.z;
    place.fW = vPoint.w;
    // The size is the screen height between the two projected points, so distant text shrinks
    // until the minimum holds it. std::clamp needs the minimum size not to exceed the maximum.
    place.nSize = int(std::lround(std::clamp(std::fabs(vPoint.y - vRaised.y), fMin, fMax)));
    return true;
}

bool DrawFloatingNumber(const CHitInfo& info)
{
    const SPresentationVars& v = PresentationVars();
    SWorldTextPlace place;
    if (!PlaceWorldText(info.x, info.y, info.z, v.FloatingNumberScreenMargin, v.FloatingNumberOffset,
                        v.FloatingNumberMinSize, v.FloatingNumberMaxSize, place))
        return false;
    // With lifetime 40 and fade age 20 the span is 20, so age 30 gives 10 * 255 / 20 = 127. The
    // maximum avoids dividing by zero when both settings are equal.
    const int nFadeSpan = std::max(1, v.FloatingNumberLifetime - v.FloatingNumberFadeAge);
    const int nAlpha =
        info.m_nAge < v.FloatingNumberFadeAge ? 255 : (v.FloatingNumberLifetime - info.m_nAge) * 255 / nFadeSpan;
    // A missing host only skips the drawing; the result is still true, so the number stays listed.
    IScreenNotices* pHost = GetScreenNotices();
    int arrRect[4] = {};
    if (pHost)
        pHost->DrawInterfaceText(info.m_strText, INTERFACE_FONT_NUMBERS, place.x, place.y, place.fDepth, place.fW,
                                 place.nSize, v.FloatingNumberShadowColour, nAlpha, arrRect);
    return true;
}

void DrawFloatingNumbers()
{
    CSArray<CHitInfo>& arrNumbers = Numbers().arrNumbers;
    // The numbers belong to the markers layer: hidden with it, aged on meanwhile.
    if (arrNumbers.GetSize() == 0 || !GetD3DInterface() || !InterfaceSwitches().m_bMarkers)
        return;
    BeginWorldText();
    for (int i = 0; i < arrNumbers.GetSize();) {
        if (DrawFloatingNumber(arrNumbers[i]))
            ++i;
        else
            arrNumbers.RemoveAt(i);
    }
    EndWorldText();
}

void BeginWorldText()
{
    SetViewportMapping(DeviceViewport());
    PushDrawMatrix();
}

void EndWorldText()
{
    // Balances the push in BeginWorldText; a call without its partner would leave the matrix stack
    // uneven.
    PopDrawMatrix();
    SetFullScreenMapping();
}

void ClearFloatingNumbers()
{
    Numbers().arrNumbers.RemoveAll();
}

const CSArray<CHitInfo>& GetFloatingNumbers()
{
    return Numbers().arrNumbers;
}

int GetFloatingNumbersQueued()
{
    return Numbers().nQueued;
}
