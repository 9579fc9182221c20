#pragma once
// The campaign script object: the one script host of a game that runs the campaign's script. The
// session creates it at campaign start, ticks it first in every world tick and raises the level events
// on it; its natives reach the session, the levels and the weather through their owners' interfaces.
#include "gamecore/ScriptRuntime/ScriptObject.h"
#include "gamecore/ZarnoC/ScriptApiRoutines.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

class CCampaignScriptObject : public CScriptObject {
public:
    static constexpr unsigned CLASS_ID = 0x4001;
    unsigned GetClassId() const override { return CLASS_ID; }
    bool AcceptsScriptKind(int nKind) const override { return nKind == SCRIPT_KIND_CAMPAIGN; }

    // Command 22 with (value, name): the game being started; a null name is passed as "".
    int CallCommand22(const char* szName, int32_t nValue);
    // Command 26 (network game dialogs): empties the three string arrays and int arrays 0 and 4, then
    // passes all eight.
    int CallCommand26(CScriptStringArray* apStrings[3], CScriptIntArray* apInts[5]);
    // Command 27 (network game dialogs): empties both arrays, then passes the name and them.
    int CallCommand27(const char* szName, CScriptStringArray* pFirst, CScriptStringArray* pSecond);
    // Command 28 with a console text.
    int CallCommand28(const char* szText);
    // The campaign's name for a save's location: event 35 (level script, flag, out) when the script has
    // it, else event 34 (level script, out). 0 without a level script object.
    int CallEvent34(uint32_t nLevelScript, int32_t bSaving, CSStringW& strOut);
};

// Runs the network towns script ("Scripts\Network\Towns.zco", campaign kind) once without owner and
// collects what its command 23 answers. The outputs are emptied first (int array 1 is passed as it came);
// nothing more happens when the script is missing, of another kind or cannot be created.
void LoadNetworkTownsScript(CSStringA& strOut, CScriptStringArray* apStrings[3], CScriptStringWArray* pWide,
                            CScriptIntArray* apInts[3]);
// The same script's command 26: the network missions (level names, ids, title keys; points, guild,
// dynamic, minimum players and available flags), every array emptied first.
void LoadNetworkMissionsScript(CScriptStringArray* apStrings[3], CScriptIntArray* apInts[5]);
// Its command 27: the start towns (ids and name keys) of a mission.
void LoadMissionTownsScript(const char* szMission, CScriptStringArray* pIds, CScriptStringArray* pNames);

// The weather setters of the campaign natives, shared with the debug console. Strengths are percent
// (clamped to 0..100). Weather A is rain, B snow; each stops the other at once. A null sound keeps the
// sound as it is; a negative wind direction keeps the direction.
void CampaignSetWeatherA(int32_t nStrength, const char* szSound, int32_t nVolume);
void CampaignSetWeatherB(int32_t nStrength);
void CampaignSetWind(int32_t nStrength, int32_t nDirection, const char* szSound, int32_t nVolume);

// The campaign natives' routines (SetRain, GetTimeOfDay, CreateGlobalScriptObject, ...).
const SScriptRoutine* GetCampaignScriptRoutines(int& nCount);
