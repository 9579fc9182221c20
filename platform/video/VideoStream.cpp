#include "platform/video/VideoStream.h"

#include "platform/clock/HostClock.h"
#include "platform/video/VideoCodec.h"
#include "platform/video/VideoReport.h"

#include <algorithm>
#include <cstring>

namespace {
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
} // namespace

struct CVideoStream::SState {
    std::unique_ptr<IVideoDecoder> pDecoder;
    std::vector<uint8_t> arrStaging;
};

CVideoStream::CVideoStream() = default;

CVideoStream::~CVideoStream()
{
    Close();
}

bool CVideoStream::Open(const char* szName, std::unique_ptr<IDataSource> pSource, VideoClockFn pfnClock)
{
    Close();
    if (!pSource)
        pSource = CHostFileDataSource::Open(szName);
    if (!pSource) {
        VideoReportHook().Report("%s: the film cannot be read", szName);
        return false;
    }
    const SVideoCodecTable* pCodec = VideoCodec();
    if (!pCodec) {
        VideoReportHook().Report("%s: the film is not played without the video module", szName);
        return false;
    }
    auto pState = std::make_unique<SState>();
    std::string strError;
    pState->pDecoder = pCodec->pfnOpenDecoder(std::move(pSource), strError);
    if (!pState->pDecoder) {
        VideoReportHook().Report("%s: %s", szName, strError.c_str());
        return false;
    }
    const SVideoInfo& info = pState->pDecoder->GetInfo();
    m_nWidth = info.nWidth;
    m_nHeight = info.nHeight;
    m_nPitch = (info.nWidth * 3 + 3) & ~3;
    m_fFrameRate = info.fFrameRate;
    m_fDuration = info.fDuration;
    m_pfnClock = pfnClock ? pfnClock : HostClockMs;
    pState->arrStaging.assign(size_t(m_nPitch) * size_t(m_nHeight), 0);
    {
        std::lock_guard<std::recursive_mutex> lock(m_frameMutex);
        m_arrFrame.assign(size_t(m_nPitch) * size_t(m_nHeight) + 4, 0);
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
    if (m_bRunning && !m_bEnded && m_fDuration > 0.0 && PlaybackSeconds() >= m_fDuration) {
        // The clock has passed the film: a worker behind it (a loaded machine) has only frames left
        // whose time is over, so the end waits for it rather than coming at whatever frame it reached.
        // Bounded: an owner that holds the frame would hold the worker up. A film whose end was already
        // found (and perhaps taken) is not waited for again.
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
    std::string strError;
    if (state.pDecoder->DecodeNextFrame(state.arrStaging.data(), m_nPitch, fPts, strError))
        return true;
    if (!strError.empty())
        VideoReportHook().Report("%s", strError.c_str());
    return false;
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
    const double fTarget = m_bSeek ? m_fSeekSeconds : 0.0;
    m_bRewind = m_bSeek = false;
    // The key frame at or before the target; the frames up to the target are decoded and dropped.
    m_pState->pDecoder->SeekBefore(fTarget);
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
