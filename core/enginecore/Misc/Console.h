#pragma once
// The console: turns text lines into actions. A line sets or queries a console variable, calls a
// console command, runs a script file of further lines ('@') or queues a line for a later game tick.
// It keeps the table of registered variables and commands, the queue of delayed lines and the history
// of typed lines (kept in the settings store). Main thread only; nothing is locked.
//
// Messages and echo lines go to the output hook that the interface installs; until then the console
// is silent.
#include "enginecore/Misc/ConsoleCmd.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/Ref.h"
#include "enginecore/StdLib/SortArray.h"
#include "enginecore/StdLib/StringA.h"

#include <cstdint>

// Receives every message and echo line (zero-terminated wide text).
using ConsoleOutputFn = void (*)(const char16_t* szText);
// Offered a line that names no command; non-zero means it handled the line.
using ConsoleUnknownCommandFn = int (*)(const char* szLine);

class CConsole {
public:
    // One queued line.
    class CNCmd : public CSRefBase {
    public:
        CNCmd(uint32_t nDueTick, int32_t nInterval, int32_t nRepeatCount, const char* szLine)
            : m_nDueTick(nDueTick), m_nInterval(nInterval), m_nRepeatCount(nRepeatCount), m_strLine(szLine) {}

        uint32_t m_nDueTick;
        int32_t m_nInterval;     // ticks between runs; 0 runs once
        int32_t m_nRepeatCount;  // runs in all; 0 for ever
        CSStringA m_strLine;
    };

    // Longest line the console handles; longer lines are cut.
    static constexpr int MAX_LINE = 259;
    // Markers %1 .. %32 of a script line take the script's arguments.
    static constexpr int MAX_SCRIPT_ARGUMENT = 32;
    // Scripts started from scripts deeper than this are refused (a long chain of distinct scripts; a
    // script that is already running is refused at once).
    static constexpr int MAX_SCRIPT_DEPTH = 32;
    // Delayed lines waiting at most; further lines are refused, so a script that queues itself again
    // cannot grow the queue without end.
    static constexpr int MAX_QUEUED_LINES = 1024;

    // Empty table, queue and history; the history is read from the settings store when it is open.
    // The program's console is made before the store opens, so start-up calls LoadHistory again.
    CConsole();
    ~CConsole();
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    // ---- registration ----

    // Adds a copy of the descriptor; 0 when a command of that name (any case) exists or the
    // descriptor has no name.
    int Register(const CConsoleCmd& cmd);
    // Registers the descriptors in order, stopping at the first refusal; true when all were taken.
    bool RegisterTable(const CConsoleCmd* pCmds, int nCount);
    // Index of the command with that name (any case), searched from the newest; -1 when none.
    int FindCommand(const char* szName) const;
    // Takes ownership of an allocated descriptor unless its name is present (0, and it is deleted).
    int AddCommand(CConsoleCmd* pCmd);
    int GetCommandCount() const { return m_arrCommands.GetSize(); }
    const CConsoleCmd& GetCommand(int nIndex) const { return *m_arrCommands[nIndex]; }

    // ---- running ----

    // Runs one line: blank or "//" lines do nothing (1). A line typed by the user goes to the history
    // with bAddToHistory; bEcho prints command echoes and the messages of unknown or unreadable lines.
    // Non-zero on success.
    int Execute(const char* szLine, bool bAddToHistory, bool bEcho);
    // Runs a descriptor with its argument text: assigns or queries a variable, or calls a handler.
    // With bEcho the result is PrintResult's; without it 1; 0 when the argument is refused.
    int RunCommand(const CConsoleCmd& cmd, const char* szArgument, bool bEcho);
    // Parses and range-checks an argument; bHasValue is false for a query (a variable without one).
    // Refusals print their message.
    bool ParseArgument(const CConsoleCmd& cmd, const char* szArgument, bool& bHasValue, UConsoleValue& value);
    // Prints "name = value" for a variable, "name(argument) -> result" for a handler; 1 when printed.
    int PrintResult(const CConsoleCmd& cmd, UConsoleValue argument, UConsoleValue result);
    // Formats (cut at MAX_LINE characters) and prints through the output hook; 0 when none.
    int Print(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
    // The first character of the text that is not a space or a tab (the blanks of the line grammar).
    static const char* SkipBlanks(const char* szText);

    // ---- delayed lines ----

    // Advances the current tick and runs every queued line due at or before it (lines queued by those
    // runs for the same tick included); true when any entry left the queue.
    bool Tick();
    // Queues a line: nMode 0 at tick nTick, 1 nTick after the current tick, 2 nTick after the last
    // due tick. 0 (with "It's too late") when that lies before the current tick; 0 when the queue is
    // full (reported the first time).
    int QueueCommand(int nMode, uint32_t nTick, int32_t nInterval, int32_t nRepeatCount, const char* szLine);
    // Reads "due[,interval[,repeat]]" into the three values (defaults -1, 0, 0); returns where parsing
    // stopped, which is the end of the text for a well-formed time part.
    static const char* ParseTimeSpec(const char* szText, int64_t& nDueTick, int64_t& nInterval, int64_t& nRepeat);
    uint32_t GetCurrentTick() const { return m_nCurrentTick; }
    int GetQueuedCount() const { return m_queue.GetSize(); }

    // ---- history ----

    // Moves a line already present (any case) to the end, else appends it; then saves the history.
    void AddHistory(const char* szLine);
    // Replaces the history with the one in the settings store ("Console"\"History").
    void LoadHistory();
    // Writes the newest entries (at most the history-size variable) to the settings store.
    void SaveHistory() const;
    // Typed lines, oldest first.
    const CSArray<CSStringA>& GetHistory() const { return m_arrHistory; }

    // ---- hooks and teardown ----

    void SetOutputHook(ConsoleOutputFn pfnOutput) { m_pfnOutput = pfnOutput; }
    void SetUnknownCommandHook(ConsoleUnknownCommandFn pfnHook) { m_pfnUnknownCommand = pfnHook; }
    // Deletes every descriptor, empties the queue and the history and clears the output hook.
    void Clear();

    // Entries of the history the settings store keeps (the console variable of that name).
    static int s_nHistorySize;

private:
    int ExecuteCommandLine(const char* szLine, bool bEcho);
    int ExecuteScriptLine(const char* szLine, bool bEcho);
    int ExecuteDelayedLine(const char* szLine, bool bEcho);
    // szCommandText: everything after '@', as the read-file message shows it.
    int RunScriptFile(const char* szName, const char* szCommandText, bool bEcho);
    // False (reported once per script) when the script may not start now: it is already running, or
    // scripts are nested too deep.
    bool MayStartScript(const CSStringA& strName);
    void RunScriptLine(char* szLine, bool bEcho);
    void SplitScriptArguments(const char* szText);
    // The command whose name starts the line as a whole word, newest first; null when none.
    const CConsoleCmd* MatchCommand(const char* szLine) const;
    // Prints the translation of a key followed by a line feed.
    void PrintMessage(const char* szKey);
    // Prints the translation of a key used as a format for one wide text.
    void PrintMessageFormat(const char* szKey, const char* szArgument);
    void RemoveHistoryEntry(const char* szLine);

    CSArray<CConsoleCmd*> m_arrCommands;
    CSSortArray<CRef<CNCmd>> m_queue;
    CSArray<CSStringA> m_arrHistory;
    CSStringA m_strHistoryValue;
    uint32_t m_nCurrentTick = 0;
    uint32_t m_nLastDueTick = 0;
    ConsoleOutputFn m_pfnOutput = nullptr;
    ConsoleUnknownCommandFn m_pfnUnknownCommand = nullptr;
    // Arguments of the script line run last; a script started from a script replaces them.
    CSArray<CSStringA> m_arrScriptArguments;
    // Scripts being run, outermost first, in the file system's form ("\" separators).
    CSArray<CSStringA> m_arrRunningScripts;
    // Scripts refused so far, so each is reported once.
    CSArray<CSStringA> m_arrRefusedScripts;
    bool m_bQueueFullReported = false;
};

// The program's console, made on first use (the first static registration).
CConsole& GetConsole();
