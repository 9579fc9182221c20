#pragma once
// The loading screen: while the game loads a world the screen shows a background, a progress bar fed
// by the loader, a turning spinner, one of a set of pictures and one of 35 translated tips, laid out in
// a virtual screen of 1024 x 768 units ("PBar/pbar.cfg" in the textures folder names the pictures and
// places them; a missing key keeps its default, a missing picture is not drawn).
//
// The device's context belongs to the main thread, so the screen draws on it rather than on a thread of
// its own: a frame when a loading phase is entered, then a frame at each progress report that comes at
// least 50 ms after the last one (about 20 a second, as long as the loader reports). A frame drawn while
// the main thread has a scene open closes that scene first and reopens it when the last phase is left.
// The configuration, the pictures and the tips font are read at the first frame after the start that
// finds the data folder known.
// Main thread only; the phase count and the progress are atomic for readers on other threads.
#include <cstdint>

// The virtual screen's placement on a W x H screen: a point (px, py) is drawn at (ox + px sx, py sy).
// Wider than 1.35 : 1 the virtual screen keeps its 4 : 3 shape, centred.
struct SLoadingScreenScale {
    float sx = 1.0f, sy = 1.0f, ox = 0.0f;
};
SLoadingScreenScale GetLoadingScreenScale(int nWidth, int nHeight);
// The filled part of the progress bar for a progress in thousandths: 0 to 1.
float GetLoadingBarFraction(int nProgress);
// The tip that follows the shown one of nCount (more than one): the index advances by a draw of the
// screen's generator (state nRandom) mod nCount, plus 1, modulo nCount, until it differs from the shown.
int NextLoadingTip(int nShown, int nCount, uint32_t& nRandom);

// With the engine's start and end. Stopping leaves an active phase first.
void StartLoadingScreen();
void StopLoadingScreen();
// A loading phase begins: progress 0, one more phase, and a frame.
void EnterLoadingScreen();
// The loader's progress in percent (0..100).
void SetLoadingProgress(int nPercent);
// One phase ends. With bWait the screen stays a second of the host clock longer (a run whose clock
// hurries skips it), and it stays while the mesh loader still has work queued; when the last phase ends
// the main thread's scene is reopened if a frame closed it.
void LeaveLoadingScreen(int bWait);

// For tests: active phases, progress in thousandths, frames drawn since the start.
int GetLoadingScreenCount();
int GetLoadingScreenProgress();
int GetLoadingScreenFrames();
