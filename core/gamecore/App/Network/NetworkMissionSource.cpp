/*
 * Runs the campaign scripts that list network missions and their start towns, and turns the
 * parallel arrays they fill into one record per entry. Nothing is cached: each load call runs its
 * script again. One shared source object serves the installed interface until it is uninstalled.
 */
#include "gamecore/App/Network/NetworkMissionSource.h"

#include "gamecore/App/Saves/PlayerProfiles.h"
#include "gamecore/Interface/Online/SetupZNGameDialog.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

#include <memory>

namespace {

class CGameMissionSource final : public INetworkMissionSource {
public:
    // The arrays are handed to script code, so they live in the engine's heap, never on this stack.
    std::vector<SNetworkMission> LoadMissions() override
    {
        auto pStrings = std::make_unique<CScriptStringArray[]>(3);
        auto pInts = std::make_unique<CScriptIntArray[]>(5);
        CScriptStringArray* apStrings[3] = {&pStrings[0], &pStrings[1], &pStrings[2]};
        CScriptIntArray* apInts[5] = {&pInts[0], &pInts[1], &pInts[2], &pInts[3], &pInts[4]};
        // The script call takes tables of pointers, so both tables point into the blocks above,
        // which are freed when this method returns.
        LoadNetworkMissionsScript(apStrings, apInts);
        const CScriptStringArray &levels = pStrings[0], &ids = pStrings[1], &titles = pStrings[2];
        std::vector<SNetworkMission> missions;
        // The level array alone sets the number of missions; index i in the other seven arrays
        // describes the same mission.
        for (int i = 0; i < levels.GetSize(); ++i)
            missions.push_back({ScriptStringAt(levels, i), ScriptStringAt(ids, i), ScriptStringAt(titles, i),
                ScriptIntAt(pInts[0], i), ScriptIntAt(pInts[1], i), ScriptIntAt(pInts[2], i), ScriptIntAt(pInts[3], i),
                ScriptIntAt(pInts[4], i)});
        return missions;
    }
    std::vector<SMissionTown> LoadMissionTowns(const std::string& strMissionId) override
    {
        auto pLists = std::make_unique<CScriptStringArray[]>(2);
        LoadMissionTownsScript(strMissionId.c_str(), &pLists[0], &pLists[1]);
        std::vector<SMissionTown> towns;
        // The first list sets the count, and the second is read at the same index.
        for (int i = 0; i < pLists[0].GetSize(); ++i)
            towns.push_back({ScriptStringAt(pLists[0], i), ScriptStringAt(pLists[1], i)});
        return towns;
    }
    std::u16string GetNetworkPlayerName() override { return std::u16string(GetPlayerName().GetView()); }
};

} // namespace

void InstallNetworkMissionSource(bool bInstall)
{
    // Static, because the installed pointer must stay valid after this function returns.
    static CGameMissionSource s_source;
    SetNetworkMissionSource(bInstall ? &s_source : nullptr);
}
