/*
 * Records sound from a capture device into a wave file in the user folder. InitAudioCapture opens
 * the device and starts a worker thread; StartAudioCapture and StopAudioCapture then begin and end
 * single recordings, and ShutdownAudioCapture ends the thread and closes the device. Captured data
 * reaches the file through WriteBlocksLocked, called by the worker, by the stop and by
 * WriteCapturedData. One mutex guards the device, the file and the recording state, and functions
 * ending in Locked expect the caller to hold it.
 */
#include "gamecore/Sound/AudioCapture.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/ErrorReport.h"
#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/ResourceSystem/VfsPath.h"
#include "platform/audio/AudioCaptureDevice.h"
#include "platform/audio/WaveFileWriter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {
// Device buffer size in notify blocks; at an eighth of a second each, 16 blocks hold about two
// seconds.
constexpr int NOTIFY_BLOCKS = 16;
constexpr int MIN_NOTIFY_BYTES = 1024;
// Must be lower case, since ChooseDevice lowers each device name before searching it.
constexpr const char* VIRTUAL_CABLE = "virtual cable 1 in";

int s_bCaptureEnabled;
int s_bPreferVirtualCable;
int s_nCaptureRate;
int s_nCaptureBits;
int s_nCaptureChannels;

// Everything below is guarded by s_mutex.
std::mutex s_mutex;
CAudioCaptureDevice s_device;
CWaveFileWriter s_file;
bool s_bRecording = false;
int s_nNotifyBytes = 0;
// Holds one notify block; InitAudioCapture sizes it before the worker starts.
std::vector<uint8_t> s_arrBlock;
AudioClockFn s_pfnClock = nullptr;
std::string s_strDevice;

std::thread s_thread;
std::atomic<bool> s_bRunning{false};
std::condition_variable s_wake;

SWaveFormat ConsoleFormat()
{
    SWaveFormat format;
    format.nChannels = uint16_t(std::clamp(s_nCaptureChannels, 1, 2));
    format.nSampleRate = uint32_t(std::clamp(s_nCaptureRate, 1000, 192000));
    // Only 8 and 16 bits are used: a console value of 24 becomes 16.
    format.nBitsPerSample = uint16_t(s_nCaptureBits == 8 ? 8 : 16);
    return format;
}

std::string ChooseDevice()
{
    // A name set through SetAudioCaptureDevice wins over the console preference and the device
    // list.
    if (!s_strDevice.empty())
        return s_strDevice;
    const std::vector<std::string> arrDevices = CAudioCaptureDevice::ListDevices();
    if (s_bPreferVirtualCable) {
        for (const std::string& strName : arrDevices) {
            std::string strLower = strName;
            // The lambda takes unsigned char because tolower is undefined for negative values,
            // which plain char can give for bytes above 127.
            std::transform(strLower.begin(), strLower.end(), strLower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            if (strLower.find(VIRTUAL_CABLE) != std::string::npos)
                return strName;
        }
    }
    return arrDevices.front();
}

// Writes the whole blocks waiting; false on a file error. Under the lock.
bool WriteBlocksLocked()
{
    // Having nothing to record is no error; false would make the worker report a failed file.
    if (!s_bRecording || !s_file.IsOpen())
        return true;
    const int nBlockAlign = s_device.GetFormat().GetBlockAlign();
    const int nBlockFrames = s_nNotifyBytes / nBlockAlign;
    // Frames short of a whole block stay in the device until enough have gathered.
    while (s_device.GetAvailableFrames() >= nBlockFrames) {
        const int nFrames = s_device.Read(s_arrBlock.data(), nBlockFrames);
        if (!s_file.Write(s_arrBlock.data(), uint32_t(nFrames * nBlockAlign)))
            return false;
    }
    return true;
}

void FinishRecordingLocked()
{
    s_device.Stop();
    s_file.Close();
    s_bRecording = false;
}

void CaptureThreadMain()
{
    // The lock is held throughout except inside wait_for, which releases it while waiting and lets
    // the other calls in.
    std::unique_lock<std::mutex> lock(s_mutex);
    while (s_bRunning) {
        const int nBytesPerSecond = int(s_device.GetFormat().GetBytesPerSecond());
        // Waits about as long as one block takes to fill: 11024 bytes at 88200 bytes per second
        // give 124 ms. The floor of 10 ms keeps the loop from spinning.
        const int nWaitMs = std::max(10, s_nNotifyBytes * 1000 / std::max(nBytesPerSecond, 1));
        s_wake.wait_for(lock, std::chrono::milliseconds(nWaitMs));
        // s_bRunning is tested again because shutdown may have cleared it during the wait. After a
        // write error only the recording ends; the thread stays for the next one.
        if (s_bRunning && !WriteBlocksLocked()) {
            REPORT_ERROR("Audio capture: writing the capture file failed; capture stops");
            FinishRecordingLocked();
        }
    }
}

// The format variables take any int: a recording's format is made usable where it is used
// (ConsoleFormat). Start and stop answer 1 or 0 as the calls do.
bool RegisterCaptureConsoleEntries()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Capture.Audio", s_bCaptureEnabled, 0, "screen capture records the sound too"),
        ConsoleVar("Capture.AudioPreferVirtualCable", s_bPreferVirtualCable, 0,
                   "sound is recorded from a loop-back device when there is one"),
        ConsoleVar("Capture.AudioRate", s_nCaptureRate, 22050, "samples per second of recorded sound"),
        ConsoleVar("Capture.AudioBits", s_nCaptureBits, 16, "bits per sample of recorded sound"),
        ConsoleVar("Capture.AudioChannels", s_nCaptureChannels, 2, "channels of recorded sound"),
        ConsoleCommand("Capture.AudioStart", StartAudioCapture, "starts recording sound into a file"),
        ConsoleCommand("Capture.AudioStop", StopAudioCapture, "stops recording sound"),
    };
    return RegisterConsoleDecls(decls);
}
[[maybe_unused]] const bool s_bCaptureConsoleEntriesRegistered = RegisterCaptureConsoleEntries();
} // namespace

int InitAudioCapture()
{
    // A second start must be refused: assigning to s_thread while it is still joinable would
    // terminate the program.
    if (!s_bCaptureEnabled || s_bRunning)
        return 0;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        const SWaveFormat format = ConsoleFormat();
        // A block is an eighth of a second, at least 1024 bytes, rounded down to whole frames.
        // With 22050 Hz, 16 bits and stereo, 88200 / 8 = 11025 becomes 11024, and the device
        // buffer is 11024 * 16 / 4 = 44096 frames.
        s_nNotifyBytes = std::max(int(format.GetBytesPerSecond()) / 8, MIN_NOTIFY_BYTES);
        s_nNotifyBytes -= s_nNotifyBytes % format.GetBlockAlign();
        const std::string strDevice = ChooseDevice();
        if (!s_device.Open(strDevice.c_str(), format, s_nNotifyBytes * NOTIFY_BLOCKS / format.GetBlockAlign(), s_pfnClock))
            return 0;
        s_arrBlock.resize(size_t(s_nNotifyBytes));
    }
    // Set before the thread exists, or its loop could see false and end at once.
    s_bRunning = true;
    s_thread = std::thread(CaptureThreadMain);
    return 1;
}

void ShutdownAudioCapture()
{
    // The exchange lets a repeated call skip the join. The mutex must not be held here, as the
    // worker needs it to return from its wait; a notification it misses costs no more than one
    // wait time.
    if (s_bRunning.exchange(false)) {
        s_wake.notify_all();
        s_thread.join();
    }
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_bRecording)
        FinishRecordingLocked();
    s_device.Close();
}

int StartAudioCapture(const char* szFileName)
{
    // The name comes from the console: a plain file name, kept inside the user folder.
    if (!szFileName || !IsSafeRelativeName(szFileName) || std::strpbrk(szFileName, "\\/:")) {
        REPORT_ERROR("Audio capture: refused file name [%s]", szFileName ? szFileName : "");
        return 0;
    }
    // Ends a running recording first. This has to come before the lock, because StopAudioCapture
    // takes the same non-recursive mutex.
    StopAudioCapture();
    std::lock_guard<std::mutex> lock(s_mutex);
    // Without a successful InitAudioCapture there is no open device, and the answer is 0.
    if (!s_device.IsOpen())
        return 0;
    const CSStringA strPath = ToHostPath(JoinVfsPath(GetUserFolder().GetText(), szFileName).GetText());
    // An earlier recording of the same name is replaced.
    std::remove(strPath.GetText());
    if (!s_file.Create(strPath.GetText(), s_device.GetFormat()) || !s_device.Start()) {
        s_file.Close();
        return 0;
    }
    s_bRecording = true;
    return 1;
}

int StopAudioCapture()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (!s_device.IsOpen() || !s_bRecording)
        return 0;
    // The device stops first so that no new frames arrive while the waiting blocks are written.
    // s_bRecording is cleared last, since WriteBlocksLocked does nothing without it.
    s_device.Stop();
    const bool bWritten = WriteBlocksLocked();
    // The file is closed even after a failed write; success needs both.
    const bool bClosed = s_file.Close();
    s_bRecording = false;
    return bWritten && bClosed ? 1 : 0;
}

int WriteCapturedData()
{
    // Writes waiting blocks without waiting for the worker; also answers 1 when nothing is being
    // recorded.
    std::lock_guard<std::mutex> lock(s_mutex);
    return WriteBlocksLocked() ? 1 : 0;
}

void SetAudioCaptureClock(AudioClockFn pfnClock)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // Handed to the device when it is opened, so a change takes effect with the next
    // InitAudioCapture.
    s_pfnClock = pfnClock;
}

void SetAudioCaptureDevice(const char* szDevice)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // Null or an empty name returns the choice to ChooseDevice; an open device is not switched.
    s_strDevice = szDevice ? szDevice : "";
}

int GetAudioCaptureBlockBytes()
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // Stays 0 until InitAudioCapture has computed a block size, and keeps that value after
    // shutdown.
    return s_nNotifyBytes;
}
