/*
 * Plays a film out of an IDataSource as BGR24 pictures. CSourceReader turns the source into the
 * read and seek callbacks of an AVIOContext, OpenContainer probes and opens the container on top
 * of it, and OpenPictureStream picks the video stream, opens its decoder and fills m_info.
 * DecodeNextFrame then moves packets from the demuxer to the decoder until a frame comes out,
 * which ConvertFrame writes into the caller's rows. Decoding and seeking use m_pFormat, m_pCodec
 * and m_nStream unchecked, so Open has to succeed first; OpenFfmpegDecoder hands out only decoders
 * for which it did.
 */
#include "platform/video/ffmpeg/FfmpegCodec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libswscale/swscale.h>
}

#include <cstdio>

namespace {
constexpr int IO_BUFFER_BYTES = 32768;
// Largest width or height Open accepts, in pixels: 8192 passes, 8193 is refused.
constexpr int MAX_DIMENSION = 8192;
// Consecutive undecodable packets after which a film is taken as ended.
constexpr int MAX_BAD_PACKETS = 64;

// The containers and picture codecs of the game's films (AVI, MPEG and Windows Media); whatever else a
// file claims to be is refused before its demuxer reads a byte, so a playlist or any other kind that
// opens further files or addresses is never parsed.
constexpr const char* PLAYED_DEMUXERS = "avi,mpeg,mpegvideo,asf";
constexpr const char* PLAYED_DECODERS = "mpeg1video,mpeg2video,mpeg4,msmpeg4v1,msmpeg4v2,msmpeg4,wmv1,wmv2,wmv3,vc1,"
                                        "h264,mjpeg,cinepak,msvideo1,rawvideo";

// av_match_list splits both arguments at commas, so a demuxer whose name is itself a list of
// aliases passes when one alias is listed. Whole entries are compared: "mpeg" does not pass
// because of "mpegvideo".
bool IsListed(const char* szList, const char* szName)
{
    return szName && av_match_list(szName, szList, ',') > 0;
}

// A demuxer that asks to open another file or address is refused: a film is one file, read through
// its own source.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

// szFormat has to take exactly one string. A text of more than 159 characters is cut short by
// snprintf.
std::string Printed(const char* szFormat, const char* szName)
{
    char szText[160];
    std::snprintf(szText, sizeof(szText), szFormat, szName);
    return szText;
}

// FFmpeg reads the film only through its source, with no protocol of its own.
class CSourceReader {
public:
    explicit CSourceReader(std::unique_ptr<IDataSource> pSource) : m_pSource(std::move(pSource)) {}

    // FFmpeg's read callback; pOpaque is the CSourceReader given to avio_alloc_context. ReadAt
    // takes an explicit position, so the reader keeps its own and moves it by the bytes really
    // read. A read of zero has to be turned into AVERROR_EOF, the AVIO layer's sign for the end.
    static int ReadPacket(void* pOpaque, uint8_t* pBuffer, int nSize)
    {
        auto* pReader = static_cast<CSourceReader*>(pOpaque);
        const int nRead = pReader->m_pSource->ReadAt(pReader->m_nPosition, pBuffer, nSize);
        if (nRead < 0)
            return AVERROR(EIO);
        if (nRead == 0)
            return AVERROR_EOF;
        pReader->m_nPosition += nRead;
        return nRead;
    }

    // AVSEEK_SIZE asks for the size and moves nothing; AVSEEK_FORCE is only a hint and is masked
    // off before the origin is compared. With 1000 bytes and position 200, SEEK_CUR by 50 gives
    // 250 and SEEK_END by -100 gives 900, while SEEK_END by 1 gives 1001, which is refused and
    // leaves the position at 200.
    static int64_t Seek(void* pOpaque, int64_t nOffset, int nWhence)
    {
        auto* pReader = static_cast<CSourceReader*>(pOpaque);
        const int64_t nSize = pReader->m_pSource->GetSize();
        if (nWhence & AVSEEK_SIZE)
            return nSize;
        int64_t nTarget = nOffset;
        switch (nWhence & ~AVSEEK_FORCE) {
        case SEEK_CUR: nTarget += pReader->m_nPosition; break;
        case SEEK_END: nTarget += nSize; break;
        default: break;
        }
        if (nTarget < 0 || nTarget > nSize)
            return -1;
        pReader->m_nPosition = nTarget;
        return nTarget;
    }

private:
    std::unique_ptr<IDataSource> m_pSource;
    int64_t m_nPosition = 0;
};

// Owns its FFmpeg objects through raw pointers, which the destructor frees. The AVIO context also
// holds the address of m_reader, so a decoder must stay where it was built; the deleted copy
// operations rule out moving as well.
class CFfmpegDecoder : public IVideoDecoder {
public:
    explicit CFfmpegDecoder(std::unique_ptr<IDataSource> pSource) : m_reader(std::move(pSource)) {}
    ~CFfmpegDecoder() override;
    CFfmpegDecoder(const CFfmpegDecoder&) = delete;
    CFfmpegDecoder& operator=(const CFfmpegDecoder&) = delete;

    // Opens the film; false with strError set when it is of another kind or does not decode.
    bool Open(std::string& strError);
    const SVideoInfo& GetInfo() const override { return m_info; }
    bool DecodeNextFrame(uint8_t* pRows, int nPitch, double& fPts, std::string& strError) override;
    void SeekBefore(double fSeconds) override;

private:
    // Opens the container with only the demuxers of the game's films and no protocol.
    bool OpenContainer(std::string& strError);
    bool OpenPictureStream(std::string& strError);
    // Converts the received frame into the caller's rows.
    bool ConvertFrame(uint8_t* pRows, int nPitch, std::string& strError);

    CSourceReader m_reader;
    AVIOContext* m_pIoContext = nullptr;
    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pCodec = nullptr;
    SwsContext* m_pScaler = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    int m_nStream = -1;
    // Seconds per timestamp unit of the picture stream, 0.04 for a time base of 1/25.
    double m_fTimeBase = 0.0;
    // Set once the demuxer gives no more packets and the decoder only hands out what it still
    // holds; SeekBefore clears it.
    bool m_bDraining = false;
    SVideoInfo m_info;
};

// Works after an Open that stopped at any step, as the free functions accept null. The container
// is closed before the AVIO context it reads through, and closing it leaves a context supplied
// from outside to its owner, hence the separate release at the end.
CFfmpegDecoder::~CFfmpegDecoder()
{
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
    sws_freeContext(m_pScaler);
    avcodec_free_context(&m_pCodec);
    avformat_close_input(&m_pFormat);
    if (m_pIoContext) {
        // The AVIO layer may have replaced the buffer it was given, so the one to free is the one
        // the context holds now.
        av_freep(&m_pIoContext->buffer);
        avio_context_free(&m_pIoContext);
    }
}

bool CFfmpegDecoder::OpenContainer(std::string& strError)
{
    auto* pBuffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_BYTES));
    // The zero makes the context read-only, so there is no write callback. Once the context exists
    // the buffer goes with it; only when creation fails is it freed here.
    m_pIoContext = avio_alloc_context(pBuffer, IO_BUFFER_BYTES, 0, &m_reader, CSourceReader::ReadPacket, nullptr,
                                      CSourceReader::Seek);
    if (!m_pIoContext) {
        av_free(pBuffer);
        strError = "out of memory for the film's reader";
        return false;
    }
    const AVInputFormat* pDemuxer = nullptr;
    // Finds the demuxer without opening it, so its name can be checked first. The probed bytes are
    // kept in the AVIO context, and avformat_open_input starts at the beginning again.
    if (av_probe_input_buffer2(m_pIoContext, &pDemuxer, "", nullptr, 0, 0) < 0 || !pDemuxer) {
        strError = "not a video file";
        return false;
    }
    if (!IsListed(PLAYED_DEMUXERS, pDemuxer->name)) {
        strError = Printed("films of the kind \"%s\" are not played", pDemuxer->name);
        return false;
    }
    // Allocated by hand, because pb and io_open have to be in place before avformat_open_input
    // runs.
    m_pFormat = avformat_alloc_context();
    if (!m_pFormat) {
        strError = "out of memory for the film's container";
        return false;
    }
    m_pFormat->pb = m_pIoContext;
    m_pFormat->io_open = RefuseNestedOpen;
    AVDictionary* pOptions = nullptr;
    // FFmpeg gets the same lists, so the decoders it opens by itself in avformat_find_stream_info
    // are held to them too.
    av_dict_set(&pOptions, "format_whitelist", PLAYED_DEMUXERS, 0);
    av_dict_set(&pOptions, "codec_whitelist", PLAYED_DECODERS, 0);
    av_dict_set(&pOptions, "protocol_whitelist", "none", 0);
    const int nOpened = avformat_open_input(&m_pFormat, "", pDemuxer, &pOptions);
    av_dict_free(&pOptions);
    if (nOpened < 0) {
        // avformat_open_input frees the context on failure.
        m_pFormat = nullptr;
        strError = "not a video file";
        return false;
    }
    if (avformat_find_stream_info(m_pFormat, nullptr) < 0) {
        strError = "damaged video file";
        return false;
    }
    return true;
}

bool CFfmpegDecoder::OpenPictureStream(std::string& strError)
{
    const AVCodec* pDecoder = nullptr;
    m_nStream = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &pDecoder, 0);
    if (m_nStream < 0 || !pDecoder) {
        strError = "no video stream that decodes";
        return false;
    }
    if (!IsListed(PLAYED_DECODERS, pDecoder->name)) {
        strError = Printed("films coded as \"%s\" are not played", pDecoder->name);
        return false;
    }
    const AVStream* pStream = m_pFormat->streams[m_nStream];
    AVDictionary* pOptions = nullptr;
    av_dict_set(&pOptions, "codec_whitelist", PLAYED_DECODERS, 0);
    m_pCodec = avcodec_alloc_context3(pDecoder);
    // Each step runs only if the one before succeeded. The stream's parameters have to be in the
    // context before avcodec_open2, as decoders take their size and extra data from there.
    const bool bOpened = m_pCodec && avcodec_parameters_to_context(m_pCodec, pStream->codecpar) >= 0 &&
                         avcodec_open2(m_pCodec, pDecoder, &pOptions) >= 0;
    av_dict_free(&pOptions);
    if (!bOpened) {
        strError = "the video decoder does not open";
        return false;
    }
    m_fTimeBase = av_q2d(pStream->time_base);
    // The average rate is preferred and r_frame_rate stands in when it is unknown. 30000/1001
    // becomes about 29.97; a rate of 0.0 means that neither was usable.
    const AVRational rate = pStream->avg_frame_rate.num > 0 ? pStream->avg_frame_rate : pStream->r_frame_rate;
    m_info.nWidth = m_pCodec->width;
    m_info.nHeight = m_pCodec->height;
    m_info.fFrameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    // The stream's duration counts in its own time base, the container's in AV_TIME_BASE units. A
    // stream of 2500 units at 1/25 lasts 100 seconds; a container value of 90000000 gives 90; 0.0
    // means unknown.
    m_info.fDuration = pStream->duration != AV_NOPTS_VALUE ? double(pStream->duration) * m_fTimeBase
                       : m_pFormat->duration > 0         ? double(m_pFormat->duration) / AV_TIME_BASE
                                                         : 0.0;
    return true;
}

bool CFfmpegDecoder::Open(std::string& strError)
{
    if (!OpenContainer(strError) || !OpenPictureStream(strError))
        return false;
    if (m_info.nWidth <= 0 || m_info.nHeight <= 0 || m_info.nWidth > MAX_DIMENSION || m_info.nHeight > MAX_DIMENSION) {
        char szText[64];
        std::snprintf(szText, sizeof(szText), "bad picture size %dx%d", m_info.nWidth, m_info.nHeight);
        strError = szText;
        return false;
    }
    m_pPacket = av_packet_alloc();
    m_pFrame = av_frame_alloc();
    if (!m_pPacket || !m_pFrame) {
        strError = "out of memory for the video decoder";
        return false;
    }
    return true;
}

// Changes only the pixel layout, as source and target sizes are the same. nPitch is the distance
// between rows in bytes, and a row takes three bytes a pixel: 1920 for a width of 640.
bool CFfmpegDecoder::ConvertFrame(uint8_t* pRows, int nPitch, std::string& strError)
{
    const int nWidth = m_info.nWidth, nHeight = m_info.nHeight;
    if (!m_pScaler || m_pFrame->format != m_pCodec->pix_fmt) {
        sws_freeContext(m_pScaler);
        m_pScaler = sws_getContext(nWidth, nHeight, AVPixelFormat(m_pFrame->format), nWidth, nHeight, AV_PIX_FMT_BGR24,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
    }
    // sws_scale reads nHeight rows of nWidth pixels, so a smaller frame would be read past its
    // end.
    if (!m_pScaler || m_pFrame->width != nWidth || m_pFrame->height != nHeight) {
        strError = "a video frame of another size or format; the film ends";
        return false;
    }
    // BGR24 is packed into one plane; the other three entries stay empty.
    uint8_t* apDest[4] = {pRows, nullptr, nullptr, nullptr};
    const int anPitch[4] = {nPitch, 0, 0, 0};
    sws_scale(m_pScaler, m_pFrame->data, m_pFrame->linesize, 0, nHeight, apDest, anPitch);
    return true;
}

// True with a picture in pRows and its time in fPts, which is 0.0 for a frame without a timestamp.
// strError is written for damage or a mismatched frame; at the regular end it is left as it was.
bool CFfmpegDecoder::DecodeNextFrame(uint8_t* pRows, int nPitch, double& fPts, std::string& strError)
{
    // Counts failures within this call, so each picture delivered starts the count afresh. Receive
    // and send failures add up, and the 65th ends the film.
    int nBadPackets = 0;
    for (;;) {
        // The decoder is asked before it is fed, since one packet can yield several frames or
        // none. AVERROR(EAGAIN) only means that it wants another packet.
        const int nReceived = avcodec_receive_frame(m_pCodec, m_pFrame);
        if (nReceived == 0) {
            const int64_t nPts = m_pFrame->best_effort_timestamp;
            fPts = nPts == AV_NOPTS_VALUE ? 0.0 : double(nPts) * m_fTimeBase;
            const bool bConverted = ConvertFrame(pRows, nPitch, strError);
            av_frame_unref(m_pFrame);
            return bConverted;
        }
        // While draining there is nothing left to feed, so any answer but a frame ends the film;
        // otherwise the loop could go on reading at the end.
        if (nReceived == AVERROR_EOF || m_bDraining)
            return false;
        if (nReceived != AVERROR(EAGAIN) && ++nBadPackets > MAX_BAD_PACKETS) {
            strError = "a video stream is damaged; the film ends";
            return false;
        }
        // A read error counts as the end of the input too. The null packet makes the decoder
        // release the frames it held back for reordering, which the next rounds collect.
        if (av_read_frame(m_pFormat, m_pPacket) < 0) {
            m_bDraining = true;
            avcodec_send_packet(m_pCodec, nullptr);
            continue;
        }
        // Packets of other streams, such as sound, are dropped. The counter moves only when a
        // picture packet is refused.
        if (m_pPacket->stream_index == m_nStream && avcodec_send_packet(m_pCodec, m_pPacket) < 0 &&
            ++nBadPackets > MAX_BAD_PACKETS) {
            av_packet_unref(m_pPacket);
            strError = "a video stream is damaged; the film ends";
            return false;
        }
        av_packet_unref(m_pPacket);
    }
}

// Goes to a key frame at or before the time, so the caller decodes forward from there to the exact
// picture. Two seconds at a time base of 1/25 are unit 50. The flush discards frames of the old
// position and takes the decoder out of draining, so m_bDraining is cleared with it.
void CFfmpegDecoder::SeekBefore(double fSeconds)
{
    const int64_t nTarget = m_fTimeBase > 0.0 ? int64_t(fSeconds / m_fTimeBase) : 0;
    av_seek_frame(m_pFormat, m_nStream, nTarget, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(m_pCodec);
    m_bDraining = false;
}
} // namespace

std::unique_ptr<IVideoDecoder> OpenFfmpegDecoder(std::unique_ptr<IDataSource> pSource, std::string& strError)
{
    auto pDecoder = std::make_unique<CFfmpegDecoder>(std::move(pSource));
    if (!pDecoder->Open(strError))
        return nullptr;
    return pDecoder;
}
