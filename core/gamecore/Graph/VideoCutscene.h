#pragma once
// Video cut-scenes: a film played in the interface's modal video dialog, with the world input, the HUD,
// the cursor and the markers off, the game music stopped and the distant land switched off while it
// plays; the dialog shows its subtitles on the screen display. Only one runs at a time; starting
// one ends a running conversation and scripted cut-scene. The dialog calls back into here when it closes.
// Main thread only.

// The type the video dialog answers as the top modal dialog.
constexpr int DIALOG_TYPE_VIDEO_CUTSCENE = 103;

// Opens the video dialog for the film szName (a file-system name); nOption is handed to the dialog.
// A null name or a missing file shows nothing; with bNotify the interface is still asked to end the game.
void PlayVideoCutscene(const char* szName, int nOption, int bNotify);
// Closes the video dialog when it is the top modal dialog (Escape or the pad's skip button).
void CloseVideoCutscene();
// The dialog closed: what PlayVideoCutscene switched off comes back, and a requested game end is asked.
void OnVideoCutsceneEnded();
bool IsVideoCutsceneRunning();
// Videos whose dialog was opened since start-up.
int GetVideoCutscenesPlayed();
