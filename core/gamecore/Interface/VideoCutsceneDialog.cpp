/*
 * Plays one film over a black screen and passes its subtitles on. The constructor opens the film,
 * places it with FitVideoRect, asks for a texture and starts the decoder last. Update polls the
 * decoder and forwards a subtitle only when its key has changed. Draw covers the screen in black,
 * then copies the film's frame into the texture and draws that; without a texture the black
 * remains alone.
 */
#include "gamecore/Interface/VideoCutsceneDialog.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/Misc/Translator.h"
#include "gamecore/Graph/VideoCutscene.h"
#include "platform/gfx/GfxTypes.h"

SVideoRect FitVideoRect(int nVideoWidth, int nVideoHeight, int nScreenWidth, int nScreenHeight)
{
    SVideoRect rect{0, 0, nScreenWidth, nScreenHeight};
    if (nVideoWidth <= 0 || nVideoHeight <= 0) {
        rect.nHeight = nVideoHeight > 0 ? nVideoHeight : 0;
        rect.y = (nScreenHeight - rect.nHeight) / 2;
        return rect;
    }
    // W / H > w / h without division.
    if (int64_t(nVideoWidth) * nScreenHeight > int64_t(nScreenWidth) * nVideoHeight) {
        // A film of 1920 x 800 on a screen of 1280 x 1024 compares 1966080 with 1024000 and comes
        // here: the height is 1280 * 800 / 1920 = 533 and y is (1024 - 533) / 2 = 245.
        rect.nHeight = int(int64_t(nScreenWidth) * nVideoHeight / nVideoWidth);
        rect.y = (nScreenHeight - rect.nHeight) / 2;
    } else {
        rect.nWidth = int(int64_t(nScreenHeight) * nVideoWidth / nVideoHeight);
        rect.x = (nScreenWidth - rect.nWidth) / 2;
    }
    return rect;
}

CVideoCutsceneDialog::CVideoCutsceneDialog(const char* szName, int nScreenWidth, int nScreenHeight)
    : m_nScreenWidth(nScreenWidth), m_nScreenHeight(nScreenHeight)
{
    VideoDecoderInit(m_decoder);
    if (!VideoDecoderOpen(m_decoder, szName, 0))
        return;
    const int nWidth = GetVideoWidth(m_decoder), nHeight = GetVideoHeight(m_decoder);
    m_rect = FitVideoRect(nWidth, nHeight, nScreenWidth, nScreenHeight);
    if (c_D3DINTERFACE* pInterface = GetD3DInterface(); pInterface && nWidth > 0 && nHeight > 0)
        m_pTexture = pInterface->CreateRenderTarget(nWidth, nHeight, GFXFMT_X8R8G8B8, 0, 1);
    VideoDecoderRun(m_decoder);
}

CVideoCutsceneDialog::~CVideoCutsceneDialog()
{
    if (m_pTexture && GetD3DInterface())
        GetD3DInterface()->ReleaseTexture(m_pTexture, 0);
    VideoDecoderRelease(m_decoder);
}

bool CVideoCutsceneDialog::Update()
{
    if (VideoDecoderIsComplete(m_decoder))
        return false;
    const CSStringA strKey = GetVideoSubtitle(m_decoder);
    // Update runs far more often than the key changes, so an unchanged key skips the translation
    // and the display call.
    if (strKey == m_strLastSubtitle)
        return true;
    m_strLastSubtitle = strKey;
    if (!strKey.IsEmpty()) {
        CSStringW strText;
        TranslateHook(strText, strKey.GetText());
        ShowVideoSubtitle(strText, -1);
        m_bSubtitleShown = 1;
    } else if (m_bSubtitleShown) {
        // An empty key after a shown subtitle puts up an empty text. m_bSubtitleShown stays set,
        // so Close still hides the display.
        ShowVideoSubtitle(CSStringW(), -1);
    }
    return true;
}

void CVideoCutsceneDialog::Draw()
{
    c_D3DINTERFACE* pInterface = GetD3DInterface();
    if (!pInterface)
        return;
    const float fWidth = float(m_nScreenWidth), fHeight = float(m_nScreenHeight);
    pInterface->DrawTexturedQuad(nullptr, 0, 0, fWidth, fHeight, 0, 0, 1, 1, 0xFF000000u, 0, 0, 0, 0);
    if (!m_pTexture)
        return;
    CopyVideoFrameToTexture(m_decoder, m_pTexture, 1);
    // The film fills the top left of a texture that may be larger.
    const float u1 = float(GetVideoWidth(m_decoder)) / float(m_pTexture->m_nWidth);
    const float v1 = float(GetVideoHeight(m_decoder)) / float(m_pTexture->m_nHeight);
    pInterface->DrawTexturedQuad(m_pTexture, float(m_rect.x), float(m_rect.y), float(m_rect.x + m_rect.nWidth),
                                 float(m_rect.y + m_rect.nHeight), 0, 0, u1, v1, 0xFFFFFFFFu, 0, 1, 0, 0);
}

void CVideoCutsceneDialog::Close()
{
    if (m_bSubtitleShown)
        HideVideoSubtitle();
    OnVideoCutsceneEnded();
}
