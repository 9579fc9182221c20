#pragma once
// Debug console commands that talk to the scripts and to the script values of pointed objects: a text for
// the scripts of the current level ("rescue" among them), the pointed unit's two script values and idle
// choice, the pointed passive's state run, the pointed gate's two lock options and the removal of dead
// units around a square. The values go through the natives
// scripts call for them, so both ways agree. Each passes the debug-command gate first (the rescue its own
// conditions) and answers 0 when refused or malformed. They register themselves at program start; main
// thread only.

class CWorld;

// A text typed for the scripts (the console's script text, "rescue") goes to the text command (21) of the
// campaign script object, then of the level's world script objects, then of the global script objects,
// each where its script has it. Event 21 is the unit-leaving event, whose words are objects: a text never
// goes there. Returns how many scripts answered non-zero.
int SendScriptText(CWorld& level, const char* szText);

// The console names of these commands, ending with null.
const char* const* GetDebugObjectCommandNames();
