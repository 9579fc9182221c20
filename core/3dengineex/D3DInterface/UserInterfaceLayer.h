#pragma once
// The engine's user-interface layer: the line sets drawn inside the frame commit (RenderUserInterface)
// and the engine message overlay drawn at the end of the frame (the newest 32 lines, green, in the
// default font, while engine messages are on). One layer behind a global pointer, made by the
// interface's engine start; main thread only.
struct SLineSet;

void InitUserInterface();
void DestroyUserInterface();
bool HasUserInterface();
// Queues a line set for every frame until removed (the caller keeps it alive).
void AddUserInterfaceLines(const SLineSet* pLines);
void RemoveUserInterfaceLines(const SLineSet* pLines);
// Draws the line sets (inside the frame commit).
void RenderUserInterface();
// Draws the engine message overlay (inside the frame's scene, after the commit).
void DrawUserInterfaceOverlay();
