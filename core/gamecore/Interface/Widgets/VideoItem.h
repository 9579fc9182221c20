#pragma once
// A texture item that plays a film from the data into its texture through the video decoder, starts a
// music track with it (or silences the game's music), can loop (WS_TABSTOP), and tells its dialog when
// the film has ended (message 19). Frames arrive on the decoder's thread and are copied here on the
// main thread when the item draws. Main thread only.
#include "enginecore/StdLib/StringA.h"
#include "gamecore/Interface/Controls/TexItem.h"
#include "gamecore/Video/VideoDecoder.h"

constexpr uint32_t VIDEO_LOOP = 0x20000;
// Interface clock counts without a new frame after which a film that showed frames counts as ended.
constexpr uint32_t VIDEO_SILENCE_END = 60;

// The decoder's attenuation (hundredths of a decibel) for a music volume of 0-256.
int VideoVolumeFromMusic(int nMusicVolume);
// The texture side for a film side: the next power of two from 128 up. Films wider or taller than 1024
// get the power of two that holds them, so that they are shown rather than skipped.
int VideoTextureSide(int nVideoSide);

// The film item of a template's video line (no music track of its own); the toolkit's dialog builder
// calls it once it is installed (SetTemplateVideoMaker).
void MakeTemplateVideoItem(CSDialog& dialog, const char* szVideo, uint32_t nStyle, const SInterfaceRect& rect, int nId);

class CSVideoItem : public CSTexItem {
public:
    CSVideoItem();
    ~CSVideoItem() override;

    // An empty name makes an empty picture. 0 when the film cannot be opened or started.
    int Create(const char* szVideo, const char* szMusicTrack, uint32_t nStyle, const SInterfaceRect& rect,
               CSDialog* pParent, int nId);
    int OpenVideo(const char* szVideo, const char* szMusicTrack);
    // Runs the film; with bStart its own music track starts. 0 (and ended) when it cannot run.
    int StartSound(int bStart);
    int IsFinished();
    CSStringA GetPositionText();
    int GetFrameCount() const { return m_nFrameCount; }
    // The open film's frame size as the decoder reports it (0 without a film).
    int GetFilmWidth() const { return ::GetVideoWidth(m_decoder); }
    int GetFilmHeight() const { return ::GetVideoHeight(m_decoder); }
    int GetFilmVolume() const { return ::GetVideoVolume(m_decoder); }

    void Draw() override;
    void NotifyChildren(int nRestored) override;

private:
    void SendEnded();
    void StopMusic();

    VideoDecoder m_decoder;
    CSStringA m_strVideo;
    CSStringA m_strMusicTrack;
    int m_bMusicPlaying = 0;
    uint32_t m_nLastFrameTime = 0;
    int m_nFrameCount = 0;
    int m_nDeliveredSeen = 0;
    int m_bFinished = 0;
    int m_bEndSent = 0;
};
