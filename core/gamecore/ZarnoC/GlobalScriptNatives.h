#pragma once
// The global natives that every script may call: the global script arrays (256 per element type, kept
// for one game and saved with it), the random generator, integer geometry, narrow-text helpers, text
// files and file lists, party sets, debug output and the console commands scripts may run.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"

class CSArchive;
class CSStringA;

const SScriptRoutine* GetGlobalScriptRoutines(int& nCount);

// Deletes every global script array and the shared out-of-range arrays (a game starts or ends).
void ClearGlobalScriptArrays();
// The three tables: int, string, then wide-string arrays; each a slot count, then per slot a presence
// word and the array's stored form. Restore replaces the tables and resets the arrays' scratch cells;
// 0 (reported) for data that cannot be right, with the tables left empty.
void StoreGlobalScriptArrays(CSArchive& archive);
int RestoreGlobalScriptArrays(CSArchive& archive);

// Whether a script may run this console line: the command is on the scripts' list, and a file name it
// takes is a plain name inside the capture folder. szLineOut receives the line to run.
bool MakeScriptConsoleLine(const char* szLine, CSStringA& strLineOut);
