#pragma once
// The game session as the script runtime sees it: the player slots, the script host objects the
// session keeps (the campaign object, the list of global script objects, the world script objects of
// the loaded levels), the game clock and flags, and the weather, day-cycle and horizon values that
// campaign scripts steer and the world tick eases towards their targets.
//
// Reached through GetScriptSession(): the running game's session, which the shell implements and
// registers when its code is loaded; tests swap in their own. Main thread only.
#include "enginecore/StdLib/StringA.h"

#include <cstdint>
#include <initializer_list>

class CCampaignScriptObject;
class CGlobalScriptObject;
class CScriptObject;
class CSStringW;
class CWorld;
class CWorldScriptObject;
struct SHeroCharacterRecord;

// Values of the weather, the day cycle, the screen effect, the view-distance override and the world's
// edges; saved with the game state (the horizon keeps its own state beside the world configuration).
struct SSessionEnvironment {
    // Wind: strength 0..100 and direction (256 steps to a full turn), target and current.
    int32_t m_nWindTarget = 0;
    int32_t m_nWind = 0;
    uint8_t m_nWindDirectionTarget = 0;
    uint8_t m_nWindDirection = 0;
    CSStringA m_strWindSound;
    int32_t m_nWindSoundVolume = 0;
    // Rain and snow: strength 0..100, target and current; the two exclude each other.
    int32_t m_nRainTarget = 0;
    int32_t m_nRain = 0;
    CSStringA m_strRainSound;
    int32_t m_nRainSoundVolume = 0;
    int32_t m_nSnowTarget = 0;
    int32_t m_nSnow = 0;
    // The day-cycle clock in ticks, the day length and the two day-state points (0..255 of a day).
    int32_t m_nDayClock = 0;
    int32_t m_nDayLength = 30 * 60 * 24;
    int32_t m_nDayPoint1 = 64;
    int32_t m_nDayPoint2 = 192;
    int32_t m_bScreenEffect = 0;
    // The player's own view distance while a script overrides it; -100 while none does.
    int32_t m_nViewDistanceSaved = -100;
    // Level-border zone widths and end-of-world notice distances: low x, low y, high x, high y.
    int32_t m_anBorderZones[4] = {640, 640, 640, 640};
    int32_t m_anBorderNotices[4] = {960, 960, 960, 960};
    int32_t m_nVisibilityMode = 0;
};

// Default widths of the level-border zones and notice distances.
constexpr int32_t BORDER_ZONE_DEFAULT = 640;
constexpr int32_t BORDER_NOTICE_DEFAULT = 960;

class IScriptSession {
public:
    virtual ~IScriptSession() = default;

    // ---- players ----
    virtual int GetPlayerSlotCount() const = 0;
    virtual int GetLocalPlayerNumber() const = 0;
    // The script-side Player object of slot n (its player interface), or 0 for an empty slot or a
    // number outside the slots.
    virtual uint32_t GetPlayerObject(int nSlot) const = 0;
    // The hero of player n, or 0.
    virtual uint32_t GetPlayerHero(int nSlot) const = 0;
    // The character record the network game's configuration holds for player n; null for a number
    // outside its players.
    virtual const SHeroCharacterRecord* GetPlayerCharacterRecord(int nSlot) const = 0;

    // ---- script host objects ----
    virtual CCampaignScriptObject* GetCampaignScriptObject() const = 0;
    // Makes a new campaign object current (the previous one is released), loads the script and calls
    // its command 22 with the value and the game's name. Returns the new object, or null.
    virtual CCampaignScriptObject* StartCampaign(const char* szScript, const char* szName, int32_t nValue) = 0;
    virtual int GetGlobalScriptObjectCount() const = 0;
    virtual CGlobalScriptObject* GetGlobalScriptObject(int nIndex) const = 0;
    // Appends a new global script object that runs the script at the path; null for a null path.
    virtual CGlobalScriptObject* CreateGlobalScriptObject(const char* szPath) = 0;
    virtual int GetLevelCount() const = 0;
    // The first world script object of level slot n, or null.
    virtual CWorldScriptObject* GetLevelScriptObject(int nSlot) const = 0;
    // World script object k of level slot n in creation order, or null outside them.
    virtual CWorldScriptObject* GetWorldScriptObject(int nSlot, int nIndex) const = 0;
    // Loads a level file into slot n with a world script object running szScript.
    virtual void LoadLevel(const char* szLevel, const char* szScript, int nSlot) = 0;

    // ---- world events ----
    // Event nEvent with the values on the campaign object, the world script objects of level slot nSlot
    // and the global script objects, in that order, each only where its script has the event. With
    // bUntilAnswered the first non-zero answer ends the dispatch and is the result; otherwise 0.
    virtual int RaiseLevelEvent(int nSlot, int nEvent, std::initializer_list<uint32_t> values, bool bUntilAnswered) = 0;
    // Event nEvent for one script object or for all: with nTarget above 0 only the script object of that
    // number answers (the campaign object, else the first world script object of that number in level
    // slot order, else a global one), 0 when none has it. Otherwise the dispatch of RaiseLevelEvent runs
    // to its end and the largest answer is the result (0 when every answer is negative).
    virtual int RaiseTargetedEvent(int nTarget, int nSlot, int nEvent, std::initializer_list<uint32_t> values) = 0;
    // Command nCommand with the values on the receivers of RaiseLevelEvent, in its order, each only
    // where its script has the command.
    virtual void CallLevelCommand(int nSlot, int nCommand, std::initializer_list<uint32_t> values) = 0;
    // The script object of that number: the campaign object, else the first world script object of
    // that number in level slot order, else a global one; null for none or a number below 1.
    virtual CScriptObject* FindScriptObject(int nNumber) const = 0;

    // ---- clock and flags ----
    virtual int32_t GetGameTick() const = 0;
    virtual int32_t GetPlaySeconds() const = 0;
    virtual bool IsGameRunning() const = 0;
    virtual bool IsNetworkHost() const = 0;
    virtual bool IsNetworkClient() const = 0;
    virtual bool IsMainMenuScene() const = 0;
    // The network game configuration: the setting under the key (false when absent or no network
    // game), and word 66 of the parameter record that the local player's entry names (0 when none).
    virtual bool GetNetworkGameSetting(const char* szKey, CSStringA& strOut) const = 0;
    virtual int32_t GetLocalNetworkEntryValue() const = 0;
    // The world tick ends the game after the tick in which this was asked.
    virtual void RequestEndGame() = 0;
    // Keeps the campaign file, start text and third text of the network game to start next; nothing
    // unless a network game runs and none of the three is null.
    virtual void RequestNextGame(const char* szCampaignFile, const char* szStartText, const char* szThird) = 0;
    virtual bool IsEndGameRequested() const = 0;
    virtual SSessionEnvironment& GetEnvironment() = 0;

    // ---- the world tick's script step ----
    // Ticks the campaign object, then the global script objects (dropping those that asked for their
    // removal), and eases the weather towards its targets every third tick.
    virtual void TickScripts() = 0;
    // Releases every script host object and forgets the end-game request (a game ends).
    virtual void EndScripts() = 0;

    // ---- a level's further world script objects ----
    virtual int GetWorldScriptObjectCount(int nSlot) const = 0;
    // Appends a world script object of the level that runs the script at the path (also when the script
    // cannot be loaded); the session holds it until it finishes or the game ends.
    virtual CWorldScriptObject* CreateWorldScriptObject(CWorld& level, const char* szPath) = 0;

    // ---- the day cycle of the world clock: days in minutes, times of day in 256ths ----
    // A day of nMinutes with its dawn and dusk points, keeping the time of day; a length of 0 or less
    // keeps the day's length and sets only the points.
    virtual void SetDayCycle(int32_t nMinutes, int32_t nDawn, int32_t nDusk) = 0;
    // Moves the clock to the time within the current day (nothing when it is that time already).
    virtual void SetTimeOfDay(int32_t nTime) = 0;
    virtual int32_t GetTimeOfDay() const = 0;
    // Whether a change of the day's state (dawn or dusk) comes within nTicks; false without a level.
    virtual bool IsDayChangeNear(int32_t nTicks) const = 0;

    // ---- the horizon, the view distance and the world configuration ----
    // Asks for the horizon objects of a file; an empty or missing name forgets the request and clears
    // the horizon.
    virtual void SetHorizonFile(const char* szFile) = 0;
    // "first second command" for the horizon's pentagram; an empty text switches it off.
    virtual void SetHorizonPentagram(const char* szText) = 0;
    virtual void SetHorizonPentagramStrength(int32_t nPercent) = 0;
    // The view distance in per cent (-99 and above); below that the player's own comes back.
    virtual void SetViewDistanceOverride(int32_t nPercent) = 0;
    // Day-state keys and/or sky names from a world configuration file, blended in over nTicks.
    virtual void LoadWorldConfig(const char* szFile, bool bKeys, bool bNames, int32_t nTicks) = 0;

    // ---- players, further ----
    // The player's name (or its guild's name) of slot n; null for an empty slot or one outside the slots.
    virtual const CSStringW* GetPlayerName(int nSlot, bool bGuild) const = 0;
    // The player-group record of slot n: its index in the session's group table, -1 for an empty slot, a
    // player of no group or an index outside the table. A record's value is kept for scripts.
    virtual int GetPlayerGroup(int nSlot) const = 0;
    virtual int32_t GetPlayerGroupValue(int nGroup) const = 0;
    virtual void SetPlayerGroupValue(int nGroup, int32_t nValue) = 0;
    // Ends a running fast-forward (a script shows the player something).
    virtual void StopFastForward() = 0;
    // Plays a video cut-scene on this machine, or keeps it until the one playing ends; 0 when the film
    // does not exist and no game end was asked for with it (nOption is the video dialog's, bNotify ends
    // the game when the video does).
    virtual int RequestVideoCutscene(const char* szName, int32_t nOption, int32_t bNotify) = 0;
};

IScriptSession& GetScriptSession();
// Installs a session; null goes back to the game's; returns the one it replaces (null for the stand-in).
IScriptSession* SetScriptSession(IScriptSession* pSession);
// The shell names the function that answers the game's own session (made on first use); true.
bool RegisterGameScriptSession(IScriptSession& (*pfnGameSession)());

// Moves a current strength one step towards its target, and a direction one step the short way round.
int32_t StepTowards(int32_t nCurrent, int32_t nTarget);
uint8_t StepDirectionTowards(uint8_t nCurrent, uint8_t nTarget);
