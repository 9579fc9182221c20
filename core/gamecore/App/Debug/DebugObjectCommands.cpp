#include "gamecore/App/Debug/DebugObjectCommands.h"

#include "enginecore/Misc/ConsoleDecl.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"
#include "gamecore/App/Debug/CommandArguments.h"
#include "gamecore/App/Debug/DebugCommandTargets.h"
#include "gamecore/App/Game/SessionState.h"
#include "gamecore/Gameplay/ClassIds.h"
#include "gamecore/Gameplay/World/GameLevels.h"
#include "gamecore/Gameplay/World/World.h"
#include "gamecore/Session/ScreenNotices.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/ScriptRuntime/NativeGuard.h"
#include "gamecore/ScriptRuntime/NativeTable.h"

namespace {

// The natives the commands go through.
constexpr int NATIVE_SET_SCRIPT_SHORT = 1424;
constexpr int NATIVE_SET_SCRIPT_BYTE = 1513;
constexpr int NATIVE_PLAY_PASSIVE_ONCE = 1537;
constexpr int NATIVE_SET_GATE_LOCKED = 2275;
constexpr int NATIVE_SET_GATE_UNLOCKED = 2274;
constexpr int NATIVE_SET_IDLE_CHOICE = 1092;
constexpr int NATIVE_REMOVE_DEAD_UNITS = 2288;
constexpr int NATIVE_SET_RUN_MODE = 1297;
constexpr int NATIVE_SET_GAIT_BIT_2 = 1296;
constexpr int NATIVE_SET_MAP_SIGN_SETTING = 1403;
constexpr int NATIVE_GET_OBJECT_ID_TEXT = 1460;
// The screen display line the object-id text goes to, shown until replaced and as it stands (no markup).
constexpr int OBJECT_ID_LINE = 2;
constexpr int OBJECT_ID_LINE_TIME = -1;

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

// A target's native with one value: 1, or 0 without a target (the targets are null behind a shut gate).
int CallTargetNative(int nIndex, const CStoreable* pTarget, int32_t nValue)
{
    if (!pTarget)
        return 0;
    CallObjectNative(nIndex, pTarget, nValue);
    return 1;
}

int CmdScriptText(const char* szText)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    // A heap copy: scripts read the text in the guest arena.
    const CSStringA strText(szText ? szText : "");
    if (CWorld* pLevel = GetCurrentLevel())
        pLevel->RaiseStringCommand(strText.GetText());
    return 1;
}

// The 16-bit value of the pointed unit, else of the hero.
int CmdSetUnitValueA(int nValue)
{
    return CallTargetNative(NATIVE_SET_SCRIPT_SHORT, GetDebugPointedOrHero(CLASS_ID_UNIT_BASE), nValue);
}

// The byte value of the pointed unit.
int CmdSetUnitValueB(int nValue)
{
    return CallTargetNative(NATIVE_SET_SCRIPT_BYTE, GetDebugPointedObject(CLASS_ID_UNIT_BASE), nValue);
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
    return CallTargetNative(nNative, GetDebugPointedObject(CLASS_ID_GATE), bOn);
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
    return CallTargetNative(NATIVE_SET_IDLE_CHOICE, GetDebugPointedOrHero(CLASS_ID_UNIT), nChoice);
}

// Gait bit 1 (running) or 2 of the pointed unit, its speeds following; a hero's gait stays its player's.
int SetPointedGaitBit(int nNative, int bOn)
{
    return CallTargetNative(nNative, GetDebugPointedObject(CLASS_ID_UNIT_BASE), bOn);
}

int CmdSetRunMode(int bOn)
{
    return SetPointedGaitBit(NATIVE_SET_RUN_MODE, bOn);
}

int CmdSetGaitFlag(int bOn)
{
    return SetPointedGaitBit(NATIVE_SET_GAIT_BIT_2, bOn);
}

// The map-sign kind of the pointed unit, else of the hero (negative: its template's); a sign in the
// world follows the kind shown.
int CmdSetUnitMapSign(int nKind)
{
    return CallTargetNative(NATIVE_SET_MAP_SIGN_SETTING, GetDebugPointedOrHero(CLASS_ID_UNIT_BASE), nKind);
}

// The object-id text that would make the pointed object again, on the second screen display line.
int CmdShowObjectId()
{
    const CStoreable* pObject = GetDebugPointedObject(CLASS_ID_STOREABLE);
    IScreenNotices* pHost = GetScreenNotices();
    if (!pObject)
        return 0;
    const uint32_t anArgs[1] = {GuestWord(pObject)};
    const auto* szText =
        reinterpret_cast<const char*>(uintptr_t{CallNativeFromHost(NATIVE_GET_OBJECT_ID_TEXT, anArgs)});
    if (pHost)
        pHost->SetScreenDisplayLine(OBJECT_ID_LINE, CSStringW::FromAnsi(szText ? szText : ""), OBJECT_ID_LINE_TIME,
                                    {.bFade = true});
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

} // namespace

std::vector<SConsoleDecl> DescribeDebugObjectCommands()
{
    const SConsoleDecl scriptText =
        ConsoleCommand("Debug.ScriptText", CmdScriptText, "sends the text to the current level's scripts");
    return {
        scriptText,
        scriptText.Alias("Debug.TellScripts"),
        ConsoleCommand("Debug.SetUnitValueA", CmdSetUnitValueA,
                       "sets the 16-bit script value of the pointed unit or hero"),
        ConsoleCommand("Debug.SetUnitValueB", CmdSetUnitValueB, "sets the script byte of the pointed unit"),
        ConsoleCommand("Debug.SetPassiveState", CmdSetPassiveState,
                       "runs the pointed passive from one state to another"),
        ConsoleCommand("Debug.SetGateFlagA", CmdSetGateFlagA, "locks or unlocks the pointed gate"),
        ConsoleCommand("Debug.SetGateFlagB", CmdSetGateFlagB, "sets or clears the pointed gate's unlocked option"),
        ConsoleCommand("Debug.SetUnitModeByte", CmdSetUnitModeByte, "sets the idle choice of the pointed unit or hero"),
        ConsoleCommand("Debug.RemoveDeadUnits", CmdRemoveDeadUnits, "removes dead units within or beyond a radius"),
        ConsoleCommand("Debug.SetRunMode", CmdSetRunMode, "switches the pointed unit's running gait"),
        ConsoleCommand("Debug.SetGaitFlag", CmdSetGaitFlag, "switches the pointed unit's second gait bit"),
        ConsoleCommand("Debug.SetUnitMapSign", CmdSetUnitMapSign,
                       "the map-sign kind of the pointed unit or the hero (negative: its template's)"),
        ConsoleCommand("Debug.ShowObjectId", CmdShowObjectId,
                       "shows the pointed object's object-id text on the second screen display line"),
    };
}

namespace {

bool RegisterDebugObjectCommands()
{
    return RegisterConsoleDecls(DescribeDebugObjectCommands());
}

[[maybe_unused]] const bool s_bDebugObjectCommandsRegistered = RegisterDebugObjectCommands();

} // namespace
