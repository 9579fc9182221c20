#pragma once
// The game's mouse pointer: small interface particle effects, one per cursor file
// ("Particles\Interface\Cursors\Cursor<n>.prt", or "EditorCursor<n>.prt" in the still kind), stacked at
// the pointer as the interface's cursor value asks. An effect is advanced only while it is drawn (for 20
// presentation steps after its last drawing). The table lives from the start of the engine subsystems to
// their release; main thread only.
#include <vector>

class CParticlesEmiter;

// Finds and loads the cursor files of the current game kind (the table is emptied first).
void LoadCursorEffects();
void FreeCursorEffects();
// One presentation step.
void TickCursorEffects();
// Draws the cursors the interface asks for at the pointer (pixels); nothing while the interface's cursor
// switch or the cursor mode console switch is off.
void DrawCursors(int x, int y);

// Entries of the table (the highest cursor number + 1), and a number's effect (null when none).
int GetCursorEffectCount();
const CParticlesEmiter* GetCursorEffect(int nNumber);
// The cursor numbers the last DrawCursors drew, in drawing order, and the cursors drawn since start-up.
const std::vector<int>& GetCursorsDrawn();
int GetCursorDrawCount();
