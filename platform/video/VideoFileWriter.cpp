/*
 * Passes captured frames to the codec module's encoder and reports what fails. Open builds a new
 * state and moves it into m_pState only once the encoder exists, so the writer counts as open just
 * when it has an encoder; Close finishes the file and drops the state.
 */
#include "platform/video/VideoFileWriter.h"

#include "platform/video/VideoCodec.h"
#include "platform/video/VideoReport.h"

#include <string>

struct CVideoFileWriter::SState {
    std::string strPath;
    int nHeight = 0;
    std::unique_ptr<IVideoEncoder> pEncoder;
};

CVideoFileWriter::CVideoFileWriter() = default;

CVideoFileWriter::~CVideoFileWriter()
{
    Close();
}

bool CVideoFileWriter::Open(const char* szPath, int nWidth, int nHeight, int nFrameRate)
{
    // A file still open is finished first, even if the new one then fails to open.
    Close();
    auto pState = std::make_unique<SState>();
    pState->strPath = szPath ? szPath : "";
    pState->nHeight = nHeight;
    const SVideoCodecTable* pCodec = VideoCodec();
    if (!pCodec) {
        VideoReportHook().Report("%s: no video is made without the video module", pState->strPath.c_str());
        return false;
    }
    SVideoEncoding encoding;
    encoding.nWidth = nWidth;
    encoding.nHeight = nHeight;
    encoding.nFrameRate = nFrameRate;
    std::string strError;
    pState->pEncoder = pCodec->pfnCreateEncoder(pState->strPath.c_str(), encoding, strError);
    if (!pState->pEncoder) {
        VideoReportHook().Report("%s: %s", pState->strPath.c_str(), strError.c_str());
        return false;
    }
    m_pState = std::move(pState);
    // Reset here and not in Close, so the count can still be read after closing.
    m_nFrames = 0;
    return true;
}

bool CVideoFileWriter::WriteFrame(const uint8_t* pBottomUpRows, int nStride)
{
    if (!m_pState || !pBottomUpRows)
        return false;
    // The file holds rows top-down: the top row is the last one given.
    const uint8_t* pTopRow = pBottomUpRows + ptrdiff_t(m_pState->nHeight - 1) * nStride;
    // With 480 rows of 1920 bytes the top row starts at byte 919680, and each next one lies 1920
    // bytes back.
    if (!m_pState->pEncoder->WriteFrame(pTopRow, -ptrdiff_t(nStride))) {
        VideoReportHook().Report("%s: frame %d cannot be written", m_pState->strPath.c_str(), m_nFrames);
        return false;
    }
    ++m_nFrames;
    return true;
}

bool CVideoFileWriter::Close()
{
    if (!m_pState)
        return true;
    const bool bFinished = m_pState->pEncoder->Finish();
    if (!bFinished)
        VideoReportHook().Report("%s: the video file cannot be finished", m_pState->strPath.c_str());
    m_pState.reset();
    return bFinished;
}
