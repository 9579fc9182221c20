#include "gamecore/Interface/Widgets/VideoItem.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "gamecore/Interface/Controls/Dialog.h"
#include "gamecore/Interface/Controls/DialogFromTemplate.h"
#include "gamecore/Session/InterfaceHost.h"
#include "gamecore/Session/InterfaceSound.h"

#include <vector>

namespace {

constexpr int SMALLEST_VIDEO_TEXTURE = 128;

} // namespace

int VideoVolumeFromMusic(int nMusicVolume)
{
    const double fShare = nMusicVolume / 256.0;
    return fShare >= 0.95 ? 0 : int((1.0 - fShare) * -1000.0);
}

int VideoTextureSide(int nVideoSide)
{
    int nSide = SMALLEST_VIDEO_TEXTURE;
    while (nSide < nVideoSide)
        nSide *= 2;
    return nSide;
}

void MakeTemplateVideoItem(CSDialog& dialog, const char* szVideo, uint32_t nStyle, const SInterfaceRect& rect, int nId)
{
    MakeDialogControl<CSVideoItem>([&](CSVideoItem& c) { return c.Create(szVideo, "", nStyle, rect, &dialog, nId); });
}

CSVideoItem::CSVideoItem()
{
    VideoDecoderInit(m_decoder);
}

CSVideoItem::~CSVideoItem()
{
    VideoDecoderClose(m_decoder);
    StopMusic();
    VideoDecoderRelease(m_decoder);
}

int CSVideoItem::Create(const char* szVideo, const char* szMusicTrack, uint32_t nStyle, const SInterfaceRect& rect,
                        CSDialog* pParent, int nId)
{
    if (!CSTexItem::Create("", 0.0f, 0.0f, nStyle & ~(WS_DISABLED | WS_TABSTOP), rect, pParent, nId))
        return 0;
    if (nStyle & WS_TABSTOP)
        m_dwState |= VIDEO_LOOP;
    if (!szVideo || !*szVideo)
        return 1;
    if (!OpenVideo(szVideo, szMusicTrack))
        return 0;
    return StartSound((nStyle & WS_DISABLED) ? 0 : 1);
}

int CSVideoItem::OpenVideo(const char* szVideo, const char* szMusicTrack)
{
    if (!szVideo || CFileManager::GetFileTime(szVideo) == 0)
        return 0;
    m_strVideo = szVideo;
    m_strMusicTrack = szMusicTrack ? szMusicTrack : "";
    m_nLastFrameTime = 0;
    m_nFrameCount = 0;
    m_nDeliveredSeen = 0;
    m_bFinished = 0;
    if (!VideoDecoderOpen(m_decoder, szVideo, VideoVolumeFromMusic(GetInterfaceMusicVolume()))) {
        m_bFinished = 1;
        return 0;
    }
    const int nWidth = GetVideoWidth(m_decoder), nHeight = GetVideoHeight(m_decoder);
    c_D3DINTERFACE* pD3D = GetD3DInterface();
    c_D3DTEXTURE* pTexture = pD3D ? pD3D->CreateRenderTarget(VideoTextureSide(nWidth), VideoTextureSide(nHeight),
                                                             GFXFMT_X8R8G8B8, 1, 0)
                                  : nullptr;
    if (!pTexture) {
        m_bFinished = 1;
        return 0;
    }
    pTexture->Clear();
    SetTexture(pTexture, 1, 0.0f, 0.0f, float(nWidth), float(nHeight));
    return 1;
}

int CSVideoItem::StartSound(int bStart)
{
    m_nLastFrameTime = 0;
    m_nFrameCount = 0;
    m_bFinished = 0;
    m_bEndSent = 0;
    if (!VideoDecoderRun(m_decoder)) {
        m_bFinished = 1;
        return 0;
    }
    if (m_strMusicTrack.IsEmpty()) {
        StopInterfaceVideoTrack();
    } else if (bStart) {
        PlayInterfaceVideoTrack(m_strMusicTrack.GetText());
        m_bMusicPlaying = 1;
    }
    return 1;
}

int CSVideoItem::IsFinished()
{
    if (m_bFinished)
        return 1;
    if (VideoDecoderIsComplete(m_decoder) ||
        (m_nFrameCount >= 2 && GetInterfaceTime() - m_nLastFrameTime > VIDEO_SILENCE_END))
        m_bFinished = 1;
    return m_bFinished;
}

CSStringA CSVideoItem::GetPositionText()
{
    return GetVideoSubtitle(m_decoder);
}

void CSVideoItem::StopMusic()
{
    if (!m_bMusicPlaying)
        return;
    StopInterfaceVideoTrack();
    m_bMusicPlaying = 0;
}

void CSVideoItem::SendEnded()
{
    m_bFinished = 1;
    // The dialog hears of an end once per start.
    if (m_bEndSent)
        return;
    m_bEndSent = 1;
    SendToRootDialog(this, DMSG_VIDEO_ENDED, GetId(), 0);
}

void CSVideoItem::Draw()
{
    if (!IsVisible())
        return;
    const int nDelivered = GetVideoFrameCount(m_decoder);
    if (nDelivered != m_nDeliveredSeen && m_pTexture) {
        m_nDeliveredSeen = nDelivered;
        ++m_nFrameCount;
        m_nLastFrameTime = GetInterfaceTime();
        CopyVideoFrameToTexture(m_decoder, m_pTexture, 1);
    } else if (IsFinished()) {
        StopMusic();
        if (!(m_dwState & VIDEO_LOOP)) {
            SendEnded();
        } else if (VideoDecoderRewind(m_decoder)) {
            m_nLastFrameTime = 0;
            m_nFrameCount = 0;
            m_bFinished = 0;
        } else {
            SendEnded();
        }
    }
    CSTexItem::Draw();
}

void CSVideoItem::NotifyChildren(int nRestored)
{
    CSTexItem::NotifyChildren(nRestored);
    if (nRestored && !m_arrLooks.IsEmpty() && m_pTexture)
        CopyVideoFrameToTexture(m_decoder, m_pTexture, 0);
}
