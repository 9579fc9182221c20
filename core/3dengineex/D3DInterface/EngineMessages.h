#pragma once
// The engine's on-screen message list: short diagnostic lines from the engine and its loaders, each
// stamped with the frame time, for the debug overlay. Any thread may add a line; the list keeps the
// newest ENGINE_MESSAGE_LINES.
#include "enginecore/StdLib/StringA.h"

#include <cstdint>

// Lines are collected only while this is 1 (the session's engine-messages switch drives it).
extern int s_bEngineMessages;
// While not 0, every resource file opened is announced as "IO:<name> => <size> kb" (engine setting).
extern int EngineIOStatisticsSwitch;

constexpr int ENGINE_MESSAGE_LINES = 64;
// Longest formatted message, in characters.
constexpr int ENGINE_MESSAGE_MAX = 511;

// Formats the message and appends it as "[<frame time>]:<message>" while s_bEngineMessages is 1.
void PrintEngineMessage(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
// Time stamp, in engine milliseconds, of the lines added from now on (set once per frame).
void SetEngineMessageTime(uint32_t nTimeMs);

// The kept lines, oldest first; copies the caller owns.
int GetEngineMessageCount();
CSStringA GetEngineMessage(int nIndex);
void ClearEngineMessages();

// Points the resource readers' and the file loader's messages, and their IO statistics switch, at
// this list (engine start); RemoveEngineMessageHooks undoes it (shutdown).
void InstallEngineMessageHooks();
void RemoveEngineMessageHooks();
