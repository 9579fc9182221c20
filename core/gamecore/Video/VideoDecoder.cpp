/*
 * Plays one film per decoder through a video stream and shows the subtitles that belong to it.
 * VideoDecoderInit must come first, since it creates the state the other calls use; without it
 * they do nothing or return 0, an empty text or, for completion, 1. Opening picks a loose file or
 * a packed one and then loads the subtitle file named after the film. While the film is open, its
 * position selects the subtitle to show.
 */
#include "gamecore/Video/VideoDecoder.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/WDFile.h"
#include "enginecore/ResourceSystem/WdFileDataSource.h"
#include "enginecore/StdLib/Stream.h"
#include "platform/gfx/GfxTextureFrameTarget.h"
#include "platform/video/VideoStream.h"

#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

struct VideoDecoderState {
    CVideoStream stream;
    int nVolume = 0;
};

namespace {
// The last time field fills columns 21 and 22, one separator follows, and the text starts here.
constexpr int SUBTITLE_TEXT_COLUMN = 24;
// Handed to the stream when a film is opened, so a new clock takes effect with the next open.
VideoClockFn s_pfnClock = nullptr;
// Start positions of the eight two-digit time fields.
constexpr int TIME_FIELDS[8] = {0, 3, 6, 9, 12, 15, 18, 21};

bool HasExtension(const char* szName, const char* szExtension)
{
    // Looks at the last dot and ignores case: "a.b.WMV" has the extension ".wmv". A name without a
    // dot has none.
    const char* szDot = std::strrchr(szName, '.');
    return szDot && strcasecmp(szDot, szExtension) == 0;
}

// A two-digit field read as a decimal number (a leading zero is not octal).
bool ReadTimeField(const char* szField, int& nValue)
{
    const char c0 = szField[0], c1 = szField[1];
    // A space may stand for the tens but not for the units: " 7" is 7, while "7 " is refused.
    if (!std::isdigit(static_cast<unsigned char>(c1)) || !(c0 == ' ' || std::isdigit(static_cast<unsigned char>(c0))))
        return false;
    nValue = (c0 == ' ' ? 0 : c0 - '0') * 10 + (c1 - '0');
    return true;
}

CSStringA SubtitleFileName(const char* szFileName)
{
    const size_t nLength = std::strlen(szFileName);
    // Needs a name, a dot and exactly three letters after it; other names give an empty result and
    // so no subtitles.
    if (nLength <= 4 || szFileName[nLength - 4] != '.')
        return CSStringA();
    // Keeps everything up to and including the dot: "intro.wmv" becomes "intro.abc".
    std::string strName(szFileName, nLength - 3);
    strName += "abc";
    return CSStringA(strName.c_str());
}
} // namespace

void VideoDecoderInit(VideoDecoder& decoder)
{
    decoder.m_arrSubtitles.clear();
    // Allocated here and deleted in VideoDecoderRelease, so each call needs its matching release.
    decoder.m_pState = new VideoDecoderState;
}

void VideoDecoderRelease(VideoDecoder& decoder)
{
    // Closing needs the state, so it comes before the delete. The null pointer set afterwards
    // turns later calls into no-ops.
    VideoDecoderClose(decoder);
    delete decoder.m_pState;
    decoder.m_pState = nullptr;
    decoder.m_arrSubtitles.clear();
}

int VideoDecoderOpen(VideoDecoder& decoder, const char* szFileName, int nVolume)
{
    if (!decoder.m_pState || !szFileName)
        return 0;
    // The previous film is closed before the new one is tried, so after a failed open the old one
    // is gone too.
    VideoDecoderClose(decoder);
    VideoDecoderState& state = *decoder.m_pState;
    state.nVolume = nVolume;
    const CSStringA strLoose = CFileManager::GetLoosePath(szFileName);
    bool bOpened = false;
    // A loose file takes precedence. If it exists but cannot be opened, the packed file is not
    // tried.
    if (!strLoose.IsEmpty()) {
        bOpened = state.stream.Open(strLoose.GetText(), nullptr, s_pfnClock);
    } else if (!HasExtension(szFileName, ".wmv") && !HasExtension(szFileName, ".wd1")) {
        // Windows Media films play only from loose files, as they always have.
        if (std::unique_ptr<CWdFileDataSource> pSource = CWdFileDataSource::Open(szFileName))
            bOpened = state.stream.Open(szFileName, std::move(pSource), s_pfnClock);
    }
    if (!bOpened)
        return 0;
    // Subtitles are optional: the result of loading them is ignored and the film counts as opened.
    const CSStringA strSubtitles = SubtitleFileName(szFileName);
    if (!strSubtitles.IsEmpty())
        LoadVideoSubtitles(decoder, strSubtitles.GetText());
    return 1;
}

void VideoDecoderClose(VideoDecoder& decoder)
{
    if (decoder.m_pState)
        decoder.m_pState->stream.Close();
}

int VideoDecoderRun(VideoDecoder& decoder)
{
    return decoder.m_pState && decoder.m_pState->stream.Run() ? 1 : 0;
}

int VideoDecoderPause(VideoDecoder& decoder)
{
    return decoder.m_pState && decoder.m_pState->stream.Pause() ? 1 : 0;
}

int VideoDecoderRewind(VideoDecoder& decoder)
{
    return decoder.m_pState && decoder.m_pState->stream.Rewind() ? 1 : 0;
}

int VideoDecoderIsComplete(VideoDecoder& decoder)
{
    // A decoder with nothing open counts as complete, so a caller waiting for the end does not
    // wait forever after a failed open.
    if (!decoder.m_pState || !decoder.m_pState->stream.IsOpen())
        return 1;
    return decoder.m_pState->stream.PopCompletion() ? 1 : 0;
}

int GetVideoWidth(const VideoDecoder& decoder)
{
    return decoder.m_pState ? decoder.m_pState->stream.GetWidth() : 0;
}

int GetVideoHeight(const VideoDecoder& decoder)
{
    return decoder.m_pState ? decoder.m_pState->stream.GetHeight() : 0;
}

void LockVideoFrame(VideoDecoder& decoder)
{
    if (decoder.m_pState)
        decoder.m_pState->stream.LockFrame();
}

void UnlockVideoFrame(VideoDecoder& decoder)
{
    if (decoder.m_pState)
        decoder.m_pState->stream.UnlockFrame();
}

int GetVideoFrameCount(const VideoDecoder& decoder)
{
    // A closed stream is not asked, so the count is 0 between films.
    return decoder.m_pState && decoder.m_pState->stream.IsOpen() ? decoder.m_pState->stream.GetFrameCount() : 0;
}

void CopyVideoFrameToTexture(VideoDecoder& decoder, IVideoFrameTarget* pTexture, int bOnlyWhenNew)
{
    if (decoder.m_pState && pTexture)
        decoder.m_pState->stream.CopyFrameTo(*pTexture, bOnlyWhenNew != 0);
}

void CopyVideoFrameToTexture(VideoDecoder& decoder, c_D3DTEXTURE* pTexture, int bOnlyWhenNew)
{
    // Returns before the state cache is reset, so a call with nothing to copy leaves the cache
    // alone.
    if (!decoder.m_pState || !pTexture || !pTexture->m_pTexture)
        return;
    ResetD3DStateCache();
    // A wrapper on the stack, valid just for this one copy.
    CGfxTextureFrameTarget target(*pTexture->m_pTexture);
    CopyVideoFrameToTexture(decoder, &target, bOnlyWhenNew);
}

CSStringA GetVideoSubtitle(const VideoDecoder& decoder)
{
    if (!decoder.m_pState || decoder.m_arrSubtitles.empty() || !decoder.m_pState->stream.IsOpen())
        return CSStringA();
    // Read once, so all subtitles are tested against the same moment even while the film runs on.
    const double fPosition = decoder.m_pState->stream.GetPosition();
    for (const VideoSubtitle& subtitle : decoder.m_arrSubtitles) {
        // Both ends are exclusive: a subtitle from 1.00 to 3.50 shows at 2.00 but not at exactly
        // 1.00 or 3.50. When two overlap, the earlier one in the file wins.
        if (subtitle.m_fStart < fPosition && subtitle.m_fEnd > fPosition)
            return subtitle.m_strText;
    }
    return CSStringA();
}

void SetVideoDecoderClock(VideoClockFn pfnClock)
{
    s_pfnClock = pfnClock;
}

int LoadVideoSubtitles(VideoDecoder& decoder, const char* szFileName)
{
    // Cleared before the file is opened, so a missing file leaves no subtitles from an earlier
    // load.
    decoder.m_arrSubtitles.clear();
    CSWDFile file;
    if (!file.Open(nullptr, szFileName, STREAM_READ, 0))
        return 0;
    std::string strContent;
    char abChunk[4096];
    // The whole file is gathered before it is split, so a line across two chunks stays in one
    // piece. A read error ends the loop like the end of the file, and what was read is used.
    for (int nRead; (nRead = file.Read(abChunk, sizeof(abChunk))) > 0;)
        strContent.append(abChunk, size_t(nRead));
    // Lines of any length: carriage returns are dropped, a line feed ends a line.
    std::string strLine;
    int nIgnored = 0;
    auto fnTakeLine = [&] {
        VideoSubtitle subtitle;
        // Empty lines and lines of spaces or tabs are skipped without being counted as ignored.
        const bool bBlank = strLine.find_first_not_of(" \t") == std::string::npos;
        if (!bBlank && ParseSubtitleLine(strLine.c_str(), subtitle))
            decoder.m_arrSubtitles.push_back(subtitle);
        else if (!bBlank)
            ++nIgnored;
        strLine.clear();
    };
    for (char c : strContent) {
        if (c == '\n')
            fnTakeLine();
        else if (c != '\r')
            strLine += c;
    }
    // Takes a last line that has no line feed; after a final line feed this is an empty line and
    // is skipped.
    fnTakeLine();
    // Bad lines are reported once with their number, and the good ones are kept.
    if (nIgnored > 0)
        REPORT_ERROR("Subtitles %s: %d lines are no subtitle lines (two time stamps, then the text); left out",
                     szFileName, nIgnored);
    return int(decoder.m_arrSubtitles.size());
}

bool ParseSubtitleLine(const char* szLine, VideoSubtitle& subtitleOut)
{
    // Guarantees that all eight fields can be read without passing the end. A line of exactly 24
    // characters is accepted with an empty text.
    if (std::strlen(szLine) < size_t(SUBTITLE_TEXT_COLUMN))
        return false;
    int anFields[8];
    for (int i = 0; i < 8; ++i) {
        // Just the digit columns are checked; the separators between them may be any character. On
        // failure the output is left untouched.
        if (!ReadTimeField(szLine + TIME_FIELDS[i], anFields[i]))
            return false;
    }
    // Hours, minutes, seconds and hundredths: 01:02:03.50 gives 3600 + 120 + 3 + 0.5 = 3723.5
    // seconds. Values are not limited, so 75 minutes count as 4500 seconds.
    subtitleOut.m_fStart = anFields[0] * 3600.0 + anFields[1] * 60.0 + anFields[2] + anFields[3] * 0.01;
    subtitleOut.m_fEnd = anFields[4] * 3600.0 + anFields[5] * 60.0 + anFields[6] + anFields[7] * 0.01;
    std::string strText;
    for (const char* p = szLine + SUBTITLE_TEXT_COLUMN; *p; ++p) {
        // Two slashes are a line break: "One//Two" becomes "One", a space, a line feed and "Two".
        // Looking one character ahead reaches the terminator at most.
        if (p[0] == '/' && p[1] == '/') {
            strText += " \n";
            ++p;
        } else {
            strText += *p;
        }
    }
    subtitleOut.m_strText = strText.c_str();
    return true;
}
