/*
 * Registers a console command during static initialisation that creates a script unit's instance
 * by name and at once takes it apart again, with script text sent to the console through a
 * callback that is swapped in for the length of the run.
 */
#include "gamecore/ScriptRuntime/ScriptConsoleCommands.h"

#include "enginecore/Misc/Console.h"
#include "enginecore/Misc/ConsoleDecl.h"
#include "gamecore/ScriptRuntime/ZarnoCInstance.h"

#include <iterator>

namespace {
void PrintScriptText(const char* szText)
{
    GetConsole().Print("%s", szText);
}

bool RegisterScriptConsoleCommands()
{
    const SConsoleDecl decls[] = {
        ConsoleCommand("Script.Run", RunScriptUnit, "runs a script unit's entry by name"),
    };
    return RegisterConsoleDecls(decls);
}
[[maybe_unused]] const bool s_bScriptConsoleCommandsRegistered = RegisterScriptConsoleCommands();
}  // namespace

int RunScriptUnit(const char* szName)
{
    const ScriptTextCallbackFn pfnOuter = GetScriptTextCallback();
    SetScriptTextCallback(PrintScriptText);
    SScriptInstance* pInstance = CreateScriptInstanceByName(szName, nullptr);
    if (pInstance) {
        ScriptInstance::Destroy(pInstance);
        ScriptInstance::Free(pInstance);
    } else {
        GetConsole().Print("No script unit %s\n", szName ? szName : "");
    }
    SetScriptTextCallback(pfnOuter);
    // Only tested against null here: the instance it pointed to has already been freed.
    return pInstance ? 1 : 0;
}
