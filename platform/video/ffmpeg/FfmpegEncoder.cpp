/*
 * Encodes raw pictures into a video file. Open looks up the encoder and pixel layouts by name,
 * makes the container, has SetUpEncoder open the codec, then creates the file and writes its
 * header. WriteFrame brings each picture into the one reused m_pFrame, numbers it and passes it to
 * Encode, which writes the packets that come out. Finish has to be the last call on an opened
 * encoder: it drains the codec and writes the trailer, which the destructor does not do.
 */
#include "platform/video/ffmpeg/FfmpegCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <cstring>

namespace {
class CFfmpegEncoder : public IVideoEncoder {
public:
    ~CFfmpegEncoder() override;

    // Sets the encoder and the file up; false with strError set when it cannot.
    bool Open(const char* szPath, const SVideoEncoding& encoding, std::string& strError);
    bool WriteFrame(const uint8_t* pTopRow, ptrdiff_t nStride) override;
    bool Finish() override;

private:
    bool SetUpEncoder(const SVideoEncoding& encoding, AVPixelFormat eCoded);
    // Sends a frame (null: the end) and writes every packet that comes out.
    bool Encode(const AVFrame* pInput);

    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    AVStream* m_pStream = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    // Null when the frames are coded in the layout they come in.
    SwsContext* m_pScaler = nullptr;
    // Every packet of an encoder without frames between key frames is marked as a key frame.
    bool m_bIntraOnly = false;
    // Pictures sent so far, which is also the next timestamp, as the codec's time base is one
    // frame long.
    int64_t m_nFrames = 0;
};

// m_pStream is not freed by itself, since it belongs to m_pFormat. The file is closed first
// because avformat_free_context does not close pb. m_pFormat is null when Open stopped before
// creating it.
CFfmpegEncoder::~CFfmpegEncoder()
{
    sws_freeContext(m_pScaler);
    av_packet_free(&m_pPacket);
    av_frame_free(&m_pFrame);
    avcodec_free_context(&m_pCodec);
    if (m_pFormat && m_pFormat->pb)
        avio_closep(&m_pFormat->pb);
    avformat_free_context(m_pFormat);
}

// The order counts: the codec's fields are set before avcodec_open2, its parameters are copied to
// the stream after it because opening completes them, and av_frame_get_buffer needs the frame's
// format and size.
bool CFfmpegEncoder::SetUpEncoder(const SVideoEncoding& encoding, AVPixelFormat eCoded)
{
    AVCodecContext& codec = *m_pCodec;
    codec.width = encoding.nWidth;
    codec.height = encoding.nHeight;
    codec.pix_fmt = eCoded;
    // One tick is one frame: at 30 frames per second, timestamp 45 stands for 1.5 seconds.
    codec.time_base = AVRational{1, encoding.nFrameRate};
    codec.framerate = AVRational{encoding.nFrameRate, 1};
    // Zero or less keeps the encoder's default, here and for the bit rate.
    if (encoding.nKeyInterval > 0)
        codec.gop_size = encoding.nKeyInterval;
    if (encoding.nBitRate > 0)
        codec.bit_rate = encoding.nBitRate;
    // Such containers store the codec's headers once in the file header; the encoder has to know
    // this before it is opened.
    if (m_pFormat->oformat->flags & AVFMT_GLOBALHEADER)
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Only a proposal: avformat_write_header may choose another time base, which is why Encode
    // rescales.
    m_pStream->time_base = codec.time_base;
    m_pFrame->format = eCoded;
    m_pFrame->width = encoding.nWidth;
    m_pFrame->height = encoding.nHeight;
    const AVCodecDescriptor* pDescriptor = avcodec_descriptor_get(codec.codec_id);
    m_bIntraOnly = pDescriptor && (pDescriptor->props & AV_CODEC_PROP_INTRA_ONLY);
    return avcodec_open2(m_pCodec, codec.codec, nullptr) >= 0 &&
           avcodec_parameters_from_context(m_pStream->codecpar, m_pCodec) >= 0 && av_frame_get_buffer(m_pFrame, 0) >= 0;
}

bool CFfmpegEncoder::Open(const char* szPath, const SVideoEncoding& encoding, std::string& strError)
{
    const AVCodec* pEncoder = avcodec_find_encoder_by_name(encoding.szEncoder);
    const AVPixelFormat eInput = av_get_pix_fmt(encoding.szInputPixels);
    const AVPixelFormat eCoded = av_get_pix_fmt(encoding.szCodedPixels);
    // The plain checks come first, so the container is only allocated for usable values. All these
    // failures share one message.
    if (encoding.nWidth <= 0 || encoding.nHeight <= 0 || encoding.nFrameRate <= 0 || !pEncoder ||
        eInput == AV_PIX_FMT_NONE || eCoded == AV_PIX_FMT_NONE ||
        avformat_alloc_output_context2(&m_pFormat, nullptr, encoding.szContainer, szPath) < 0) {
        char szText[160];
        std::snprintf(szText, sizeof(szText), "a video of %d x %d at %d frames per second cannot be made", encoding.nWidth,
                      encoding.nHeight, encoding.nFrameRate);
        strError = szText;
        return false;
    }
    m_pStream = avformat_new_stream(m_pFormat, nullptr);
    m_pCodec = avcodec_alloc_context3(pEncoder);
    m_pFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    // Made only when the layouts differ; m_pScaler also tells WriteFrame which way to go.
    if (eInput != eCoded)
        m_pScaler = sws_getContext(encoding.nWidth, encoding.nHeight, eInput, encoding.nWidth, encoding.nHeight, eCoded,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_pStream || !m_pCodec || !m_pFrame || !m_pPacket || (eInput != eCoded && !m_pScaler)) {
        strError = "out of memory for the video writer";
        return false;
    }
    if (!SetUpEncoder(encoding, eCoded)) {
        strError = "the video encoder cannot be set up";
        return false;
    }
    // The file is created after the encoder has opened, so refused settings leave no file behind.
    // The header needs the stream parameters that SetUpEncoder filled in.
    if (avio_open(&m_pFormat->pb, szPath, AVIO_FLAG_WRITE) < 0 || avformat_write_header(m_pFormat, nullptr) < 0) {
        strError = "the video file cannot be created";
        return false;
    }
    return true;
}

// nStride may be negative for pictures stored bottom row first. With 480 rows of 1920 bytes,
// pTopRow is then at byte 919680 of the picture and the second row at 917760.
bool CFfmpegEncoder::WriteFrame(const uint8_t* pTopRow, ptrdiff_t nStride)
{
    // The encoder may still hold the previous picture's buffer; av_frame_make_writable then gives
    // the frame a new one, so that picture is not overwritten.
    if (!pTopRow || av_frame_make_writable(m_pFrame) < 0)
        return false;
    AVFrame& frame = *m_pFrame;
    if (m_pScaler) {
        const uint8_t* apSource[1] = {pTopRow};
        const int anPitch[1] = {int(nStride)};
        sws_scale(m_pScaler, apSource, anPitch, 0, frame.height, frame.data, frame.linesize);
    } else {
        // Copied row by row because linesize may include padding. Three bytes a pixel in a single
        // plane means a packed 24-bit layout.
        const size_t nRowBytes = size_t(frame.width) * 3;
        for (int y = 0; y < frame.height; ++y)
            std::memcpy(frame.data[0] + ptrdiff_t(y) * frame.linesize[0], pTopRow + ptrdiff_t(y) * nStride, nRowBytes);
    }
    frame.pts = m_nFrames++;
    return Encode(&frame);
}

bool CFfmpegEncoder::Encode(const AVFrame* pInput)
{
    if (avcodec_send_frame(m_pCodec, pInput) < 0)
        return false;
    for (;;) {
        // One frame can give no packet or several, so packets are taken until the encoder has
        // none.
        const int nResult = avcodec_receive_packet(m_pCodec, m_pPacket);
        // AVERROR(EAGAIN) asks for the next frame and is the normal way out. AVERROR_EOF is
        // expected only while flushing; after a picture it counts as a failure.
        if (nResult == AVERROR(EAGAIN) || (!pInput && nResult == AVERROR_EOF))
            return true;
        if (nResult < 0)
            return false;
        // From codec ticks to stream ticks: from 1/30 to 1/15360, timestamp 3 becomes 1536.
        av_packet_rescale_ts(m_pPacket, m_pCodec->time_base, m_pStream->time_base);
        m_pPacket->stream_index = m_pStream->index;
        if (m_bIntraOnly)
            m_pPacket->flags |= AV_PKT_FLAG_KEY;
        // Takes over the packet's data and leaves the packet blank, so it can be reused without an
        // unref.
        if (av_interleaved_write_frame(m_pFormat, m_pPacket) < 0)
            return false;
    }
}

bool CFfmpegEncoder::Finish()
{
    // The index is written even after a failed flush: the frames written before stay readable.
    const bool bFlushed = Encode(nullptr);
    // The trailer call stands first because && would skip it after a failed flush.
    return av_write_trailer(m_pFormat) == 0 && bFlushed;
}
} // namespace

std::unique_ptr<IVideoEncoder> CreateFfmpegEncoder(const char* szPath, const SVideoEncoding& encoding,
                                                   std::string& strError)
{
    auto pEncoder = std::make_unique<CFfmpegEncoder>();
    if (!pEncoder->Open(szPath ? szPath : "", encoding, strError))
        return nullptr;
    return pEncoder;
}
