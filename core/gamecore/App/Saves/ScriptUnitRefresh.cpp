/*
 * Reloads those listed script units whose file now comes from the script update archive.
 * RefreshUpdatedScriptUnits walks the path table, asks the file manager which archive supplies
 * each path, and passes the matching GUIDs and names to ReloadAllScriptUnits in one call. A unit's
 * index in the table is its identity, shared by the path and GUID getters.
 */
#include "gamecore/App/Saves/ScriptUnitRefresh.h"

#include "enginecore/ResourceSystem/FileManager.h"
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "gamecore/ScriptRuntime/ScriptUnitReload.h"

#include <strings.h>

namespace {

// The order matters: GetScriptUnitRefreshGuid derives a unit's GUID from its position here, so
// inserting, removing or moving an entry gives other units different GUIDs.
const char* const SCRIPT_UNIT_REFRESH_PATHS[SCRIPT_UNIT_REFRESH_COUNT] = {
    "Scripts\\Campaigns\\QuellmoorCampaign.zco",
    "Scripts\\Campaigns\\MainMenu\\MainMenuCampaign_1.zco",
    "Scripts\\Campaigns\\Missions\\EmptyMission.zco",
    "Scripts\\Campaigns\\Missions\\MainMenuMission.zco",
    "Scripts\\Campaigns\\Missions\\Mission_E01.zco",
    "Scripts\\Campaigns\\Missions\\PBandits.zco",
    "Scripts\\Campaigns\\Missions\\PDialogUnits.zco",
    "Scripts\\Campaigns\\Missions\\PNames.zco",
    "Scripts\\Campaigns\\Missions\\PQuests.zco",
    "Scripts\\Campaigns\\Missions\\PQuestsMulti.zco",
    "Scripts\\Campaigns\\Missions\\PTown.zco",
    "Scripts\\Campaigns\\Missions\\QuellmoorAchievements.zco",
    "Scripts\\Campaigns\\Missions\\QuellmoorContainers.zco",
    "Scripts\\Campaigns\\Missions\\QuellmoorEnemies.zco",
    "Scripts\\Campaigns\\Missions\\QuellmoorHeroControl.zco",
    "Scripts\\Campaigns\\Missions\\QuellmoorLights.zco",
    "Scripts\\Campaigns\\Missions\\QuellmoorMusic.zco",
    "Scripts\\Campaigns\\Missions\\QuellmoorSounds.zco",
    "Scripts\\Campaigns\\Missions\\QuellmoorTeleports.zco",
    "Scripts\\Campaigns\\Missions\\QuellmoorWeather.zco",
    "Scripts\\Network\\MissionCampaign.zco",
    "Scripts\\Network\\MissionHorseRacing.zco",
    "Scripts\\Network\\MissionTeamAssault.zco",
    "Scripts\\Network\\MissionTeamDeathmatch.zco",
    "Scripts\\Network\\MissionTeamMonsterHunt.zco",
    "Scripts\\Network\\MissionTeamRustling.zco",
    "Scripts\\Network\\TownCampaign.zco",
    "Scripts\\Network\\Towns.zco",
    "Scripts\\RPGCompute\\RPGCompute.zco",
    "Scripts\\Units\\Hero.zco",
    "Scripts\\Units\\Unit.zco",
    "Scripts\\Units\\UnitBase.zco",
};

} // namespace

const char* GetScriptUnitRefreshPath(int nIndex)
{
    return nIndex >= 0 && nIndex < SCRIPT_UNIT_REFRESH_COUNT ? SCRIPT_UNIT_REFRESH_PATHS[nIndex] : nullptr;
}

// The Hero.zco entry at index 29 gets the last byte 0x1D. The index is not checked here, unlike in
// GetScriptUnitRefreshPath, so callers must stay within the table.
SGuid GetScriptUnitRefreshGuid(int nIndex)
{
    // The released units' GUIDs share every byte but the last, which is the entry's index.
    return {0x5C0DE121, 0x51E1, 0x4A7E, {0x9E, 0x3A, 0x51, 0x7B, 0x2D, 0x64, 0x0F, uint8_t(nIndex)}};
}

int RefreshUpdatedScriptUnits()
{
    CSArray<SGuid> arrGuids;
    CSArray<CSStringA> arrNames;
    for (int i = 0; i < SCRIPT_UNIT_REFRESH_COUNT; ++i) {
        const CSStringA strArchive = CFileManager::GetArchiveName(SCRIPT_UNIT_REFRESH_PATHS[i]);
        // Archive names are compared without regard to case.
        if (strcasecmp(strArchive.GetText(), SCRIPT_UPDATE_ARCHIVE) != 0)
            continue;
        // Both arrays grow together, so the same position in each means the same unit even though
        // skipped entries make it differ from the table index.
        arrGuids.Add(GetScriptUnitRefreshGuid(i));
        arrNames.Add(CSStringA(SCRIPT_UNIT_REFRESH_PATHS[i]));
    }
    // With no match the reload is not called at all and the result is 0.
    return arrGuids.IsEmpty() ? 0 : ReloadAllScriptUnits(arrGuids, arrNames);
}
