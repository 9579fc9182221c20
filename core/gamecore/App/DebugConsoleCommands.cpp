/*
 * Registers a table of console commands that change the running game: rate, time of day, world
 * configuration, view distance, wind, weather, party relations, campaign and script calls. The
 * console calls a handler with an int or with the raw text, which the handler reads word by word
 * through CCommandArguments. Apart from the campaign command, which tests the session instead, the
 * handlers written here ask the debug-command gate before they change anything and answer 0 when
 * it is closed. Registration happens during static initialization, with the names taken by index
 * from one list.
 */
#include "gamecore/App/DebugConsoleCommands.h"

#include "enginecore/Misc/Console.h"
#include "gamecore/App/CommandArguments.h"
#include "gamecore/App/SessionState.h"
#include "gamecore/App/WorldClock.h"
#include "gamecore/App/WorldConfig.h"
#include "gamecore/Session/PartyRelations.h"
#include "gamecore/Session/ScriptSession.h"
#include "gamecore/Session/Session.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/ScriptUnitReload.h"

#include <algorithm>
#include <iterator>

namespace {

// Capacities of the words the commands read.
constexpr int MAX_FILE_WORD = 259;
constexpr int MAX_SOUND_WORD = 255;
constexpr int MAX_GAME_RATE = 1000;
constexpr int MAX_TIME_OF_DAY = 255;

// The order matters: registration picks names by index, so a name inserted in the middle shifts
// the later ones onto the wrong handlers. The closing null ends the list for readers of
// GetDebugConsoleCommandNames and is not registered.
const char* const COMMAND_NAMES[] = {
    "Debug.EnableDebugCommands", "Debug.CampaignCommand", "Debug.ReloadScripts", "Debug.SetGameRate",
    "Debug.SetTimeOfDay",        "Debug.SetDayCycle",     "Debug.LoadWorldConfig", "Debug.SetViewDistancePercent",
    "Debug.SetWind",             "Debug.SetWeatherA",     "Debug.SetWeatherB",   "Debug.AddPartyRelation",
    "Debug.RemovePartyRelation", nullptr,
};

// Campaign commands go to the campaign's script, which runs only in a running single-player game.
void CmdCampaignCommand(const char* szText)
{
    const SSession& session = GetSession();
    CCampaignScriptObject* pCampaign = GetScriptSession().GetCampaignScriptObject();
    if (!session.m_bGameRunning || session.m_nGameKind == GAME_KIND_STILL || IsNetworkSession() ||
        session.m_bChannelGame || !pCampaign)
        return;
    // A null text goes on as an empty one, so the script object is not handed a null pointer.
    pCampaign->CallCommand28(szText ? szText : "");
}

int CmdReloadScripts()
{
    // Passes on the reload's own result, unlike the setters, which answer a fixed 1.
    return IsDebugCommandGateOpen() ? ReloadAllChangedScriptUnits() : 0;
}

int CmdSetGameRate(int nRate)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    // Out-of-range rates are pulled in, not refused: 0 becomes 1 and 5000 becomes 1000, so this
    // command cannot set a rate of zero.
    GetSession().m_nGameRate = std::clamp(nRate, 1, MAX_GAME_RATE);
    return 1;
}

int CmdSetTimeOfDay(int nPosition)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    SetTimeOfDay(std::clamp(nPosition, 0, MAX_TIME_OF_DAY));
    return 1;
}

int CmdSetDayCycle(const char* szText)
{
    CCommandArguments args("Debug.SetDayCycle", szText);
    int nSeconds = 0, nDawn = 0, nDusk = 0;
    // The gate is tested first, so no argument is read while it is closed. All three numbers must
    // be there before the cycle changes.
    if (!IsDebugCommandGateOpen() || !args.Int(nSeconds) || !args.Int(nDawn) || !args.Int(nDusk))
        return 0;
    SetDayCycleSeconds(nSeconds, nDawn, nDusk);
    return 1;
}

int CmdLoadWorldConfig(const char* szText)
{
    CCommandArguments args("Debug.LoadWorldConfig", szText);
    CSStringA strFile;
    int bKeys = 0, bNames = 0, nTicks = 0;
    if (!IsDebugCommandGateOpen() || !args.Word(strFile, MAX_FILE_WORD) || !args.Int(bKeys) || !args.Int(bNames) ||
        !args.Int(nTicks))
        return 0;
    LoadWorldConfig(strFile, bKeys != 0, bNames != 0, nTicks);
    return 1;
}

int CmdSetViewDistancePercent(int nPercent)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    SetViewDistancePercent(nPercent);
    return 1;
}

// Strength and direction, then an optional sound word ("null": no sound) and its volume.
int CmdSetWind(const char* szText)
{
    CCommandArguments args("Debug.SetWind", szText);
    int nStrength = 0, nDirection = 0, nVolume = 0;
    CSStringA strSound;
    if (!IsDebugCommandGateOpen() || !args.Int(nStrength) || !args.Int(nDirection))
        return 0;
    const bool bSound = args.Word(strSound, MAX_SOUND_WORD);
    // A missing sound word is allowed, but a refused one ends the command before the wind changes.
    if (args.IsRefused())
        return 0;
    args.Int(nVolume);
    // Three cases stay distinct: "5 90" passes a null pointer, "5 90 null" an empty string, and
    // any other third word is passed as the sound.
    const char* szSound = !bSound ? nullptr : IsNullWord(strSound) ? "" : strSound.GetText();
    CampaignSetWind(nStrength, nDirection, szSound, nVolume);
    return 1;
}

// Strength, then an optional sound word (not "null") and its volume.
int CmdSetWeatherA(const char* szText)
{
    CCommandArguments args("Debug.SetWeatherA", szText);
    int nStrength = 0, nVolume = 0;
    CSStringA strSound;
    if (!IsDebugCommandGateOpen() || !args.Int(nStrength))
        return 0;
    // Unlike the wind command, "null" and a missing word come to the same here: both pass a null
    // pointer as the sound.
    const bool bSound = args.Word(strSound, MAX_SOUND_WORD) && !IsNullWord(strSound);
    if (args.IsRefused())
        return 0;
    args.Int(nVolume);
    CampaignSetWeatherA(nStrength, bSound ? strSound.GetText() : nullptr, nVolume);
    return 1;
}

int CmdSetWeatherB(int nStrength)
{
    if (!IsDebugCommandGateOpen())
        return 0;
    CampaignSetWeatherB(nStrength);
    return 1;
}

// Two party numbers; pfnChange adds or removes their relation.
int ChangePartyRelation(const char* szCommand, const char* szText, void (*pfnChange)(int, int))
{
    CCommandArguments args(szCommand, szText);
    int nParty = 0, nOther = 0;
    if (!IsDebugCommandGateOpen() || !args.Int(nParty) || !args.Int(nOther))
        return 0;
    pfnChange(nParty, nOther);
    return 1;
}

int CmdAddPartyRelation(const char* szText)
{
    return ChangePartyRelation("Debug.AddPartyRelation", szText, AddPartyRelation);
}

int CmdRemovePartyRelation(const char* szText)
{
    return ChangePartyRelation("Debug.RemovePartyRelation", szText, RemovePartyRelation);
}

bool RegisterDebugConsoleCommands()
{
    // Sized from the name list less its null, 13 entries; a new command needs both a name and an
    // Init line.
    CConsoleCmd cmds[std::size(COMMAND_NAMES) - 1];
    int n = 0;
    cmds[n++].InitIntFuncNoArg(COMMAND_NAMES[0], EnableDebugCommands);
    cmds[n++].InitProcString(COMMAND_NAMES[1], CmdCampaignCommand);
    cmds[n++].InitIntFuncNoArg(COMMAND_NAMES[2], CmdReloadScripts);
    cmds[n++].InitIntFuncInt(COMMAND_NAMES[3], CmdSetGameRate);
    cmds[n++].InitIntFuncInt(COMMAND_NAMES[4], CmdSetTimeOfDay);
    cmds[n++].InitIntFuncString(COMMAND_NAMES[5], CmdSetDayCycle);
    cmds[n++].InitIntFuncString(COMMAND_NAMES[6], CmdLoadWorldConfig);
    cmds[n++].InitIntFuncInt(COMMAND_NAMES[7], CmdSetViewDistancePercent);
    cmds[n++].InitIntFuncString(COMMAND_NAMES[8], CmdSetWind);
    cmds[n++].InitIntFuncString(COMMAND_NAMES[9], CmdSetWeatherA);
    cmds[n++].InitIntFuncInt(COMMAND_NAMES[10], CmdSetWeatherB);
    cmds[n++].InitIntFuncString(COMMAND_NAMES[11], CmdAddPartyRelation);
    cmds[n++].InitIntFuncString(COMMAND_NAMES[12], CmdRemovePartyRelation);
    return GetConsole().RegisterTable(cmds, n);
}

// The initializer exists for its side effect. COMMAND_NAMES holds only constants, so it is ready
// before this runs.
[[maybe_unused]] const bool s_bRegistered = RegisterDebugConsoleCommands();

} // namespace

const char* const* GetDebugConsoleCommandNames()
{
    return COMMAND_NAMES;
}
