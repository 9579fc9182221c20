/*
 * Shows part of a texture as a control by building one look with one quad by hand instead of from
 * an item template. Create loads the bitmap and creates the control first, then SetTexture stores
 * texture, ownership flag and source rectangle, and ReloadTexture turns these and the control's
 * rectangle into the quad. SetAlpha recolours the finished quads, so it has to follow SetTexture
 * or ReloadTexture, which start again with a new quad.
 */
#include "gamecore/Interface/Controls/TexItem.h"

#include "3dengineex/D3DInterface/D3DTexture.h"
#include "gamecore/Interface/Items/InterfaceState.h"
#include "gamecore/Interface/Items/InterfaceTextures.h"

#include <cmath>
#include <cstring>

CSStringA TexItemBitmapName(const char* szBitmap)
{
    if (std::strchr(szBitmap, '\\') || std::strchr(szBitmap, '.'))
        return CSStringA(szBitmap);
    CSStringA strName;
    strName.Format("Interface\\%s.bmp", szBitmap);
    return strName;
}

CSTexItem::~CSTexItem()
{
    ReleaseTexture();
}

void CSTexItem::ReleaseTexture()
{
    // A borrowed texture is only forgotten here; clearing pointer and flag together keeps a second
    // call, such as the destructor's, from releasing it again.
    if (m_bOwnsTexture)
        ReleaseInterfaceTexture(m_pTexture);
    m_pTexture = nullptr;
    m_bOwnsTexture = 0;
}

int CSTexItem::Create(const char* szBitmap, float fSourceWidth, float fSourceHeight, uint32_t nStyle,
                      const SInterfaceRect& rect, CSDialog* pParent, int nId)
{
    c_D3DTEXTURE* pTexture = nullptr;
    if (szBitmap && *szBitmap)
        pTexture = LoadInterfaceTexture(TexItemBitmapName(szBitmap).GetText());
    uint32_t nState = StateFromStyle(nStyle);
    if (nStyle & WS_SYSMENU)
        nState |= TEXITEM_OTHER_INSET;
    if (!CSDialogItem::Create(rect, nId, nState, nullptr, pParent, PlacementFromStyle(nStyle))) {
        // The texture is not yet stored in the item, so the destructor would not release it on
        // this path.
        ReleaseInterfaceTexture(pTexture);
        return 0;
    }
    if (pTexture)
        SetTexture(pTexture, 1, 0.0f, 0.0f, fSourceWidth, fSourceHeight);
    return 1;
}

void CSTexItem::SetTexture(c_D3DTEXTURE* pTexture, int bOwns, float fLeft, float fTop, float fRight, float fBottom)
{
    // Setting the same texture again, for instance to show another source rectangle, must not
    // release it before it is reused; only its ownership flag is replaced.
    if (pTexture != m_pTexture)
        ReleaseTexture();
    m_pTexture = pTexture;
    m_bOwnsTexture = bOwns;
    const float fWidth = pTexture ? float(pTexture->m_nWidth) : 0.0f;
    const float fHeight = pTexture ? float(pTexture->m_nHeight) : 0.0f;
    m_source.left = fLeft < 0 ? 0.0f : fLeft;
    m_source.top = fTop < 0 ? 0.0f : fTop;
    m_source.right = fRight < 0 ? fWidth : fRight;
    m_source.bottom = fBottom < 0 ? fHeight : fBottom;
    ReloadTexture();
}

void CSTexItem::ReloadTexture()
{
    if (!m_pTexture)
        return;
    EmptyLooks();
    CRef<CInterfaceState> pLook(new CInterfaceState);
    if (!pLook)
        return;
    pLook->m_nStateId = -1;
    auto* pQuad = new CPanelQuad(m_rect);
    if (!pQuad)
        return;
    pLook->m_arrPanelQuads.Add(pQuad);
    const SInterfaceRect source = {int(std::lround(m_source.left)), int(std::lround(m_source.top)),
                                   int(std::lround(m_source.right)), int(std::lround(m_source.bottom))};
    const int nInset = (m_dwState & TEXITEM_OTHER_INSET) ? 2 : 1;
    const SQuadUV uv = RectToTexCoords(nInset, source, m_pTexture, m_rect.Width(), m_rect.Height(), nullptr);
    pQuad->Setup(0, 1, m_pTexture, uv, 0xFFFFFFFF, 0, 0, 0);
    m_arrLooks.Add(pLook);
    m_nLookFlags = LOOK_CREATED;
}

void CSTexItem::SetAlpha(int nAlpha)
{
    if (!m_pTexture)
        return;
    const uint32_t nFormat = m_pTexture->m_nFormat;
    const bool bAlphaFormat = nFormat == GFXFMT_A8R8G8B8 || nFormat == GFXFMT_A4R4G4B4 || nFormat == GFXFMT_DXT3 ||
                              nFormat == GFXFMT_DXT5;
    const uint32_t nValue = uint32_t(nAlpha) & 0xFF;
    // For the value 0x80 this gives 0x80FFFFFF with an alpha format and 0x80808080 without one.
    const uint32_t nColour = bAlphaFormat ? (nValue << 24) | 0xFFFFFF : nValue * 0x01010101u;
    for (CRef<CInterfaceState>& pLook : m_arrLooks)
        for (CPanelQuad* pQuad : pLook->m_arrPanelQuads)
            pQuad->m_nBaseColour = pQuad->m_nColour = nColour;
}
