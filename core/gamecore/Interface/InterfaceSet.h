#pragma once
// The interface item engine as the shell drives it: its screen size, the interface set and the
// per-frame update. Until the interface is built nothing is loaded or drawn.

// Stores the interface's screen size (also the bounds of the cursor position).
void SetInterfaceScreenSize(int nHeight, int nWidth, int bFullScreen);
int GetInterfaceScreenWidth();
int GetInterfaceScreenHeight();
// Loads or releases the interface set ("Interface\GameInterface.dat" or "...X.dat").
void LoadInterfaceSet(const char* szName);
void UnloadInterfaceSet();
// Per-frame update of every dialog from the top.
void UpdateInterface();
