#pragma once
// Decodes one video into a frame buffer on a worker thread of its own, at the pace of its time
// stamps, through the video module's decoder (VideoCodec.h). The file is a host file or comes
// through an IDataSource (the game reads archive files through its virtual file system); either way
// FFmpeg reads it only through our reader, with no protocol of its own, and only containers and codecs
// of the game's films (AVI, MPEG, Windows Media) are opened: a playlist or any other kind is refused. The
// frame buffer holds the newest frame as 24-bit BGR, rows top-down, each padded to a pitch of
// (width * 3 + 3) & ~3, with 4 spare bytes after the last row; the main thread copies it into a
// frame target when it draws. Only the picture is decoded; a film's sound is not played.
//
// Threads: the owner (main thread) opens, controls, copies and closes; the worker decodes. The frame
// buffer and the new-frame mark are guarded by the frame lock, which the owner may also hold while it
// reads the buffer itself (and call the other operations meanwhile: the lock is re-entrant, and the
// worker never waits for it while holding anything else). A damaged file is refused at Open with a report, or ends early (with the
// completion event) when the damage comes later; it never crashes.
#include "platform/io/DataSource.h"
#include "platform/video/VideoFrameTarget.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Milliseconds of a monotonic clock.
using VideoClockFn = uint32_t (*)();

class CVideoStream {
public:
    CVideoStream();
    ~CVideoStream();
    CVideoStream(const CVideoStream&) = delete;
    CVideoStream& operator=(const CVideoStream&) = delete;

    // Opens szName (a host path), or reads it through pSource when one is given (szName then only
    // names it). Paused at the first frame until Run. False (reported) when it does not decode. Its time
    // is pfnClock's, the host clock's without one.
    bool Open(const char* szName, std::unique_ptr<IDataSource> pSource, VideoClockFn pfnClock = nullptr);
    // Stops the worker and frees everything; a frame that arrives late is refused. Not while holding
    // the frame lock.
    void Close();
    bool IsOpen() const { return m_pState != nullptr; }

    bool Run();
    bool Pause();
    // Back to the first frame (keeps running or paused).
    bool Rewind();
    // To the frame shown at fSeconds (keeps running or paused): it is delivered at once, and playback
    // time goes on from there.
    bool Seek(double fSeconds);
    // True once when the film reached its end (the completion event), then false until the next end. A
    // running film's last frame shows for its own time first, so the end comes at a time of the clock,
    // however soon the worker found the end of the file.
    bool PopCompletion();

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetPitch() const { return m_nPitch; }
    // Seconds of the newest frame delivered.
    double GetPosition() const;
    // Frames delivered so far.
    int GetFrameCount() const;
    // The film's frames per second and length in seconds, as its container states them (0: not stated).
    double GetFrameRate() const { return m_fFrameRate; }
    double GetDuration() const { return m_fDuration; }

    // Copies the newest frame into the target, top row first; with bOnlyWhenNew only a frame not
    // copied before. A target smaller than the frame is left untouched and the frame stays new.
    // True when the target was written.
    bool CopyFrameTo(IVideoFrameTarget& target, bool bOnlyWhenNew);
    // The frame buffer; hold the frame lock while reading it.
    void LockFrame();
    void UnlockFrame();
    const uint8_t* GetFrameBuffer() const { return m_arrFrame.data(); }
    size_t GetFrameBufferSize() const { return m_arrFrame.size(); }

private:
    struct SState;
    void WorkerMain();
    // Decodes the next frame into the staging buffer; false at the end or on damage (reported).
    bool DecodeNextFrame(double& fPts);
    // Waits until the frame's time (or a control change); false when the frame is to be dropped.
    bool WaitForFrameTime(std::unique_lock<std::mutex>& lock, double fPts);
    // Worker, under the control lock: carries out a rewind or seek; the seconds before which decoded
    // frames are dropped (-1 when there was nothing to do).
    double ApplyReposition();
    double PlaybackSeconds() const;

    std::unique_ptr<SState> m_pState;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPitch = 0;
    double m_fFrameRate = 0.0;
    double m_fDuration = 0.0;
    VideoClockFn m_pfnClock = nullptr;

    // Guarded by m_frameMutex.
    mutable std::recursive_mutex m_frameMutex;
    std::vector<uint8_t> m_arrFrame;
    bool m_bNewFrame = false;
    double m_fPosition = 0.0;
    int m_nFrames = 0;

    // Controls, guarded by m_controlMutex.
    mutable std::mutex m_controlMutex;
    std::condition_variable m_controlChanged;
    bool m_bStop = false;
    bool m_bRunning = false;
    bool m_bRewind = false;
    bool m_bSeek = false;
    double m_fSeekSeconds = 0.0;
    bool m_bEnded = false;
    bool m_bCompletion = false;
    // Playback seconds at which the last frame's time is over; set with the completion.
    double m_fEndSeconds = 0.0;
    // Playback time: seconds at the last run or rewind, and the clock then.
    double m_fBaseSeconds = 0.0;
    uint32_t m_nBaseClock = 0;
    std::thread m_worker;
};
