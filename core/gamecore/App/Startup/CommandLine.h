#pragma once
// The command line: one text, as the program reads it. Options are found as case-insensitive
// substrings anywhere in it, so their order does not matter.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"

// Longest mod name "-addmod" takes (characters); a longer one is refused.
constexpr int MAX_MOD_NAME = 267;

// Set with "-dumpscriptapi": the script API registration writes its declaration dump.
extern int s_bDumpScriptApi;

// The command line text from the process arguments (after the program name): arguments joined by one
// blank, an argument holding blanks put in double quotes.
CSStringA BuildCommandLine(int nArgs, const char* const* ppArgs);
// Reads the log switches, the clock switches, "-network", a save name ending in ".QuellmoorSave",
// "-ZarnoCdbg", "-dumpscriptapi" and "-hurry", then calibrates the clock when that is not done yet.
void ParseCommandLine(const char* szCommandLine);
// The mod names of every "-addmod" in command-line order: after the option, blanks are skipped and
// the name runs to the next blank or the end. Empty names are skipped; names longer than MAX_MOD_NAME
// and names that would leave the Mods folder (absolute, with a drive, "." or "..") are reported and
// skipped.
CSArray<CSStringA> ParseAddModNames(const char* szCommandLine);
// The save name of a command line holding ".QuellmoorSave": the whole line trimmed, without one
// leading and one trailing double quote.
CSStringA ExtractSaveName(const char* szCommandLine);
// The value after the first occurrence of an option: blanks skipped, up to the next blank; empty when
// the option is absent or has none.
CSStringA GetOptionValue(const char* szCommandLine, const char* szOption);
// True when the option is present (case-insensitive substring).
bool HasOption(const char* szCommandLine, const char* szOption);
// True with "-demo": the run plays the scripted demo campaign in place of the front end.
bool IsDemoRun(const char* szCommandLine);
