#pragma once
// Screen capture to an AVI video: one frame for every rendered game frame, written uncompressed (24-bit
// RGB) by the video layer's file writer. While a capture runs unpaused the main loop steps exactly one
// game tick per pass, so that each frame stands for one tick. Numbered captures go to "Cutscene_NNN.avi"
// in the capture folder (or the user folder); a capture that grows past Capture.AviMaxFileMB goes on in
// the next numbered file. Main thread only.
#include <cstdint>

// Each start: 1 on success, 0 when a capture runs or the file cannot be made. Frames: the budget, -1
// for no limit.
int StartAviCapture();
int StartAviCaptureFrames(int nFrames);
int StartAviCaptureNamed(int nFrames, const char* szHostPath);
// 1 when a capture was stopped, 0 when none ran.
int StopAviCapture();
// Non-zero pauses, zero resumes; 0 when no capture runs.
int PauseAviCapture(int bPause);
// There is one compressor here (none: uncompressed frames); says so and returns 1.
int ChooseAviCompressor();
// Folder (a host path) for numbered capture files; empty: the user folder.
void SetCaptureFolder(const char* szFolder);
bool IsAviCaptureRunning();
// The capture keys' actions.
void CaptureKeyStart();
void CaptureKeyStop();
void CaptureKeyPause();
// Called after each rendered frame: writes it while a capture runs unpaused and counts it against the
// budget.
void CaptureRenderedFrame();

// The frame of a w × h picture (0 or less: the screen's size) from a W × H screen of 32-bit pixels
// (rows top-down): frame width and height are w and h rounded up to multiples of 4, rows bottom-up of
// stride bytes (3 × width rounded up to 4), blue, green, red. Same size copies; another size mixes the
// 3 × 3 screen pixels around each source point, the centre five times. Padding stays black.
struct SAviFrameSize {
    int m_nWidth;
    int m_nHeight;
    int m_nStride;
    // The picture's own size before rounding.
    int m_nPictureWidth;
    int m_nPictureHeight;
};
SAviFrameSize GetAviFrameSize(int nScreenWidth, int nScreenHeight, int nWidth, int nHeight);
void ComposeAviFrame(const uint32_t* pScreen, int nScreenWidth, int nScreenHeight, const SAviFrameSize& size,
                     uint8_t* pFrame);
