/*
 * Collects diagnostic lines from any thread in one shared list. PrintEngineMessage formats on its
 * own stack and takes the lock only to append, while the readers copy lines out under the same
 * lock. The time stamp is atomic, so setting it needs no lock.
 */
#include "3dengineex/D3DInterface/EngineMessages.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/Misc/Formatter.h"
#include "enginecore/ResourceSystem/EngineHooks.h"
#include "enginecore/StdLib/Array.h"
#include "platform/thread/CriticalSection.h"

#include <atomic>
#include <cstdarg>

int s_bEngineMessages;
int EngineIOStatisticsSwitch;

namespace {

struct SMessageList {
    CCriticalSection lock;
    // Every string here is made and dropped under the lock: their counts are not atomic.
    CSArray<CSStringA> arrLines;
    std::atomic<uint32_t> nTimeMs{0};
};

// Never destroyed: loader threads may still print while statics go away.
SMessageList& List()
{
    static SMessageList* s_pList = new SMessageList;
    return *s_pList;
}

bool RegisterEngineMessageConsoleVariables()
{
    const SConsoleDecl decls[] = {
        ConsoleVar("Engine.IOStatistics", EngineIOStatisticsSwitch, 0, "file reads are counted and shown"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bEngineMessageConsoleVariablesRegistered = RegisterEngineMessageConsoleVariables();

// Builds the result from the characters, so the caller's string does not share a count with the
// one in the list once the lock is gone.
CSStringA CopyText(const CSStringA& strText)
{
    return CSStringA(strText.GetText(), strText.GetLength());
}

}  // namespace

void PrintEngineMessage(const char* szFormat, ...)
{
    if (s_bEngineMessages != 1 || !szFormat)
        return;
    char szMessage[ENGINE_MESSAGE_MAX + 1];
    va_list args;
    va_start(args, szFormat);
    StrFormatV(szMessage, int(sizeof(szMessage)), szFormat, args);
    va_end(args);

    SMessageList& list = List();
    // The 16 extra characters hold the longest prefix, "[-2147483648]:" with 14, and the
    // terminating zero.
    char szLine[ENGINE_MESSAGE_MAX + 16];
    StrFormat(szLine, int(sizeof(szLine)), "[%i]:%s", int(list.nTimeMs.load()), szMessage);
    CCriticalSectionLock lock(list.lock);
    if (list.arrLines.GetSize() >= ENGINE_MESSAGE_LINES)
        list.arrLines.RemoveAt(0);
    list.arrLines.Add(CSStringA(szLine));
}

void SetEngineMessageTime(uint32_t nTimeMs)
{
    List().nTimeMs.store(nTimeMs);
}

int GetEngineMessageCount()
{
    SMessageList& list = List();
    CCriticalSectionLock lock(list.lock);
    return list.arrLines.GetSize();
}

CSStringA GetEngineMessage(int nIndex)
{
    SMessageList& list = List();
    CCriticalSectionLock lock(list.lock);
    // The index is checked under the lock that also covers the copy, so a line cleared since
    // GetEngineMessageCount gives an empty string.
    return nIndex >= 0 && nIndex < list.arrLines.GetSize() ? CopyText(list.arrLines[nIndex]) : CSStringA();
}

void ClearEngineMessages()
{
    SMessageList& list = List();
    CCriticalSectionLock lock(list.lock);
    list.arrLines.RemoveAll();
}

void InstallEngineMessageHooks()
{
    SetEngineMessageHooks(&PrintEngineMessage, &EngineIOStatisticsSwitch);
}

void RemoveEngineMessageHooks()
{
    SetEngineMessageHooks(nullptr, nullptr);
}
