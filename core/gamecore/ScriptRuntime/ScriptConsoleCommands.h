#pragma once
// Console commands of the script runtime (registered with the program's console at static
// initialisation):
//   Script.Run <unit name>  loads the unit, runs its create command, then takes the instance apart again;
//                           what the script prints (with Script.TextToCallback on) goes to the console.

// What Script.Run does: 1 when the unit was loaded and run, 0 (printed on the console) when not.
int RunScriptUnit(const char* szName);
