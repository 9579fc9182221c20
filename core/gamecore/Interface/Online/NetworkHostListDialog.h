#pragma once
// The front-end screen that lists the hosts of network games on the local network: it searches when it
// opens and when asked again (the search runs on a thread of its own, so the screen keeps drawing), shows
// each host's description and address, and joins the selected one through the online game side, as the
// online service's game setup does. Main thread only, but for the search.
#include "gamecore/Interface/Menu/MainMenuDialogs.h"
#include "gamecore/network/NetworkSessionAddress.h"

#include <functional>
#include <future>
#include <vector>

constexpr int NETWORK_DIALOG_HOST_LIST = 15730;
// What the screen answers as its dialog kind; beside the online dialogs' kinds.
constexpr int DIALOG_KIND_NETWORK_HOST_LIST = 1040;
// Controls of its template.
constexpr int ID_NETWORK_HOSTS = 1051;
constexpr int ID_NETWORK_HOSTS_SEARCH = 1018;
constexpr int ID_NETWORK_HOSTS_JOIN = 1429;
// The line under the list that says a search runs or found no game.
constexpr int ID_NETWORK_HOSTS_STATUS = 1430;
// How long a search waits for answers, and how many hosts it lists at most.
constexpr uint32_t NETWORK_HOST_SEARCH_MS = 1000;
constexpr size_t NETWORK_HOSTS_LISTED = 64;

// What a search finds; the default asks the local network at the game port of the settings.
using NetworkHostFinder = std::function<std::vector<SFoundSession>()>;
// Null restores the default.
void SetNetworkHostFinder(NetworkHostFinder fnFind);

class CNetworkHostListDialog : public CMainMenuDialog {
public:
    ~CNetworkHostListDialog() override;
    int WindowProc(int nMessage, int nWParam, int nLParam) override;
    int GetDialogType() override { return DIALOG_KIND_NETWORK_HOST_LIST; }

    // Starts a search unless one runs.
    void Search();
    // Waits for a running search and shows what it found.
    void FinishSearch();
    const std::vector<SFoundSession>& GetHosts() const { return m_arrHosts; }

private:
    // Shows the search's result once it is there; true when it was.
    bool TakeSearchResult();
    int JoinSelectedHost();

    std::future<std::vector<SFoundSession>> m_search;
    std::vector<SFoundSession> m_arrHosts;
};

// Registers the screen among the front-end dialogs.
void RegisterNetworkHostListDialog();
