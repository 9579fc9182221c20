#include "platform/video/VideoStream.h"

#include "platform/clock/HostClock.h"
#include "platform/video/VideoReport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

// The source behind a custom I/O context (a field of the stream's state, so not file-local).
struct SSourceIo {
    IDataSource* pSource;
    int64_t nPosition;
};

namespace {
constexpr int IO_BUFFER_BYTES = 32768;
constexpr int MAX_DIMENSION = 8192;
// Consecutive undecodable packets after which a film is taken as ended.
constexpr int MAX_BAD_PACKETS = 64;
// The worker looks at the clock at least this often while it waits for a frame's time.
constexpr int PACING_POLL_MS = 5;
// The longest the owner waits at the end for a worker behind the clock.
constexpr int WORKER_CATCH_UP_MS = 2000;

// The game's clock, not the wall's: a run whose clock is hurried or driven by hand paces its films
// with the rest of its world.
uint32_t HostClockMs()
{
    return GetHostClock().ReadTickCount();
}

int ReadPacket(void* pOpaque, uint8_t* pBuffer, int nSize)
{
    auto* pIo = static_cast<SSourceIo*>(pOpaque);
    const int nRead = pIo->pSource->ReadAt(pIo->nPosition, pBuffer, nSize);
    if (nRead < 0)
        return AVERROR(EIO);
    if (nRead == 0)
        return AVERROR_EOF;
    pIo->nPosition += nRead;
    return nRead;
}

int64_t SeekSource(void* pOpaque, int64_t nOffset, int nWhence)
{
    auto* pIo = static_cast<SSourceIo*>(pOpaque);
    const int64_t nSize = pIo->pSource->GetSize();
    if (nWhence & AVSEEK_SIZE)
        return nSize;
    int64_t nTarget = nOffset;
    switch (nWhence & ~AVSEEK_FORCE) {
    case SEEK_CUR: nTarget += pIo->nPosition; break;
    case SEEK_END: nTarget += nSize; break;
    default: break;
    }
    if (nTarget < 0 || nTarget > nSize)
        return -1;
    pIo->nPosition = nTarget;
    return nTarget;
}
// The containers and picture codecs of the game's films (AVI, MPEG and Windows Media); whatever else a
// file claims to be is refused before its demuxer reads a byte, so a playlist or any other kind that
// opens further files or addresses is never parsed.
constexpr const char* PLAYED_DEMUXERS = "avi,mpeg,mpegvideo,asf";
constexpr const char* PLAYED_DECODERS = "mpeg1video,mpeg2video,mpeg4,msmpeg4v1,msmpeg4v2,msmpeg4,wmv1,wmv2,wmv3,vc1,"
                                        "h264,mjpeg,cinepak,msvideo1,rawvideo";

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
} // namespace

struct CVideoStream::SState {
    std::unique_ptr<IDataSource> pSource;
    SSourceIo io{};
    AVIOContext* pIoContext = nullptr;
    AVFormatContext* pFormat = nullptr;
    AVCodecContext* pCodec = nullptr;
    SwsContext* pScaler = nullptr;
    AVPacket* pPacket = nullptr;
    AVFrame* pFrame = nullptr;
    int nStream = -1;
    double fTimeBase = 0.0;
    bool bDraining = false;
    std::vector<uint8_t> arrStaging;

    ~SState()
    {
        av_frame_free(&pFrame);
        av_packet_free(&pPacket);
        sws_freeContext(pScaler);
        avcodec_free_context(&pCodec);
        avformat_close_input(&pFormat);
        if (pIoContext) {
            av_freep(&pIoContext->buffer);
            avio_context_free(&pIoContext);
        }
    }
};

bool CVideoStream::OpenContainer(SState& state, const char* szName, std::unique_ptr<IDataSource> pSource)
{
    state.pSource = std::move(pSource);
    state.io = {state.pSource.get(), 0};
    auto* pBuffer = static_cast<uint8_t*>(av_malloc(IO_BUFFER_BYTES));
    state.pIoContext = avio_alloc_context(pBuffer, IO_BUFFER_BYTES, 0, &state.io, ReadPacket, nullptr, SeekSource);
    if (!state.pIoContext) {
        av_free(pBuffer);
        return false;
    }
    const AVInputFormat* pDemuxer = nullptr;
    if (av_probe_input_buffer2(state.pIoContext, &pDemuxer, "", nullptr, 0, 0) < 0 || !pDemuxer) {
        VideoReportHook().Report("%s: not a video file", szName);
        return false;
    }
    if (!IsListed(PLAYED_DEMUXERS, pDemuxer->name)) {
        VideoReportHook().Report("%s: films of the kind \"%s\" are not played", szName, pDemuxer->name);
        return false;
    }
    state.pFormat = avformat_alloc_context();
    if (!state.pFormat)
        return false;
    state.pFormat->pb = state.pIoContext;
    state.pFormat->io_open = RefuseNestedOpen;
    AVDictionary* pOptions = nullptr;
    av_dict_set(&pOptions, "format_whitelist", PLAYED_DEMUXERS, 0);
    av_dict_set(&pOptions, "codec_whitelist", PLAYED_DECODERS, 0);
    av_dict_set(&pOptions, "protocol_whitelist", "none", 0);
    const int nOpened = avformat_open_input(&state.pFormat, "", pDemuxer, &pOptions);
    av_dict_free(&pOptions);
    if (nOpened < 0) {
        // avformat_open_input frees the context on failure.
        state.pFormat = nullptr;
        VideoReportHook().Report("%s: not a video file", szName);
        return false;
    }
    if (avformat_find_stream_info(state.pFormat, nullptr) < 0) {
        VideoReportHook().Report("%s: damaged video file", szName);
        return false;
    }
    return true;
}

CVideoStream::CVideoStream() = default;

CVideoStream::~CVideoStream()
{
    Close();
}

bool CVideoStream::Open(const char* szName, std::unique_ptr<IDataSource> pSource, VideoClockFn pfnClock)
{
    Close();
    av_log_set_level(AV_LOG_QUIET);
    if (!pSource)
        pSource = CHostFileDataSource::Open(szName);
    if (!pSource) {
        VideoReportHook().Report("%s: the film cannot be read", szName);
        return false;
    }
    auto pState = std::make_unique<SState>();
    if (!OpenContainer(*pState, szName, std::move(pSource)))
        return false;
    const AVCodec* pDecoder = nullptr;
    pState->nStream = av_find_best_stream(pState->pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, &pDecoder, 0);
    if (pState->nStream < 0 || !pDecoder) {
        VideoReportHook().Report("%s: no video stream that decodes", szName);
        return false;
    }
    if (!IsListed(PLAYED_DECODERS, pDecoder->name)) {
        VideoReportHook().Report("%s: films coded as \"%s\" are not played", szName, pDecoder->name);
        return false;
    }
    AVStream* pStream = pState->pFormat->streams[pState->nStream];
    AVDictionary* pOptions = nullptr;
    av_dict_set(&pOptions, "codec_whitelist", PLAYED_DECODERS, 0);
    pState->pCodec = avcodec_alloc_context3(pDecoder);
    const bool bOpened = pState->pCodec && avcodec_parameters_to_context(pState->pCodec, pStream->codecpar) >= 0 &&
                         avcodec_open2(pState->pCodec, pDecoder, &pOptions) >= 0;
    av_dict_free(&pOptions);
    if (!bOpened) {
        VideoReportHook().Report("%s: the video decoder does not open", szName);
        return false;
    }
    const int nWidth = pState->pCodec->width, nHeight = pState->pCodec->height;
    if (nWidth <= 0 || nHeight <= 0 || nWidth > MAX_DIMENSION || nHeight > MAX_DIMENSION) {
        VideoReportHook().Report("%s: bad picture size %dx%d", szName, nWidth, nHeight);
        return false;
    }
    pState->fTimeBase = av_q2d(pStream->time_base);
    pState->pPacket = av_packet_alloc();
    pState->pFrame = av_frame_alloc();

    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nPitch = (nWidth * 3 + 3) & ~3;
    const AVRational rate = pStream->avg_frame_rate.num > 0 ? pStream->avg_frame_rate : pStream->r_frame_rate;
    m_fFrameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    m_fDuration = pStream->duration != AV_NOPTS_VALUE ? double(pStream->duration) * pState->fTimeBase
                  : pState->pFormat->duration > 0    ? double(pState->pFormat->duration) / AV_TIME_BASE
                                                     : 0.0;
    m_pfnClock = pfnClock ? pfnClock : HostClockMs;
    pState->arrStaging.assign(size_t(m_nPitch) * size_t(nHeight), 0);
    {
        std::lock_guard<std::recursive_mutex> lock(m_frameMutex);
        m_arrFrame.assign(size_t(m_nPitch) * size_t(nHeight) + 4, 0);
        m_bNewFrame = true;
        m_fPosition = 0.0;
        m_nFrames = 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        m_bStop = false;
        m_bRunning = false;
        m_bRewind = false;
        m_bEnded = false;
        m_bCompletion = false;
        m_fBaseSeconds = 0.0;
        m_nBaseClock = m_pfnClock();
    }
    m_pState = std::move(pState);
    m_worker = std::thread(&CVideoStream::WorkerMain, this);
    return true;
}

void CVideoStream::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        m_bStop = true;
    }
    m_controlChanged.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    std::lock_guard<std::recursive_mutex> lock(m_frameMutex);
    m_pState.reset();
    m_arrFrame.clear();
    m_bNewFrame = false;
    m_nWidth = m_nHeight = m_nPitch = 0;
}

double CVideoStream::PlaybackSeconds() const
{
    if (!m_bRunning)
        return m_fBaseSeconds;
    return m_fBaseSeconds + double(m_pfnClock() - m_nBaseClock) / 1000.0;
}

bool CVideoStream::Run()
{
    if (!IsOpen())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        if (!m_bRunning) {
            m_nBaseClock = m_pfnClock();
            m_bRunning = true;
        }
    }
    m_controlChanged.notify_all();
    return true;
}

bool CVideoStream::Pause()
{
    if (!IsOpen())
        return false;
    std::lock_guard<std::mutex> lock(m_controlMutex);
    m_fBaseSeconds = PlaybackSeconds();
    m_bRunning = false;
    return true;
}

bool CVideoStream::Rewind()
{
    if (!IsOpen())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        m_bRewind = true;
        m_bEnded = false;
        m_fBaseSeconds = 0.0;
        m_nBaseClock = m_pfnClock();
    }
    m_controlChanged.notify_all();
    return true;
}

bool CVideoStream::Seek(double fSeconds)
{
    if (!IsOpen())
        return false;
    {
        std::lock_guard<std::mutex> lock(m_controlMutex);
        m_bSeek = true;
        m_fSeekSeconds = std::max(fSeconds, 0.0);
        m_bEnded = false;
        m_fBaseSeconds = m_fSeekSeconds;
        m_nBaseClock = m_pfnClock();
    }
    m_controlChanged.notify_all();
    return true;
}

bool CVideoStream::PopCompletion()
{
    std::unique_lock<std::mutex> lock(m_controlMutex);
    if (m_bRunning && !m_bCompletion && m_fDuration > 0.0 && PlaybackSeconds() >= m_fDuration) {
        // The clock has passed the film: a worker behind it (a loaded machine) has only frames left
        // whose time is over, so the end waits for it rather than coming at whatever frame it reached.
        // Bounded: an owner that holds the frame would hold the worker up.
        m_controlChanged.wait_for(lock, std::chrono::milliseconds(WORKER_CATCH_UP_MS),
                                  [this] { return m_bCompletion || m_bStop; });
    }
    if (!m_bCompletion || (m_bRunning && PlaybackSeconds() < m_fEndSeconds))
        return false;
    m_bCompletion = false;
    return true;
}

double CVideoStream::GetPosition() const
{
    std::lock_guard<std::recursive_mutex> lock(m_frameMutex);
    return m_fPosition;
}

int CVideoStream::GetFrameCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_frameMutex);
    return m_nFrames;
}

void CVideoStream::LockFrame()
{
    m_frameMutex.lock();
}

void CVideoStream::UnlockFrame()
{
    m_frameMutex.unlock();
}

bool CVideoStream::CopyFrameTo(IVideoFrameTarget& target, bool bOnlyWhenNew)
{
    std::lock_guard<std::recursive_mutex> lock(m_frameMutex);
    if (m_arrFrame.empty() || (bOnlyWhenNew && !m_bNewFrame))
        return false;
    SVideoTargetLock locked;
    if (!target.Lock(locked))
        return false;
    if (locked.nWidth < m_nWidth || locked.nHeight < m_nHeight) {
        target.Unlock();
        return false;
    }
    for (int y = 0; y < m_nHeight; ++y) {
        const uint8_t* pSource = m_arrFrame.data() + size_t(y) * size_t(m_nPitch);
        uint8_t* pRow = locked.pPixels + size_t(y) * size_t(locked.nPitch);
        if (locked.eFormat == EVideoPixelFormat::X8R8G8B8) {
            for (int x = 0; x < m_nWidth; ++x, pSource += 3) {
                const uint32_t nWord = 0xFF000000u | uint32_t(pSource[2]) << 16 | uint32_t(pSource[1]) << 8 | pSource[0];
                std::memcpy(pRow + x * 4, &nWord, 4);
            }
        } else if (locked.eFormat == EVideoPixelFormat::R5G6B5) {
            for (int x = 0; x < m_nWidth; ++x, pSource += 3) {
                const uint16_t nWord = uint16_t((pSource[2] >> 3) << 11 | (pSource[1] >> 2) << 5 | (pSource[0] >> 3));
                std::memcpy(pRow + x * 2, &nWord, 2);
            }
        }
    }
    target.Unlock();
    m_bNewFrame = false;
    return locked.eFormat != EVideoPixelFormat::Other;
}

bool CVideoStream::DecodeNextFrame(double& fPts)
{
    SState& state = *m_pState;
    int nBadPackets = 0;
    for (;;) {
        const int nReceived = avcodec_receive_frame(state.pCodec, state.pFrame);
        if (nReceived == 0) {
            const int64_t nPts = state.pFrame->best_effort_timestamp;
            fPts = nPts == AV_NOPTS_VALUE ? 0.0 : double(nPts) * state.fTimeBase;
            if (!state.pScaler || state.pFrame->format != state.pCodec->pix_fmt) {
                sws_freeContext(state.pScaler);
                state.pScaler = sws_getContext(m_nWidth, m_nHeight, AVPixelFormat(state.pFrame->format), m_nWidth, m_nHeight,
                                               AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
            }
            if (!state.pScaler || state.pFrame->width != m_nWidth || state.pFrame->height != m_nHeight) {
                VideoReportHook().Report("a video frame of another size or format; the film ends");
                return false;
            }
            uint8_t* apDest[4] = {state.arrStaging.data(), nullptr, nullptr, nullptr};
            const int anPitch[4] = {m_nPitch, 0, 0, 0};
            sws_scale(state.pScaler, state.pFrame->data, state.pFrame->linesize, 0, m_nHeight, apDest, anPitch);
            av_frame_unref(state.pFrame);
            return true;
        }
        if (nReceived == AVERROR_EOF || state.bDraining)
            return false;
        if (nReceived != AVERROR(EAGAIN) && ++nBadPackets > MAX_BAD_PACKETS) {
            VideoReportHook().Report("a video stream is damaged; the film ends");
            return false;
        }
        if (av_read_frame(state.pFormat, state.pPacket) < 0) {
            state.bDraining = true;
            avcodec_send_packet(state.pCodec, nullptr);
            continue;
        }
        if (state.pPacket->stream_index == state.nStream && avcodec_send_packet(state.pCodec, state.pPacket) < 0 &&
            ++nBadPackets > MAX_BAD_PACKETS) {
            av_packet_unref(state.pPacket);
            VideoReportHook().Report("a video stream is damaged; the film ends");
            return false;
        }
        av_packet_unref(state.pPacket);
    }
}

bool CVideoStream::WaitForFrameTime(std::unique_lock<std::mutex>& lock, double fPts)
{
    for (;;) {
        if (m_bStop || m_bRewind || m_bSeek)
            return false;
        // Time stamps are whole clock milliseconds apart at best; a rounding error must not hold a frame.
        if (m_bRunning && PlaybackSeconds() + 0.0005 >= fPts)
            return true;
        m_controlChanged.wait_for(lock, std::chrono::milliseconds(PACING_POLL_MS));
    }
}

double CVideoStream::ApplyReposition()
{
    if (!m_bRewind && !m_bSeek)
        return -1.0;
    SState& state = *m_pState;
    const double fTarget = m_bSeek ? m_fSeekSeconds : 0.0;
    m_bRewind = m_bSeek = false;
    // The key frame at or before the target; the frames up to the target are decoded and dropped.
    const int64_t nTarget = state.fTimeBase > 0.0 ? int64_t(fTarget / state.fTimeBase) : 0;
    av_seek_frame(state.pFormat, state.nStream, nTarget, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(state.pCodec);
    state.bDraining = false;
    // Half a frame early still counts as the target's frame.
    return fTarget - (m_fFrameRate > 0.0 ? 0.5 / m_fFrameRate : 0.0);
}

void CVideoStream::WorkerMain()
{
    SState& state = *m_pState;
    // The first frame, and the first after a seek, show at once, even while paused (a paused film
    // shows its picture); after a seek the frames before its time are dropped.
    bool bAtOnce = true;
    double fDropBefore = -1.0;
    double fLastShown = 0.0;
    std::unique_lock<std::mutex> control(m_controlMutex);
    while (!m_bStop) {
        const bool bSeek = m_bSeek;
        const double fReposition = ApplyReposition();
        if (bSeek) {
            fDropBefore = fReposition;
            bAtOnce = true;
        }
        if (m_bEnded) {
            m_controlChanged.wait(control, [this] { return m_bStop || m_bRewind || m_bSeek; });
            continue;
        }
        control.unlock();
        double fPts = 0.0;
        const bool bDecoded = DecodeNextFrame(fPts);
        control.lock();
        if (!bDecoded) {
            m_bEnded = true;
            m_bCompletion = true;
            m_fEndSeconds = fLastShown + (m_fFrameRate > 0.0 ? 1.0 / m_fFrameRate : 0.0);
            m_controlChanged.notify_all();
            continue;
        }
        if (fPts < fDropBefore)
            continue;
        const bool bShowNow = bAtOnce;
        bAtOnce = false;
        fDropBefore = -1.0;
        if (!bShowNow && !WaitForFrameTime(control, fPts))
            continue;
        fLastShown = fPts;
        // The frame lock is never taken under the control lock: the owner may hold the frame while
        // it controls the film.
        control.unlock();
        {
            std::lock_guard<std::recursive_mutex> frame(m_frameMutex);
            std::memcpy(m_arrFrame.data(), state.arrStaging.data(), state.arrStaging.size());
            m_bNewFrame = true;
            m_fPosition = fPts;
            ++m_nFrames;
        }
        control.lock();
    }
}
