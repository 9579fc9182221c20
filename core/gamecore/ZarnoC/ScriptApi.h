#pragma once
// Registration of the script API: at start-up every script type is built and every native, command and
// event of the table in ScriptApi.txt (ScriptApiTable.h) is declared in its fixed order, which appends
// each native's routine to the native table; the declarations are then dropped again and only the native
// table stays, for the life of the process. Compiled units call natives by the index this order gives.
//
// A native's routine is found by the routine name of its table line among the bound routines
// (ScriptApiRoutines.cpp, the one place where a routine is tied to the API). A native whose routine is not
// bound yet gets a stand-in that reports once that it is not available and returns the neutral value
// (0, null, or the empty string), so every index holds from the start. Main thread only.

// Declares the whole API once per process; 1 when the native table holds it, 0 (reported) when the table
// is damaged or the native table was not empty, as every index would shift. A second call declares
// nothing and returns the first one's result.
int RegisterScriptApi();
// Drops every type and declaration still held; bKeepSnapshot 0 also frees the script debugger's snapshot.
// The native table is untouched. Safe when nothing is held.
void UnregisterScriptApi(int bKeepSnapshot);
// With a folder (a file-system or host path), registration writes the declaration dump
// "functionsEx.txt" there and prints where; empty or null turns the dump off.
void SetScriptApiDumpFolder(const char* szFolder);
// The host path of the last dump written; empty when none was.
const char* GetScriptApiDumpPath();
