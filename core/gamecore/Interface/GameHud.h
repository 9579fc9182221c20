#pragma once
// The in-game interface as the shell drives it: the in-game dialogs around starts
// and ends, and the per-frame and per-tick HUD steps. Until the HUD is built the steps do nothing.

void ResetInterfaceAfterGame();
void RefreshInterfaceForGame(int nFlags);
// Per-tick HUD input (tick-synchronous input mode) and the conversion of input into commands.
void ProcessHudInput();
void UpdateInterfaceTick();
void TickHudA();
void TickHudB();
// Per-frame pause handling (pending end-of-game and menu requests, fast-forward request, pause texts).
void PauseHandling();
// Moves the autosave reminder reference on by the seconds a fast-forward skipped.
void AddSkippedTime(int nSeconds);
