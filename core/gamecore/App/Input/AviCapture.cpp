/*
 * Records rendered frames to a video file. The start functions all lead to StartCapture, which
 * opens the file, sizes the buffers and switches the session to stepping. From then on
 * CaptureRenderedFrame reads the screen back, ComposeAviFrame turns it into a bottom-up 24-bit
 * frame, and the writer appends it. All of this shares one SAviCapture, and its open writer is
 * what marks a capture as running. A capture ends by StopAviCapture, by its frame budget or, for
 * one file, by the size limit, which carries on in a new file.
 */
#include "gamecore/App/Input/AviCapture.h"

#include "3dengineex/D3DInterface/D3DInterface.h"
#include "enginecore/Misc/Console.h"
#include "gamecore/App/Debug/SessionConsoleVars.h"
#include "gamecore/App/Saves/SaveSlots.h"
#include "gamecore/Session/Session.h"
#include "platform/video/VideoFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int DEFAULT_FRAME_RATE = 30;
constexpr int MAX_NUMBERED_CAPTURES = 100;
constexpr int64_t BYTES_PER_MB = 1048576;

struct SAviCapture {
    CVideoFileWriter writer;
    std::string strFolder;
    // Frames still to be recorded. Only a positive value counts down; -1 and 0 both record until
    // stopped.
    int nBudget = -1;
    bool bPaused = false;
    int nScreenWidth = 0;
    int nScreenHeight = 0;
    SAviFrameSize size{};
    std::vector<uint32_t> arrScreen;
    std::vector<uint8_t> arrFrame;
};

SAviCapture& Capture()
{
    static SAviCapture s_capture;
    return s_capture;
}

int RoundUp4(int n)
{
    return (n + 3) & ~3;
}

bool Exists(const std::string& strPath)
{
    // The error_code form does not throw; a path that cannot be queried counts as free.
    std::error_code error;
    return std::filesystem::exists(strPath, error);
}

// The first free "Cutscene_NNN.avi" of the capture folder (or the user folder); the last one is
// replaced when all are taken.
std::string MakeAviCaptureName()
{
    std::string strFolder = Capture().strFolder;
    std::error_code error;
    // A folder that is unset, has been removed or is really a file falls back to the user folder.
    if (strFolder.empty() || !std::filesystem::is_directory(strFolder, error)) {
        char szPath[1024];
        strFolder = UserFolderPath("", szPath, sizeof(szPath));
    }
    if (!strFolder.empty() && strFolder.back() != '/')
        strFolder += '/';
    std::string strName;
    for (int i = 0; i < MAX_NUMBERED_CAPTURES; ++i) {
        char szName[32];
        std::snprintf(szName, sizeof(szName), "Cutscene_%03d.avi", i);
        strName = strFolder + szName;
        if (!Exists(strName))
            break;
    }
    return strName;
}

bool OpenAviCapture(const char* szHostPath)
{
    SAviCapture& capture = Capture();
    const std::string strName = szHostPath ? std::string(szHostPath) : MakeAviCaptureName();
    // The screen size is taken once here; the buffers and every later read of the screen rely on
    // these stored values.
    capture.nScreenWidth = GetScreenWidth();
    capture.nScreenHeight = GetScreenHeight();
    if (capture.nScreenWidth <= 0 || capture.nScreenHeight <= 0)
        return false;
    capture.size = GetAviFrameSize(capture.nScreenWidth, capture.nScreenHeight, s_nAviWidth, s_nAviHeight);
    const int nRate = s_nAviFrameRate > 0 ? s_nAviFrameRate : DEFAULT_FRAME_RATE;
    if (!capture.writer.Open(strName.c_str(), capture.size.m_nWidth, capture.size.m_nHeight, nRate))
        return false;
    // Allocated only after the file has opened, so a failed start leaves the buffers alone. The
    // zero fill of arrFrame is what keeps the padding black, because ComposeAviFrame never writes
    // there.
    capture.arrScreen.assign(size_t(capture.nScreenWidth) * size_t(capture.nScreenHeight), 0);
    capture.arrFrame.assign(size_t(capture.size.m_nHeight) * size_t(capture.size.m_nStride) + 4, 0);
    GetConsole().Print("Capturing the screen to %s\n", strName.c_str());
    return true;
}

void SetStepping(bool bStepping)
{
    // Stepping is off during a pause while the running flag stays on. The running flag is read
    // from the writer, so this must be called after the file is opened or closed, not before.
    GetSession().m_bCaptureStepping = bStepping ? 1 : 0;
    GetSession().m_bScreenCaptureRunning = Capture().writer.IsOpen() ? 1 : 0;
}

int StartCapture(int nFrames, const char* szHostPath)
{
    SAviCapture& capture = Capture();
    // The open test comes first, so a second start cannot touch the file or the sizes of the
    // running capture.
    if (capture.writer.IsOpen() || !OpenAviCapture(szHostPath))
        return 0;
    capture.nBudget = nFrames;
    capture.bPaused = false;
    SetStepping(true);
    return 1;
}

int64_t CapturedMegabytes()
{
    const SAviCapture& capture = Capture();
    // Counts the frame data in whole megabytes, rounded down. The widening to 64 bits comes first,
    // so that the product of a long capture does not overflow an int.
    return int64_t(capture.writer.GetFramesWritten()) * capture.size.m_nHeight * capture.size.m_nStride /
           BYTES_PER_MB;
}

void CaptureAviFrame()
{
    SAviCapture& capture = Capture();
    c_D3DINTERFACE* pDevice = GetD3DInterface();
    if (!capture.writer.IsOpen() || !pDevice ||
        !pDevice->CaptureScreen(capture.nScreenHeight - 1, capture.nScreenWidth - 1, capture.arrScreen.data()))
        return;
    ComposeAviFrame(capture.arrScreen.data(), capture.nScreenWidth, capture.nScreenHeight, capture.size,
                    capture.arrFrame.data());
    capture.writer.WriteFrame(capture.arrFrame.data(), capture.size.m_nStride);
    // Tested after the write, so the frame that passes the limit still belongs to the old file.
    if (CapturedMegabytes() > s_nAviMaxFileMB) {
        // Saved first because StopAviCapture sets the budget to -1. With a budget of 10 and the
        // limit passed on the third frame, 8 is carried over, and CaptureRenderedFrame then takes
        // off the current frame, leaving 7. A capture started under a given name also goes on in a
        // numbered file.
        const int nBudget = capture.nBudget;
        StopAviCapture();
        StartAviCaptureFrames(nBudget);
    }
}

// The colour of a target pixel from the 3 × 3 screen pixels around its source point.
uint32_t MixedPixel(const uint32_t* pScreen, int nScreenWidth, int nScreenHeight, int nSourceX, int nSourceY)
{
    int arrSum[3] = {};
    int nWeight = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // Clamping repeats the border pixels at the screen's edge, so the weights add up to 13
            // everywhere (5 for the centre, 8 for its neighbours). A centre of 255 among black
            // pixels gives 1275 / 13 = 98.
            const int x = std::clamp(nSourceX + dx, 0, nScreenWidth - 1);
            const int y = std::clamp(nSourceY + dy, 0, nScreenHeight - 1);
            const uint32_t nPixel = pScreen[size_t(y) * size_t(nScreenWidth) + size_t(x)];
            const int nFactor = dx == 0 && dy == 0 ? 5 : 1;
            for (int c = 0; c < 3; ++c)
                arrSum[c] += int((nPixel >> (8 * c)) & 0xFF) * nFactor;
            nWeight += nFactor;
        }
    }
    return uint32_t(arrSum[0] / nWeight) | uint32_t(arrSum[1] / nWeight) << 8 | uint32_t(arrSum[2] / nWeight) << 16;
}

} // namespace

SAviFrameSize GetAviFrameSize(int nScreenWidth, int nScreenHeight, int nWidth, int nHeight)
{
    SAviFrameSize size{};
    size.m_nPictureWidth = nWidth > 0 ? nWidth : nScreenWidth;
    size.m_nPictureHeight = nHeight > 0 ? nHeight : nScreenHeight;
    // A picture of 1366 × 768 gives a frame of 1368 × 768 with a stride of 4104 bytes.
    size.m_nWidth = RoundUp4(size.m_nPictureWidth);
    size.m_nHeight = RoundUp4(size.m_nPictureHeight);
    size.m_nStride = RoundUp4(size.m_nWidth * 3);
    return size;
}

void ComposeAviFrame(const uint32_t* pScreen, int nScreenWidth, int nScreenHeight, const SAviFrameSize& size,
                     uint8_t* pFrame)
{
    const int w = size.m_nPictureWidth;
    const int h = size.m_nPictureHeight;
    // The padding rows come first in the bottom-up frame, so they show below the picture. With a
    // height of 1078 the frame has 1080 rows and nPad is 2: picture row 0 goes to frame row 1079,
    // row 1077 to row 2, and rows 0 and 1 stay as they were.
    const int nPad = size.m_nHeight - h;
    const bool bSameSize = w == nScreenWidth && h == nScreenHeight;
    for (int y = 0; y < h; ++y) {
        // Picture row y (from the top) lands in frame row nPad + h - 1 - y (from the bottom).
        uint8_t* pRow = pFrame + size_t(nPad + h - 1 - y) * size_t(size.m_nStride);
        for (int x = 0; x < w; ++x) {
            // The source point is scaled in integers: at 960 pixels from a screen of 1920, column
            // 10 reads around column 20.
            const uint32_t nPixel = bSameSize ? pScreen[size_t(y) * size_t(nScreenWidth) + size_t(x)]
                                              : MixedPixel(pScreen, nScreenWidth, nScreenHeight,
                                                           x * nScreenWidth / w, y * nScreenHeight / h);
            pRow[3 * x] = uint8_t(nPixel);
            pRow[3 * x + 1] = uint8_t(nPixel >> 8);
            pRow[3 * x + 2] = uint8_t(nPixel >> 16);
        }
    }
}

int StartAviCapture()
{
    return StartCapture(-1, nullptr);
}

int StartAviCaptureFrames(int nFrames)
{
    return StartCapture(nFrames, nullptr);
}

int StartAviCaptureNamed(int nFrames, const char* szHostPath)
{
    return StartCapture(nFrames, szHostPath);
}

int StopAviCapture()
{
    SAviCapture& capture = Capture();
    if (!capture.writer.IsOpen())
        return 0;
    capture.nBudget = -1;
    const int nFrames = capture.writer.GetFramesWritten();
    capture.writer.Close();
    capture.arrScreen.clear();
    capture.arrFrame.clear();
    GetConsole().Print("Screen capture finished: %d frames\n", nFrames);
    // Comes after Close, so that the session's running flag is cleared too.
    SetStepping(false);
    return 1;
}

int PauseAviCapture(int bPause)
{
    SAviCapture& capture = Capture();
    if (!capture.writer.IsOpen())
        return 0;
    capture.bPaused = bPause != 0;
    SetStepping(!capture.bPaused);
    return 1;
}

int ChooseAviCompressor()
{
    GetConsole().Print("Screen captures are written uncompressed (24-bit RGB).\n");
    return 1;
}

void SetCaptureFolder(const char* szFolder)
{
    Capture().strFolder = szFolder ? szFolder : "";
}

bool IsAviCaptureRunning()
{
    return Capture().writer.IsOpen();
}

void CaptureKeyStart()
{
    StartAviCapture();
}

void CaptureKeyStop()
{
    StopAviCapture();
}

void CaptureKeyPause()
{
    // The pause key toggles only while s_bKeysCaptureAvi is set.
    if (s_bKeysCaptureAvi)
        PauseAviCapture(!Capture().bPaused);
}

void CaptureRenderedFrame()
{
    SAviCapture& capture = Capture();
    if (!capture.writer.IsOpen() || capture.bPaused)
        return;
    CaptureAviFrame();
    // A budget of 1 stops right after this frame; a budget of 0 or less never reaches the
    // decrement.
    if (capture.nBudget > 0 && --capture.nBudget == 0)
        StopAviCapture();
}
