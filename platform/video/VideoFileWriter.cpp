#include "platform/video/VideoFileWriter.h"

#include "platform/video/VideoReport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <cstring>
#include <string>

struct CVideoFileWriter::SState {
    std::string strPath;
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVStream* pStream = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;
    bool bHeaderWritten = false;

    ~SState()
    {
        av_packet_free(&pPacket);
        av_frame_free(&pFrame);
        avcodec_free_context(&pCodec);
        if (pFormat) {
            if (pFormat->pb)
                avio_closep(&pFormat->pb);
            avformat_free_context(pFormat);
        }
    }
};

CVideoFileWriter::CVideoFileWriter() = default;

CVideoFileWriter::~CVideoFileWriter()
{
    Close();
}

bool CVideoFileWriter::Open(const char* szPath, int nWidth, int nHeight, int nFrameRate)
{
    Close();
    auto pState = std::make_unique<SState>();
    pState->strPath = szPath ? szPath : "";
    const AVCodec* pEncoder = avcodec_find_encoder(AV_CODEC_ID_RAWVIDEO);
    if (nWidth <= 0 || nHeight <= 0 || nFrameRate <= 0 || !pEncoder ||
        avformat_alloc_output_context2(&pState->pFormat, nullptr, "avi", pState->strPath.c_str()) < 0) {
        VideoReportHook().Report("%s: a video of %d x %d at %d frames per second cannot be made",
                                 pState->strPath.c_str(), nWidth, nHeight, nFrameRate);
        return false;
    }
    pState->pStream = avformat_new_stream(pState->pFormat, nullptr);
    pState->pCodec = avcodec_alloc_context3(pEncoder);
    pState->pFrame = av_frame_alloc();
    pState->pPacket = av_packet_alloc();
    if (!pState->pStream || !pState->pCodec || !pState->pFrame || !pState->pPacket) {
        VideoReportHook().Report("%s: out of memory for the video writer", pState->strPath.c_str());
        return false;
    }
    AVCodecContext& codec = *pState->pCodec;
    codec.width = nWidth;
    codec.height = nHeight;
    codec.pix_fmt = AV_PIX_FMT_BGR24;
    codec.time_base = AVRational{1, nFrameRate};
    codec.framerate = AVRational{nFrameRate, 1};
    pState->pStream->time_base = codec.time_base;
    AVFrame& frame = *pState->pFrame;
    frame.format = AV_PIX_FMT_BGR24;
    frame.width = nWidth;
    frame.height = nHeight;
    if (avcodec_open2(pState->pCodec, pEncoder, nullptr) < 0 ||
        avcodec_parameters_from_context(pState->pStream->codecpar, pState->pCodec) < 0 ||
        av_frame_get_buffer(pState->pFrame, 0) < 0) {
        VideoReportHook().Report("%s: the video encoder cannot be set up", pState->strPath.c_str());
        return false;
    }
    if (avio_open(&pState->pFormat->pb, pState->strPath.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(pState->pFormat, nullptr) < 0) {
        VideoReportHook().Report("%s: the video file cannot be created", pState->strPath.c_str());
        return false;
    }
    pState->bHeaderWritten = true;
    m_pState = std::move(pState);
    m_nFrames = 0;
    return true;
}

bool CVideoFileWriter::WriteFrame(const uint8_t* pBottomUpRows, int nStride)
{
    if (!m_pState || !pBottomUpRows)
        return false;
    AVFrame& frame = *m_pState->pFrame;
    if (av_frame_make_writable(&frame) < 0)
        return false;
    // The file holds rows top-down.
    const size_t nRowBytes = size_t(frame.width) * 3;
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(frame.data[0] + size_t(y) * size_t(frame.linesize[0]),
                    pBottomUpRows + size_t(frame.height - 1 - y) * size_t(nStride), nRowBytes);
    frame.pts = m_nFrames;
    if (avcodec_send_frame(m_pState->pCodec, &frame) < 0 || !Encode(false)) {
        VideoReportHook().Report("%s: frame %d cannot be written", m_pState->strPath.c_str(), m_nFrames);
        return false;
    }
    ++m_nFrames;
    return true;
}

bool CVideoFileWriter::Encode(bool bFlush)
{
    SState& state = *m_pState;
    for (;;) {
        const int nResult = avcodec_receive_packet(state.pCodec, state.pPacket);
        if (nResult == AVERROR(EAGAIN) || (bFlush && nResult == AVERROR_EOF))
            return true;
        if (nResult < 0)
            return false;
        av_packet_rescale_ts(state.pPacket, state.pCodec->time_base, state.pStream->time_base);
        state.pPacket->stream_index = state.pStream->index;
        state.pPacket->flags |= AV_PKT_FLAG_KEY;
        if (av_interleaved_write_frame(state.pFormat, state.pPacket) < 0)
            return false;
    }
}

bool CVideoFileWriter::Close()
{
    if (!m_pState)
        return true;
    bool bFinished = avcodec_send_frame(m_pState->pCodec, nullptr) >= 0 && Encode(true);
    bFinished = m_pState->bHeaderWritten && av_write_trailer(m_pState->pFormat) >= 0 && bFinished;
    if (!bFinished)
        VideoReportHook().Report("%s: the video file cannot be finished", m_pState->strPath.c_str());
    m_pState.reset();
    return bFinished;
}
