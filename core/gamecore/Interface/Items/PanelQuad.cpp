/*
 * Draws one textured rectangle of an interface panel and keeps its timing and visible part. Setup
 * fills in the texture, colour and blink times; drawing asks IsShownAt with the interface clock,
 * then passes a rectangle and matching texture coordinates to Submit, which adds it to the user
 * interface layer. ClipTo cuts for a single draw, while SetVisibleTop and SetVisibleBottom store a
 * vertical cut that DrawSlice uses and both Draw methods ignore.
 */
#include "gamecore/Interface/Items/PanelQuad.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/UserInterfaceLayer.h"
#include "gamecore/Interface/Items/InterfacePools.h"
#include "gamecore/Session/InterfaceHost.h"

#include <algorithm>

namespace {

// Filter modes of the device layer's quads, and the column of the quad calibration they use.
constexpr int FILTER_POINT = 1;
constexpr int FILTER_LINEAR = 2;

float VisibleFraction(int nPart, int nHeight)
{
    return nHeight != 0 ? static_cast<float>(nPart) / static_cast<float>(nHeight) : 0.0f;
}

} // namespace

uint32_t GetCurrentInterfaceTime()
{
    return GetInterfaceTime();
}

// The operator is noexcept, so a null slot makes new give null without running the constructor.
void* CPanelQuad::operator new(size_t) noexcept
{
    return AllocPanelQuad();
}

void CPanelQuad::operator delete(void* pSlot)
{
    FreePanelQuad(pSlot);
}

CPanelQuad::CPanelQuad(const SInterfaceRect& rect)
    : m_rect(rect), m_nVisibleTop(rect.top), m_nVisibleBottom(rect.bottom)
{
}

// Start time, attachment and texture cuts are not taken from the source, and the visible range
// opens to the whole rectangle.
CPanelQuad::CPanelQuad(const CPanelQuad& source)
    : m_pTexture(source.m_pTexture), m_rect(source.m_rect), m_uv(source.m_uv), m_nBaseColour(source.m_nBaseColour),
      m_nColour(source.m_nColour), m_nFlags(source.m_nFlags), m_nBlinkPeriod(source.m_nBlinkPeriod),
      m_nBlinkOn(source.m_nBlinkOn), m_nBlinkOff(source.m_nBlinkOff), m_nVisibleTop(source.m_rect.top),
      m_nVisibleBottom(source.m_rect.bottom)
{
}

CPanelQuad::CPanelQuad(uint32_t nColour, const CPanelQuad& source) : CPanelQuad(source)
{
    m_nBaseColour = nColour;
    m_nColour = nColour;
}

int CPanelQuad::Setup(int bTile, int bLinear, c_D3DTEXTURE* pTexture, const SQuadUV& uv, uint32_t nColour,
                      int nHalfPeriod, int nOn, int nLength)
{
    m_pTexture = pTexture;
    m_uv = uv;
    m_nBaseColour = nColour;
    m_nColour = nColour;
    m_nFlags = static_cast<uint16_t>((bTile ? QUAD_TILE : 0) | (bLinear ? QUAD_LINEAR : 0));
    m_nBlinkPeriod = static_cast<uint16_t>(2 * nHalfPeriod);
    m_nBlinkOn = static_cast<uint16_t>(nOn);
    // A length of 0 stands for the half period. Half period 500 and on time 500 give period 1000
    // and off time (500 + 500) % 1000 = 0, so the quad shows from 500 to the period's end.
    if (m_nBlinkPeriod == 0)
        m_nBlinkOff = 0;
    else
        m_nBlinkOff = static_cast<uint16_t>((nOn + (nLength != 0 ? nLength : nHalfPeriod)) % m_nBlinkPeriod);
    ResetVisibleRange();
    m_nStartTime = 0;
    m_pAttachment.Release();
    return 1;
}

// A null object leaves the earlier attachment in place; Setup drops it.
bool CPanelQuad::Attach(CSRefBase* pObject)
{
    if (!pObject)
        return false;
    m_pAttachment.Attach(pObject);
    return true;
}

void CPanelQuad::ResetVisibleRange()
{
    m_nVisibleTop = m_rect.top;
    m_nVisibleBottom = m_rect.bottom;
    m_fTopCut = 0.0f;
    m_fBottomCut = 0.0f;
}

// The cuts are amounts of texture, not positions, so they stay as they are.
void CPanelQuad::Move(int dx, int dy)
{
    m_rect.Offset(dx, dy);
    m_nVisibleTop += dy;
    m_nVisibleBottom += dy;
}

bool CPanelQuad::IsShownAt(uint32_t nTime)
{
    if (m_nStartTime > nTime)
        return false;
    if (m_nBlinkPeriod != 0) {
        const uint32_t t = nTime % m_nBlinkPeriod;
        const uint32_t nOn = m_nBlinkOn, nOff = m_nBlinkOff;
        // The second case is a window that wraps round the period: on at 800 and off at 200, the
        // quad shows at 900 and at 100 but not at 500.
        const bool bShown = (nOn < nOff && t >= nOn && t < nOff) || (nOn > nOff && (t >= nOn || t < nOff));
        m_nFlags = static_cast<uint16_t>(bShown ? m_nFlags & ~QUAD_BLINK_HIDDEN : m_nFlags | QUAD_BLINK_HIDDEN);
    }
    return !(m_nFlags & QUAD_BLINK_HIDDEN);
}

void CPanelQuad::Submit(const SInterfaceRect& rect, const SQuadUV& uv) const
{
    if (!m_pTexture)
        return;
    const int nFilter = (m_nFlags & QUAD_LINEAR) ? FILTER_LINEAR : FILTER_POINT;
    // The device's measured pixel offsets of a quad's edges for its filter.
    const float a = g_fQuadCalibration[0][nFilter - 1];
    // The first calibration row shifts the left and top edges, the second the right and bottom
    // ones.
    const float b = g_fQuadCalibration[1][nFilter - 1];
    SUserInterfaceQuad quad;
    quad.pTexture = m_pTexture;
    quad.x0 = static_cast<float>(rect.left) + a;
    quad.y0 = static_cast<float>(rect.top) + a;
    quad.x1 = static_cast<float>(rect.right) + b;
    quad.y1 = static_cast<float>(rect.bottom) + b;
    quad.u0 = uv.uLeft;
    quad.u1 = uv.uRight;
    quad.v0 = uv.vTop;
    quad.v1 = uv.vBottom;
    quad.nColour = m_nColour;
    quad.nFilter = nFilter;
    quad.bWrap = (m_nFlags & QUAD_TILE) ? 1 : 0;
    AddUserInterfaceQuad(quad);
}

void CPanelQuad::Draw()
{
    if (IsShownAt(GetCurrentInterfaceTime()))
        Submit(m_rect, m_uv);
}

void CPanelQuad::Draw(const SInterfaceRect& clip)
{
    SInterfaceRect rect;
    SQuadUV uv;
    if (IsShownAt(GetCurrentInterfaceTime()) && ClipTo(clip, rect, uv))
        Submit(rect, uv);
}

// Cuts rectangle and texture in the same proportion, so the picture is cropped, not squeezed. A
// quad from 0 to 100 with u from 0 to 1, clipped at left 25, starts at u 0.25. Quads that only
// touch the clip edge count as outside, and then rect and uv are not written.
bool CPanelQuad::ClipTo(const SInterfaceRect& clip, SInterfaceRect& rect, SQuadUV& uv) const
{
    if (m_rect.right <= clip.left || m_rect.left >= clip.right || m_rect.bottom <= clip.top || m_rect.top >= clip.bottom)
        return false;
    rect = m_rect;
    uv = m_uv;
    // An empty side counts as 1 to keep the divisions below defined.
    const float fWidth = static_cast<float>(std::max(1, m_rect.Width()));
    const float fHeight = static_cast<float>(std::max(1, m_rect.Height()));
    const float fU = m_uv.uRight - m_uv.uLeft;
    const float fV = m_uv.vBottom - m_uv.vTop;
    if (rect.left < clip.left) {
        uv.uLeft += fU * static_cast<float>(clip.left - rect.left) / fWidth;
        rect.left = clip.left;
    }
    if (rect.right > clip.right) {
        uv.uRight -= fU * static_cast<float>(rect.right - clip.right) / fWidth;
        rect.right = clip.right;
    }
    if (rect.top < clip.top) {
        uv.vTop += fV * static_cast<float>(clip.top - rect.top) / fHeight;
        rect.top = clip.top;
    }
    if (rect.bottom > clip.bottom) {
        uv.vBottom -= fV * static_cast<float>(rect.bottom - clip.bottom) / fHeight;
        rect.bottom = clip.bottom;
    }
    return true;
}

// Returns 0 only before the start time; an empty visible range or a blink pause draws nothing but
// still returns 1.
int CPanelQuad::DrawSlice(int nOffsetY)
{
    const uint32_t nNow = GetCurrentInterfaceTime();
    if (m_nStartTime > nNow)
        return 0;
    if (m_nVisibleBottom <= m_nVisibleTop)
        return 1;
    if (!IsShownAt(nNow))
        return 1;
    const SInterfaceRect rect{m_rect.left, nOffsetY + m_nVisibleTop, m_rect.right, nOffsetY + m_nVisibleBottom};
    const SQuadUV uv{m_uv.uLeft, m_uv.uRight, m_uv.vTop + m_fTopCut, m_uv.vBottom - m_fBottomCut};
    Submit(rect, uv);
    return 1;
}

// Hides the part above y - nStep. For a quad from 100 to 120, y 110 and step 5 give top 105 and
// cut a quarter of the texture height. This also reopens the bottom, so SetVisibleBottom has to
// come second when both are cut. False means nothing is left to show.
bool CPanelQuad::SetVisibleTop(int y, int nStep)
{
    m_nVisibleTop = y > m_rect.top + nStep ? y - nStep : m_rect.top;
    const float fFraction = VisibleFraction(m_nVisibleTop - m_rect.top, m_rect.Height());
    m_fTopCut = fFraction > 0.0f && fFraction < 1.0f ? (m_uv.vBottom - m_uv.vTop) * fFraction : 0.0f;
    m_nVisibleBottom = m_rect.bottom;
    m_fBottomCut = 0.0f;
    return m_nVisibleTop < m_rect.bottom;
}

// Hides the part below y - nStep: for a quad from 100 to 120, y 115 and step 5 give bottom 110 and
// cut half the texture height. The visible top stays, and the result compares with the quad's own
// top.
bool CPanelQuad::SetVisibleBottom(int y, int nStep)
{
    m_nVisibleBottom = y < m_rect.bottom + nStep ? y - nStep : m_rect.bottom;
    const float fFraction = VisibleFraction(m_rect.bottom - m_nVisibleBottom, m_rect.Height());
    m_fBottomCut = fFraction > 0.0f && fFraction < 1.0f ? (m_uv.vBottom - m_uv.vTop) * fFraction : 0.0f;
    return m_nVisibleBottom > m_rect.top;
}

// Deletes from last to first and leaves the pointers in place, so the caller must not use them
// again.
void DeletePanelQuads(int nCount, CPanelQuad** ppQuads)
{
    for (int i = nCount - 1; i >= 0; --i)
        delete ppQuads[i];
}

// Emptying the list afterwards keeps the deleted quads from being reached or deleted twice.
void DeletePanelQuads(CPanelQuadArray& arrQuads)
{
    DeletePanelQuads(arrQuads.GetSize(), arrQuads.GetData());
    arrQuads.RemoveAll();
}
