#pragma once
// Console entries of the session's debug tools: capture and replay (group A), the asynchronous texture
// batch size (B), the game camera's tuning values (C), the debug text grid and engine messages (F) and
// the network debug switch (G). The input devices and the settings register their own groups.

// Group A: AVI capture frame size and rate (0: the screen's, 30 per second), file size limit in MB,
// whether the capture keys drive an AVI or an input capture, and the sound recording of replays.
extern int s_nAviWidth;
extern int s_nAviHeight;
extern int s_nAviFrameRate;
extern int s_nAviMaxFileMB;
extern int s_bKeysCaptureAvi;
extern int s_bKeysCaptureInput;
extern int s_nReplaySoundStartMs;
extern int s_nReplaySoundStopMs;
// Group B: most textures in one batch of the asynchronous texture loader (its storage is the loader's).
// Group C: the camera's tuning values, read by its placement and follow code.
// Group F: the debug text grid's switches and the engine's message switch (s_bEngineMessages, owned by
// the engine's message list).
// Group G: switch read by the network layer's receive path.
extern int s_bNetworkDebugTrack;

// Registers the groups in order A, B, C, F, G (each stops at its first refused entry); true when all
// were taken. Static initialisation calls it once.
bool RegisterSessionConsoleEntries();
