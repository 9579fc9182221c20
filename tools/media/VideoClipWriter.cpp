#include "tools/media/VideoClipWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <vector>

namespace {
struct SClipEncoder {
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    AVStream* pStream = nullptr;
    AVFrame* pFrame = nullptr;
    AVPacket* pPacket = nullptr;
    SwsContext* pScaler = nullptr;

    ~SClipEncoder()
    {
        sws_freeContext(pScaler);
        av_packet_free(&pPacket);
        av_frame_free(&pFrame);
        avcodec_free_context(&pCodec);
        if (pFormat && pFormat->pb)
            avio_closep(&pFormat->pb);
        avformat_free_context(pFormat);
    }

    // Sends a frame (null: the end) and writes every packet that comes out.
    bool Encode(AVFrame* pInput)
    {
        if (avcodec_send_frame(pCodec, pInput) < 0)
            return false;
        while (avcodec_receive_packet(pCodec, pPacket) == 0) {
            av_packet_rescale_ts(pPacket, pCodec->time_base, pStream->time_base);
            pPacket->stream_index = pStream->index;
            if (av_interleaved_write_frame(pFormat, pPacket) < 0)
                return false;
        }
        return true;
    }
};
} // namespace

bool WriteVideoClip(const char* szPath, int nWidth, int nHeight, int nFrames, int nFramesPerSecond,
                    const ClipColourFn& fnColour, const SVideoClipKind& kind)
{
    av_log_set_level(AV_LOG_QUIET);
    SClipEncoder encoder;
    if (avformat_alloc_output_context2(&encoder.pFormat, nullptr, kind.szContainer, szPath) < 0)
        return false;
    const AVCodec* pCodec = avcodec_find_encoder_by_name(kind.szEncoder);
    if (!pCodec)
        return false;
    encoder.pStream = avformat_new_stream(encoder.pFormat, nullptr);
    encoder.pCodec = avcodec_alloc_context3(pCodec);
    if (!encoder.pStream || !encoder.pCodec)
        return false;
    encoder.pCodec->width = nWidth;
    encoder.pCodec->height = nHeight;
    encoder.pCodec->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder.pCodec->time_base = AVRational{1, nFramesPerSecond};
    encoder.pCodec->framerate = AVRational{nFramesPerSecond, 1};
    encoder.pCodec->gop_size = 10;
    encoder.pCodec->bit_rate = 400000;
    if (encoder.pFormat->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.pCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(encoder.pCodec, pCodec, nullptr) < 0 ||
        avcodec_parameters_from_context(encoder.pStream->codecpar, encoder.pCodec) < 0)
        return false;
    encoder.pStream->time_base = encoder.pCodec->time_base;
    if (avio_open(&encoder.pFormat->pb, szPath, AVIO_FLAG_WRITE) < 0 || avformat_write_header(encoder.pFormat, nullptr) < 0)
        return false;

    encoder.pFrame = av_frame_alloc();
    encoder.pPacket = av_packet_alloc();
    encoder.pFrame->format = AV_PIX_FMT_YUV420P;
    encoder.pFrame->width = nWidth;
    encoder.pFrame->height = nHeight;
    if (av_frame_get_buffer(encoder.pFrame, 0) < 0)
        return false;
    encoder.pScaler = sws_getContext(nWidth, nHeight, AV_PIX_FMT_RGB24, nWidth, nHeight, AV_PIX_FMT_YUV420P, SWS_BILINEAR,
                                     nullptr, nullptr, nullptr);
    if (!encoder.pScaler)
        return false;
    std::vector<uint8_t> arrRgb(size_t(nWidth) * size_t(nHeight) * 3);
    for (int i = 0; i < nFrames; ++i) {
        const uint32_t nColour = fnColour(i);
        for (size_t p = 0; p < arrRgb.size(); p += 3) {
            arrRgb[p] = uint8_t(nColour >> 16);
            arrRgb[p + 1] = uint8_t(nColour >> 8);
            arrRgb[p + 2] = uint8_t(nColour);
        }
        if (av_frame_make_writable(encoder.pFrame) < 0)
            return false;
        const uint8_t* apSource[1] = {arrRgb.data()};
        const int anPitch[1] = {nWidth * 3};
        sws_scale(encoder.pScaler, apSource, anPitch, 0, nHeight, encoder.pFrame->data, encoder.pFrame->linesize);
        encoder.pFrame->pts = i;
        if (!encoder.Encode(encoder.pFrame))
            return false;
    }
    return encoder.Encode(nullptr) && av_write_trailer(encoder.pFormat) == 0;
}
