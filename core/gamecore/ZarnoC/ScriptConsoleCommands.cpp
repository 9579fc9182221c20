/*
 * Registers, during static initialization, the console command Script.Run, which creates the named
 * script unit, destroys and frees it again, and has script text printed on the console meanwhile.
 */
#include "gamecore/ZarnoC/ScriptConsoleCommands.h"

#include "enginecore/Misc/Console.h"
#include "gamecore/ZarnoC/ZarnoCInstance.h"

#include <iterator>

namespace {
void PrintScriptText(const char* szText)
{
    // The fixed %s keeps percent signs in the script's text from being read as conversions.
    GetConsole().Print("%s", szText);
}

bool RegisterScriptConsoleCommands()
{
    CConsoleCmd cmds[1];
    cmds[0].InitIntFuncString("Script.Run", RunScriptUnit);
    return GetConsole().RegisterTable(cmds, int(std::size(cmds)));
}
[[maybe_unused]] const bool s_bScriptConsoleCommandsRegistered = RegisterScriptConsoleCommands();
}  // namespace

int RunScriptUnit(const char* szName)
{
    // Kept so that a run started while another callback is set hands script text back to that one.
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
    return pInstance ? 1 : 0;
}
