#pragma once
// The console names the program declares, and the check that the process-wide console of a binary
// holds exactly those, each once. Static registration records live in object files that nothing
// references by name, so a binary linked without them silently lacks their entries.
#include "enginecore/Misc/Console.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <strings.h>
#include <vector>

// The engine core's variables and commands.
inline const std::vector<const char*> CORE_CONSOLE_NAMES = {
    "Console.HistorySize", "Console.Help",          "Stream.DefaultBufferSize",    "Stream.BufferGrowStep",
    "AsyncLoaderLimit",    "Clock.UseOneProcessor", "Clock.UsePerformanceCounter", "Clock.UseRDTSC",
    "Clock.UseTickCount",  "Clock.FixBadRTC",       "System.EntryReached",         "Memory.Arena",
};

// Expects every name of the lists registered once in the program's console, and nothing else there.
inline void ExpectConsoleHoldsExactly(std::initializer_list<const std::vector<const char*>*> lists)
{
    std::vector<std::string> arrExpected;
    for (const std::vector<const char*>* pList : lists)
        arrExpected.insert(arrExpected.end(), pList->begin(), pList->end());
    const CConsole& console = GetConsole();
    for (const std::string& strName : arrExpected) {
        int nFound = 0;
        for (int i = 0; i < console.GetCommandCount(); ++i)
            nFound += strcasecmp(console.GetCommand(i).GetName(), strName.c_str()) == 0;
        EXPECT_EQ(nFound, 1) << strName;
    }
    for (int i = 0; i < console.GetCommandCount(); ++i) {
        const char* szName = console.GetCommand(i).GetName();
        bool bExpected = false;
        for (const std::string& strName : arrExpected)
            bExpected = bExpected || strcasecmp(szName, strName.c_str()) == 0;
        EXPECT_TRUE(bExpected) << szName << " is registered but not expected";
    }
}
