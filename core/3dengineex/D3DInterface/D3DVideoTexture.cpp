// Video textures: a film (".avi", ".mpg", ".mpeg") decoded by the video layer on its own thread and
// copied into the texture once per rendered frame, or an image sequence (".seq": a numbered series of
// image files and a frame rate) whose frames are all read when it opens and copied in by the clock.
// Both kinds are opened by c_D3DTEXTURE::Load and advanced by c_D3DTEXTURE::FrameUpdate.
#include "3dengineex/D3DInterface/D3DInterface.h"
#include "3dengineex/D3DInterface/D3DTexture.h"
#include "3dengineex/D3DInterface/EngineSettings.h"
#include "3dengineex/D3DInterface/TextureFile.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/Misc/PathUtil.h"
#include "enginecore/ResourceSystem/ResourceFile.h"
#include "platform/gfx/GfxTextureFrameTarget.h"
#include "platform/video/VideoStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float DEFAULT_FRAME_RATE = 25.0f;
constexpr size_t SEQUENCE_LINE_LIMIT = 511;
constexpr int SEQUENCE_DEFAULT_SIZE = 256;
// A sequence holds its frames in memory: more than this many is refused as damaged.
constexpr int SEQUENCE_FRAME_LIMIT = 4096;

} // namespace

struct SVideoTexture {
    // A film.
    std::unique_ptr<CVideoStream> pFilm;
    int bSeek = 0;
    double dTarget = 0.0;
    double dApplied = -1.0;
    // An image sequence.
    uint32_t nStartTime = 0;
    float fFrameRate = 0.0f;
    std::vector<CSStringA> arrFrameNames;
    std::vector<CGfxTexture*> arrFrameTextures;
    int nFixedFrame = 0;
    int bFixed = 0;
};

namespace {

// The value lines of a sequence file: raw lines up to LF (cut after 511 characters, the rest read as the
// next line), empty ones, those starting with CR and comments skipped, tabs, CR and LF dropped and the
// leading spaces too.
std::vector<std::string> SequenceValueLines(const char* pText, int nSize)
{
    std::vector<std::string> arrLines;
    std::string strRaw;
    auto take = [&arrLines, &strRaw] {
        if (!strRaw.empty() && strRaw[0] != '\r' && strRaw.compare(0, 2, "//") != 0) {
            std::string strValue;
            for (char c : strRaw) {
                if (c != '\t' && c != '\r' && c != '\n' && !(c == ' ' && strValue.empty()))
                    strValue += c;
            }
            arrLines.push_back(strValue);
        }
        strRaw.clear();
    };
    for (int i = 0; i < nSize; ++i) {
        if (pText[i] == '\n') {
            take();
            continue;
        }
        if (strRaw.size() == SEQUENCE_LINE_LIMIT) {
            REPORT_ERROR(nullptr);
            take();
        }
        strRaw += pText[i];
    }
    take();
    return arrLines;
}

// A frame-name pattern from data may hold exactly one integer conversion (flags and width allowed) and
// "%%"; anything else could read arguments that are not there. Names leave the data folder neither.
bool IsSafeFramePattern(const std::string& strPattern)
{
    if (strPattern.empty() || strPattern.find("..") != std::string::npos || strPattern[0] == '/' ||
        strPattern[0] == '\\' || strPattern.find(':') != std::string::npos)
        return false;
    int nConversions = 0;
    for (size_t i = 0; i < strPattern.size(); ++i) {
        if (strPattern[i] != '%')
            continue;
        if (++i < strPattern.size() && strPattern[i] == '%')
            continue;
        while (i < strPattern.size() && std::strchr("0-+ ", strPattern[i]))
            ++i;
        while (i < strPattern.size() && strPattern[i] >= '0' && strPattern[i] <= '9')
            ++i;
        if (i >= strPattern.size() || (strPattern[i] != 'd' && strPattern[i] != 'i'))
            return false;
        ++nConversions;
    }
    return nConversions == 1;
}

// Films in textures are short loops: the whole file is read through the engine's resource files (loose or
// inside archives) and decoded from memory.
bool OpenFilmStream(CVideoStream& stream, const char* szName)
{
    c_MX_FILE* pFile = OpenResourceFile(szName, false, true);
    if (!pFile)
        return false;
    std::vector<uint8_t> arrBytes(size_t(std::max(pFile->GetSize(), 0)));
    const int nRead = arrBytes.empty() ? 0 : pFile->Read(arrBytes.data(), int(arrBytes.size()));
    pFile->Release();
    arrBytes.resize(size_t(std::max(nRead, 0)));
    return !arrBytes.empty() && stream.Open(szName, std::make_unique<CMemoryDataSource>(std::move(arrBytes)));
}

} // namespace

void c_D3DTEXTURE::CreateVideoTexture(int nWidth, int nHeight)
{
    m_nSrcWidth = nWidth;
    m_nSrcHeight = nHeight;
    m_nFormat = (m_nFlags & TEXTURE_FILM) ? GFXFMT_X8R8G8B8 : GFXFMT_A8R8G8B8;
    CGfxDevice* pDevice = GetD3DDevice();
    GfxResult nResult = GFXERR_INVALIDCALL;
    if (pDevice) {
        SInterfaceLock lock;
        nResult = pDevice->CreateTexture(uint32_t(nWidth), uint32_t(nHeight), 1, GFXUSAGE_DYNAMIC, m_nFormat,
                                         GFXPOOL_DEFAULT, &m_pTexture);
    }
    if (nResult != GFX_OK) {
        REPORT_ERROR("Failed to create [%i x %i]", nWidth, nHeight);
        return;
    }
    SGfxSurfaceDesc desc;
    m_pTexture->GetLevelDesc(0, desc);
    m_nWidth = int(desc.nWidth);
    m_nHeight = int(desc.nHeight);
}

void c_D3DTEXTURE::OpenFilm()
{
    m_nFlags = TEXTURE_FILM | TEXTURE_DEFAULT_POOL | TEXTURE_CREATED | TEXTURE_DYNAMIC;
    m_pVideo = new SVideoTexture();
    m_pVideo->pFilm = std::make_unique<CVideoStream>();
    CVideoStream& film = *m_pVideo->pFilm;
    if (!OpenFilmStream(film, m_strName.GetText())) {
        REPORT_ERROR("Cannot load [%s] !", m_strName.GetText());
        return;
    }
    CreateVideoTexture(film.GetWidth(), film.GetHeight());
    if (!film.Run())
        REPORT_ERROR("Cannot run the DirectShow graph !");
}

void c_D3DTEXTURE::OpenSequence()
{
    m_nFlags = TEXTURE_SEQUENCE | TEXTURE_DEFAULT_POOL | TEXTURE_CREATED | TEXTURE_DYNAMIC;
    m_pVideo = new SVideoTexture();
    SVideoTexture& sequence = *m_pVideo;
    std::vector<std::string> arrLines;
    int nSize = 0;
    if (void* pFile = ReadTextureFile(m_strName.GetText(), nSize, false)) {
        arrLines = SequenceValueLines(static_cast<const char*>(pFile), nSize);
        FreeFileBuffer(pFile, false);
    }
    // Each missing line, and each value a line does not hold, is reported; reading goes on with 0.
    auto valueLine = [&arrLines](size_t nLine) {
        if (nLine < arrLines.size())
            return arrLines[nLine].c_str();
        REPORT_ERROR("Parse error !");
        return "";
    };
    const std::string strPattern = valueLine(0);
    int nFirst = 0, nLast = 0;
    if (std::sscanf(valueLine(1), "%i", &nFirst) != 1)
        REPORT_ERROR("Parse error !");
    if (std::sscanf(valueLine(2), "%i", &nLast) != 1)
        REPORT_ERROR("Parse error !");
    if (std::sscanf(valueLine(3), "%f", &sequence.fFrameRate) != 1)
        REPORT_ERROR("Parse error !");
    // A pattern is formatted with the frame number only when that is all it asks for, and it must name
    // files beside the sequence: anything else could read missing arguments or leave the data folder.
    if (!IsSafeFramePattern(strPattern) || int64_t(nLast) - nFirst >= SEQUENCE_FRAME_LIMIT) {
        REPORT_ERROR("Parse error !");
        nLast = nFirst - 1;
    }
    const char* szName = m_strName.GetText();
    const char* szSlash = std::max(std::strrchr(szName, '/'), std::strrchr(szName, '\\'));
    const std::string strFolder(szName, szSlash ? size_t(szSlash - szName + 1) : 0);
    CGfxDevice* pDevice = GetD3DDevice();
    for (int n = nFirst; n <= nLast; ++n) {
        char szFrame[DATA_PATH_MAX];
        std::snprintf(szFrame, sizeof(szFrame), (strFolder + strPattern).c_str(), n);
        sequence.arrFrameNames.emplace_back(szFrame);
        CGfxTexture* pFrame = nullptr;
        int nFrameSize = 0;
        void* pData = ReadTextureFile(szFrame, nFrameSize, false);
        if (!pData) {
            REPORT_ERROR("Cannot open file [%s] for sequence name !", szFrame);
        } else {
            if (pDevice) {
                SInterfaceLock lock;
                if (CreateTextureFromFileInMemory(*pDevice, pData, nFrameSize, 1, 0, GFXFMT_A8R8G8B8, GFXPOOL_SYSTEMMEM,
                                                  0, nullptr, &pFrame) != GFX_OK)
                    pFrame = nullptr;
            }
            FreeFileBuffer(pData, false);
        }
        sequence.arrFrameTextures.push_back(pFrame);
    }
    sequence.nStartTime = 0;
    CGfxTexture* pFirst = sequence.arrFrameTextures.empty() ? nullptr : sequence.arrFrameTextures[0];
    if (pFirst) {
        SGfxSurfaceDesc desc;
        pFirst->GetLevelDesc(0, desc);
        CreateVideoTexture(int(desc.nWidth), int(desc.nHeight));
    } else {
        REPORT_ERROR(nullptr);
        CreateVideoTexture(SEQUENCE_DEFAULT_SIZE, SEQUENCE_DEFAULT_SIZE);
    }
}

int c_D3DTEXTURE::CurrentSequenceFrame() const
{
    SVideoTexture& sequence = *m_pVideo;
    const int nCount = int(sequence.arrFrameNames.size());
    double x = sequence.nFixedFrame;
    if (!sequence.bFixed) {
        const uint32_t nNow = uint32_t(GetEngineTimeMs());
        if (sequence.nStartTime == 0)
            sequence.nStartTime = nNow;
        x = double(nNow - sequence.nStartTime) * 0.001 * double(sequence.fFrameRate);
    }
    const int nIndex = nCount > 0 ? int(std::fmod(x, double(nCount))) : 0;
    return nIndex >= 0 && nIndex < nCount ? nIndex : 0;
}

void c_D3DTEXTURE::FrameUpdate()
{
    if (!m_pVideo || !m_pTexture || !IsReady())
        return;
    SVideoTexture& video = *m_pVideo;
    if (video.pFilm) {
        CVideoStream& film = *video.pFilm;
        if (!film.IsOpen())
            return;
        ResetD3DStateCache();
        CGfxTextureFrameTarget target(*m_pTexture);
        film.CopyFrameTo(target, true);
        // At its end the film stops on its last frame.
        if (film.PopCompletion()) {
            m_bVideoEnded = 1;
            film.Pause();
        }
        if (video.bSeek && std::fabs(video.dTarget - video.dApplied) > 0.5) {
            // A pinned film stands still on the frame asked for; it shows with the next update.
            video.dApplied = video.dTarget;
            film.Pause();
            if (film.GetFrameRate() > 0.0)
                film.Seek(video.dTarget / film.GetFrameRate());
            m_bVideoEnded = 0;
        }
        return;
    }
    if (video.arrFrameNames.empty())
        return;
    const int nFrame = CurrentSequenceFrame();
    const CSStringA& strFrame = video.arrFrameNames[size_t(nFrame)];
    if (ComparePaths(strFrame.GetText(), m_strFrameName.GetText()) == 0)
        return;
    m_strFrameName = strFrame;
    if (CGfxTexture* pSource = video.arrFrameTextures[size_t(nFrame)]) {
        ResetD3DStateCache();
        if (GetD3DInterface()->UpdateTexture(pSource, m_pTexture) != GFX_OK)
            REPORT_ERROR("Failed to update texture !");
    }
}

void c_D3DTEXTURE::SetVideoFrame(int nFrame)
{
    if (!m_pVideo)
        return;
    SVideoTexture& video = *m_pVideo;
    if (video.pFilm) {
        video.bSeek = nFrame != -1;
        if (nFrame == -1) {
            video.dApplied = -1.0;
            video.pFilm->Run();
        } else {
            video.dTarget = nFrame;
        }
        return;
    }
    video.bFixed = nFrame != -1;
    video.nFixedFrame = nFrame == -1 ? 0 : nFrame;
    if (nFrame == -1)
        video.nStartTime = 0;
}

int c_D3DTEXTURE::GetVideoFrameCount() const
{
    if (!m_pVideo)
        return 0;
    if (m_pVideo->pFilm)
        return int(GetVideoFrameRate() * m_pVideo->pFilm->GetDuration());
    return int(m_pVideo->arrFrameNames.size());
}

float c_D3DTEXTURE::GetVideoFrameRate() const
{
    if (!m_pVideo)
        return 0.0f;
    if (m_pVideo->pFilm) {
        const double fRate = m_pVideo->pFilm->GetFrameRate();
        return fRate > 0.0 ? float(fRate) : DEFAULT_FRAME_RATE;
    }
    return m_pVideo->fFrameRate;
}

void c_D3DTEXTURE::ReleaseVideo()
{
    if (!m_pVideo)
        return;
    if (m_pVideo->pFilm)
        m_pVideo->pFilm->Close();
    for (CGfxTexture* pFrame : m_pVideo->arrFrameTextures) {
        if (pFrame) {
            ResetD3DStateCache();
            pFrame->Release();
        }
    }
    delete m_pVideo;
    m_pVideo = nullptr;
}
