#pragma once
// The campaign script object: the one script host of a game that runs the campaign's script. The
// session creates it at campaign start, ticks it first in every world tick and raises the level events
// on it; its natives reach the session, the levels and the weather through their owners' interfaces.
#include "gamecore/ZarnoC/ScriptApiRoutines.h"
#include "gamecore/ZarnoC/ScriptObject.h"

class CCampaignScriptObject : public CScriptObject {
public:
    static constexpr unsigned CLASS_ID = 0x4001;
    unsigned GetClassId() const override { return CLASS_ID; }
    bool AcceptsScriptKind(int nKind) const override { return nKind == SCRIPT_KIND_CAMPAIGN; }

    // Command 22 with (value, name): the game being started; a null name is passed as "".
    int CallCommand22(const char* szName, int32_t nValue);
};

// The campaign natives' routines (SetRain, GetTimeOfDay, CreateGlobalScriptObject, ...).
const SScriptRoutine* GetCampaignScriptRoutines(int& nCount);
