/*
 * Feeds the network game's mission choice from the game scripts and the current player profile. A
 * caller of the INetworkMissionSource interface gets plain vectors, because the script arrays are
 * local to each call and the results are copied out of them. Nothing is cached here, so each call
 * runs the script loading again.
 */
#include "gamecore/App/NetworkMissionSource.h"

#include "gamecore/App/PlayerProfiles.h"
#include "gamecore/Interface/Online/SetupZNGameDialog.h"
#include "gamecore/ZarnoC/CampaignScriptObject.h"
#include "gamecore/ZarnoC/ScriptArrays.h"

namespace {

class CGameMissionSource final : public INetworkMissionSource {
public:
    std::vector<SNetworkMission> LoadMissions() override
    {
        CScriptStringArray levels, ids, titles;
        CScriptIntArray points, guilds, dynamic, minimum, available;
        // The loader receives the arrays by position only, so the order here must match the order
        // it fills them in.
        CScriptStringArray* apStrings[3] = {&levels, &ids, &titles};
        CScriptIntArray* apInts[5] = {&points, &guilds, &dynamic, &minimum, &available};
        LoadNetworkMissionsScript(apStrings, apInts);
        std::vector<SNetworkMission> missions;
        // The arrays run in parallel: entry i of all eight describes one mission, and the number
        // of levels decides how many missions there are.
        for (int i = 0; i < levels.GetSize(); ++i)
            missions.push_back({ScriptStringAt(levels, i), ScriptStringAt(ids, i), ScriptStringAt(titles, i),
                ScriptIntAt(points, i), ScriptIntAt(guilds, i), ScriptIntAt(dynamic, i), ScriptIntAt(minimum, i),
                ScriptIntAt(available, i)});
        return missions;
    }
    std::vector<SMissionTown> LoadMissionTowns(const std::string& strMissionId) override
    {
        CScriptStringArray ids, names;
        LoadMissionTownsScript(strMissionId.c_str(), &ids, &names);
        std::vector<SMissionTown> towns;
        for (int i = 0; i < ids.GetSize(); ++i)
            towns.push_back({ScriptStringAt(ids, i), ScriptStringAt(names, i)});
        return towns;
    }
    std::u16string GetNetworkPlayerName() override { return std::u16string(GetPlayerName().GetView()); }
};

} // namespace

void InstallNetworkMissionSource(bool bInstall)
{
    // Static, since only its address is handed over and it must outlive this call.
    static CGameMissionSource s_source;
    SetNetworkMissionSource(bInstall ? &s_source : nullptr);
}
