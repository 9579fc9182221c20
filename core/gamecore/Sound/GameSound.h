#pragma once
// The game's sound as the shell drives it. Until the sound engine is built there is no output: the
// steps succeed and play nothing.

// Reads the Sound settings and starts the sound engine and audio capture; false on failure.
bool InitGameSound();
void ShutdownGameSound();
// Per-tick update (listener, ambient packs, music state).
void UpdateGameSound();
// Per-frame handling of a requested music track.
void UpdateMusicRequest();
