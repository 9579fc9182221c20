#include "gamecore/App/DebugObjectCommands.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/App/CommandArguments.h"
#include "gamecore/App/DebugCommandTargets.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"

#include <iterator>

namespace {

// The natives the commands go through.
constexpr int NATIVE_SET_SCRIPT_SHORT = 1424;
constexpr int NATIVE_SET_SCRIPT_BYTE = 1513;
constexpr int NATIVE_PLAY_PASSIVE_ONCE = 1537;
constexpr int NATIVE_SET_GATE_LOCKED = 2275;
constexpr int NATIVE_SET_GATE_UNLOCKED = 2274;
constexpr int NATIVE_SET_IDLE_CHOICE = 1092;
constexpr int NATIVE_REMOVE_DEAD_UNITS = 2288;
// The command every script object declares for a text.
constexpr int SCRIPT_COMMAND_TEXT = 21;
// What the rescue command tells the scripts.
constexpr const char* RESCUE_TEXT = "rescue";

const char* const OBJECT_COMMAND_NAMES[] = {
    "Debug.ScriptText",    "Debug.TellScripts", "rescue",           "Debug.SetUnitValueA", "Debug.SetUnitValueB",
    "Debug.SetPassiveState", "Debug.SetGateFlagA", "Debug.SetGateFlagB", "Debug.SetUnitModeByte",
    "Debug.RemoveDeadUnits", nullptr,
};

// Calls a native on an object with one or two values, as a script would.
void CallObjectNative(int nIndex, const CStoreable* pObject, int32_t a)
{
    const uint32_t anArgs[2] = {GuestWord(pObject), static_cast<uint32_t>(a)};
    CallNativeFromHost(nIndex, anArgs);
}

void CallObjectNative(int nIndex, const CStoreable* pObject, int32_t a, int32_t b)
{
    const uint32_t anArgs[3] = {GuestWord(pObject), static_cast<uint32_t>(a), static_cast<uint32_t>(b)};
    CallNativeFromHost(nIndex, anArgs);
}

int CmdScriptText(const char* szText)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    if (CWorld* pLevel = GetCurrentLevel())
        SendScriptText(*pLevel, szText);
    return 1;
}

// The player's way out of a stuck place: the scripts of a running single-player game decide what it does.
void CmdRescue()
{
    CWorld* pLevel = GetCurrentLevel();
    if (!IsSinglePlayerGameRunning() || !pLevel)
        return;
    SendScriptText(*pLevel, RESCUE_TEXT);
}

// The 16-bit value of the pointed unit, else of the hero.
int CmdSetUnitValueA(int nValue)
{
    const CStoreable* pUnit = GetDebugPointedOrHero(CLASS_ID_UNIT_BASE);
    if (!IsDebugCommandGateOpen() || !pUnit)
        return 0;
    CallObjectNative(NATIVE_SET_SCRIPT_SHORT, pUnit, nValue);
    return 1;
}

// The byte value of the pointed unit.
int CmdSetUnitValueB(int nValue)
{
    const CStoreable* pUnit = GetDebugPointedObject(CLASS_ID_UNIT_BASE);
    if (!IsDebugCommandGateOpen() || !pUnit)
        return 0;
    CallObjectNative(NATIVE_SET_SCRIPT_BYTE, pUnit, nValue);
    return 1;
}

// The pointed passive runs its animation from the first state (-1: where it is) to the second.
int CmdSetPassiveState(const char* szText)
{
    CCommandArguments args("Debug.SetPassiveState", szText);
    const CStoreable* pPassive = GetDebugPointedObject(CLASS_ID_PASSIVE);
    int nFrom = 0, nTo = 0;
    if (!IsDebugCommandGateOpen() || !pPassive || !args.Int(nFrom) || !args.Int(nTo))
        return 0;
    CallObjectNative(NATIVE_PLAY_PASSIVE_ONCE, pPassive, nFrom, nTo);
    return 1;
}

int SetPointedGateOption(int nNative, int bOn)
{
    const CStoreable* pGate = GetDebugPointedObject(CLASS_ID_GATE);
    if (!IsDebugCommandGateOpen() || !pGate)
        return 0;
    CallObjectNative(nNative, pGate, bOn);
    return 1;
}

int CmdSetGateFlagA(int bOn)
{
    return SetPointedGateOption(NATIVE_SET_GATE_LOCKED, bOn);
}

int CmdSetGateFlagB(int bOn)
{
    return SetPointedGateOption(NATIVE_SET_GATE_UNLOCKED, bOn);
}

// The idle choice of the pointed unit, else of the hero: 0 or 1, a negative number for none.
int CmdSetUnitModeByte(int nChoice)
{
    const CStoreable* pUnit = GetDebugPointedOrHero(CLASS_ID_UNIT);
    if (!IsDebugCommandGateOpen() || !pUnit)
        return 0;
    CallObjectNative(NATIVE_SET_IDLE_CHOICE, pUnit, nChoice);
    return 1;
}

// Square x and y, the radius in squares, beyond (non-zero: the whole level beyond the radius) and the two
// flags of the bodies that go, through the current level's first script object.
int CmdRemoveDeadUnits(const char* szText)
{
    CCommandArguments args("Debug.RemoveDeadUnits", szText);
    int anValues[6] = {};
    for (int& nValue : anValues) {
        if (!args.Int(nValue))
            return 0;
    }
    CWorld* pLevel = GetCurrentLevel();
    if (!IsDebugCommandGateOpen() || !pLevel)
        return 0;
    const uint32_t anArgs[7] = {GuestWord(GetScriptSession().GetLevelScriptObject(pLevel->GetLevelNumber())),
                                uint32_t(anValues[0] * DEBUG_SQUARE_UNITS + DEBUG_SQUARE_UNITS / 2),
                                uint32_t(anValues[1] * DEBUG_SQUARE_UNITS + DEBUG_SQUARE_UNITS / 2),
                                uint32_t(anValues[2] * DEBUG_SQUARE_UNITS),
                                uint32_t(anValues[3]),
                                uint32_t(anValues[4]),
                                uint32_t(anValues[5])};
    CallNativeFromHost(NATIVE_REMOVE_DEAD_UNITS, anArgs);
    return 1;
}

bool RegisterDebugObjectCommands()
{
    const SConsoleDecl scriptText =
        ConsoleCommand(OBJECT_COMMAND_NAMES[0], CmdScriptText, "sends the text to the current level's scripts");
    const SConsoleDecl decls[] = {
        scriptText,
        scriptText.Alias(OBJECT_COMMAND_NAMES[1]),
        ConsoleCommand(OBJECT_COMMAND_NAMES[2], CmdRescue, "asks the scripts to free the hero from where it is stuck"),
        ConsoleCommand(OBJECT_COMMAND_NAMES[3], CmdSetUnitValueA, "sets the 16-bit script value of the pointed unit or hero"),
        ConsoleCommand(OBJECT_COMMAND_NAMES[4], CmdSetUnitValueB, "sets the script byte of the pointed unit"),
        ConsoleCommand(OBJECT_COMMAND_NAMES[5], CmdSetPassiveState, "runs the pointed passive from one state to another"),
        ConsoleCommand(OBJECT_COMMAND_NAMES[6], CmdSetGateFlagA, "locks or unlocks the pointed gate"),
        ConsoleCommand(OBJECT_COMMAND_NAMES[7], CmdSetGateFlagB, "sets or clears the pointed gate's unlocked option"),
        ConsoleCommand(OBJECT_COMMAND_NAMES[8], CmdSetUnitModeByte, "sets the idle choice of the pointed unit or hero"),
        ConsoleCommand(OBJECT_COMMAND_NAMES[9], CmdRemoveDeadUnits, "removes dead units within or beyond a radius"),
    };
    return RegisterConsoleDecls(decls);
}

[[maybe_unused]] const bool s_bDebugObjectCommandsRegistered = RegisterDebugObjectCommands();

} // namespace

int SendScriptText(CWorld& level, const char* szText)
{
    // Scripts read the text from their own memory: a copy in the heap they see.
    const CSStringA strText(szText ? szText : "");
    const uint32_t nText = GuestWord(strText.GetText());
    IScriptSession& session = GetScriptSession();
    int nTaken = 0;
    auto send = [&](CScriptObject* pObject) {
        if (!pObject)
            return;
        // The command may end the script object: it lives until the call returns.
        CScriptObjectHold hold(pObject);
        nTaken += pObject->CallCommand(SCRIPT_COMMAND_TEXT, {nText}) != 0 ? 1 : 0;
    };
    send(session.GetCampaignScriptObject());
    for (int i = 0; CWorldScriptObject* pObject = session.GetWorldScriptObject(level.GetLevelNumber(), i); ++i)
        send(pObject);
    for (int i = 0; i < session.GetGlobalScriptObjectCount(); ++i)
        send(session.GetGlobalScriptObject(i));
    return nTaken;
}

const char* const* GetDebugObjectCommandNames()
{
    return OBJECT_COMMAND_NAMES;
}
