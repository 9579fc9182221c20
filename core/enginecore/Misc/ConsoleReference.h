#pragma once
// The console's entries described for people: the values an entry takes, and the whole table as a
// Markdown page (the game prints it with "-dumpconsole"; the project keeps it as docs/console.md).
#include <string>

class CConsole;
class CConsoleCmd;

// "0 to 5" for a variable of a numeric type; "int", "unsigned", "number" or "text" for a handler's
// argument; "" for an entry that takes nothing.
std::string DescribeConsoleValues(const CConsoleCmd& cmd);
// Every registered entry sorted by name (without case), grouped by the part of the name before its
// first dot, one table row each: name, kind, values, help.
std::string FormatConsoleReference(const CConsole& console);
