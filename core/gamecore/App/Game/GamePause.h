#pragma once
// The single-player pause that key commands, the interface and the network layer call. The pause mode
// and the step flag live in the session (a save keeps them). Main thread only.

// Stores the pause mode (0: running), clears the step flag and pauses or resumes every playing sound;
// nothing in a network game, whose pause belongs to the network layer.
void SetPauseMode(int nMode);
// The network layer's shared pause in a network game, else the stored mode.
int GetPauseMode();
// Pauses the game for a screen that stops the world when it may (MayPauseForScreen); true when this call
// paused it.
bool RequestGamePause();
// Paused and not asked for a single step.
bool IsPauseEffective();
