#pragma once
// The campaigns a new game may start: the compiled campaign scripts under "Scripts\Campaigns", their
// display names and the difficulty levels each declares. The difficulties are read from the unit's
// difficulty table; the preselected level is the one a temporary instance selects once it has been
// created and initialised (its code runs in the script machine, as any campaign's does). Main thread
// only.
#include "enginecore/StdLib/Array.h"
#include "enginecore/StdLib/StringA.h"
#include "enginecore/StdLib/StringW.h"

constexpr const char* CAMPAIGNS_FOLDER = "Scripts\\Campaigns";
// The benchmark campaigns, which the campaign choice does not offer.
constexpr const char* BENCHMARKS_FOLDER = "Scripts\\Campaigns\\Benchmark";
// The script kind a campaign's data-file header carries as its id.
constexpr int CAMPAIGN_SCRIPT_KIND = 3;

// The file names of all valid compiled scripts ("*.zco") in the folder, sorted without regard to case.
void ListCompiledScripts(const char* szFolder, CSArray<CSStringA>& arrFiles);
// The file names of all valid campaign scripts, sorted without regard to case.
void ListCampaigns(CSArray<CSStringA>& arrFiles);
// 1 when at least one campaign is listed.
int HasCampaigns();
// One translated display name per file (empty when the header carries no name).
void GetCampaignNames(const CSArray<CSStringA>& arrFiles, CSArray<CSStringW>& arrNames);

struct SCampaignDifficulties {
    CSArray<CSStringW> arrNames;
    // The preselected level, -1 when the initialised instance's data select none.
    int nDefault = 0;
};
// The translated difficulty names of a campaign and the level its initialised instance selects; none
// when the script cannot be instantiated, declares no difficulty or declares one empty name.
SCampaignDifficulties GetCampaignDifficulties(const char* szFile);
