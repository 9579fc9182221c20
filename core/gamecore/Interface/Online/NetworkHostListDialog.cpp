/*
 * Searches for hosts in the background and turns the result into list rows that can be joined.
 * Opening the screen or pressing the search button launches the finder through std::async, and the
 * timer message polls the future and fills the list once it is ready. The future doubles as the
 * "search running" flag, and the found hosts are kept in row order so that a selected row leads
 * back to its URL.
 */
#include "gamecore/Interface/Online/NetworkHostListDialog.h"

#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Items/InterfaceRoot.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/network/Online/OnlineGameSide.h"
#include "gamecore/network/Online/OnlineText.h"

#include <chrono>

namespace {

// Runs on the search's thread, the port lookup included, so it must not touch the dialog.
std::vector<SFoundSession> FindLocalSessions()
{
    return FindSessions(SESSION_SEARCH_ADDRESS, ReadNetworkGamePort(), NETWORK_HOST_SEARCH_MS, NETWORK_HOSTS_LISTED);
}

NetworkHostFinder& HostFinder()
{
    static NetworkHostFinder s_fnFind = FindLocalSessions;
    return s_fnFind;
}

CSListBox* HostList(CSDialog& dialog)
{
    return dynamic_cast<CSListBox*>(dialog.GetDlgItem(ID_NETWORK_HOSTS));
}

// "description (address:port)"; a host without a description shows its address alone.
CSStringW HostLine(const SFoundSession& host)
{
    std::string strAddress;
    uint16_t nPort = 0;
    // A URL that does not parse is shown whole, so the host still gets a row.
    std::string strLine = ParseHostUrl(host.m_strUrl.c_str(), strAddress, nPort)
                              ? strAddress + ":" + std::to_string(nPort)
                              : host.m_strUrl;
    if (!host.m_strDescription.empty())
        strLine = host.m_strDescription + " (" + strLine + ")";
    return CSStringW::FromAnsi(strLine.c_str());
}

void ShowSearchStatus(CSDialog& dialog, const char* szKey)
{
    SetFormFieldText(dialog, ID_NETWORK_HOSTS_STATUS, szKey ? TranslateOnline(szKey) : std::u16string());
}

CMainMenuDialog* CreateHostListDialog()
{
    return new CNetworkHostListDialog;
}

} // namespace

void SetNetworkHostFinder(NetworkHostFinder fnFind)
{
    HostFinder() = fnFind ? std::move(fnFind) : NetworkHostFinder(FindLocalSessions);
}

CNetworkHostListDialog::~CNetworkHostListDialog()
{
    // A search still running ends within its wait; nothing of it outlives the screen.
    if (m_search.valid())
        m_search.wait();
}

int CNetworkHostListDialog::WindowProc(int nMessage, int nWParam, int nLParam)
{
    switch (nMessage) {
    case DMSG_CREATE:
        Search();
        break;
    case DMSG_TIMER:
        TakeSearchResult();
        break;
    case DMSG_COMMAND:
        if (nWParam == ID_NETWORK_HOSTS_SEARCH) {
            Search();
            return 1;
        }
        // A join that did not go ahead falls through to the base class, as does a double click
        // without a usable selection.
        if (nWParam == ID_NETWORK_HOSTS_JOIN && JoinSelectedHost())
            return 1;
        if (nWParam == ID_MENU_BACK) {
            // Showing another screen may drop the last reference to this one while its method is
            // still running.
            const DialogRef pKeep = HoldDialog(this);
            ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
            return 1;
        }
        break;
    case IMSG_LBUTTONDBLCLK:
        if (nWParam == ID_NETWORK_HOSTS && JoinSelectedHost())
            return 1;
        break;
    default:
        break;
    }
    return CMainMenuDialog::WindowProc(nMessage, nWParam, nLParam);
}

void CNetworkHostListDialog::Search()
{
    // The future stays valid from the launch until its result is taken, so a request is also
    // ignored when a search has finished but the timer has not collected it yet.
    if (m_search.valid())
        return;
    // The launch policy forces a separate thread instead of a deferred call. std::async copies the
    // finder, so replacing it meanwhile affects the next search and not this one.
    m_search = std::async(std::launch::async, HostFinder());
    ShowSearchStatus(*this, "translateNetworkHostsSearching");
}

void CNetworkHostListDialog::FinishSearch()
{
    if (m_search.valid())
        m_search.wait();
    TakeSearchResult();
}

bool CNetworkHostListDialog::TakeSearchResult()
{
    // A wait of zero seconds just polls, so the timer message never blocks on a running search.
    if (!m_search.valid() || m_search.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    // get() leaves the future invalid, which is what allows Search to start again.
    m_arrHosts = m_search.get();
    if (CSListBox* pList = HostList(*this)) {
        pList->ResetContent();
        for (const SFoundSession& host : m_arrHosts)
            pList->InsertLine(pList->GetCount(), HostLine(host));
        if (pList->GetCount() > 0)
            pList->SetCurSel(0, 1);
    }
    ShowSearchStatus(*this, m_arrHosts.empty() ? "translateNetworkHostsNoneFound" : nullptr);
    return true;
}

int CNetworkHostListDialog::JoinSelectedHost()
{
    const int nSelected = GetSelectedListLine(HostList(*this));
    // Row n stands for m_arrHosts[n], as both are replaced together. A negative row means there is
    // no selection to join.
    if (nSelected < 0 || nSelected >= int(m_arrHosts.size()))
        return 0;
    return GetOnlineGameSide().JoinSession(0, m_arrHosts[size_t(nSelected)].m_strUrl, 0) ? 1 : 0;
}

void RegisterNetworkHostListDialog()
{
    RegisterMainMenuDialog("BkgZNServer", NETWORK_DIALOG_HOST_LIST, CreateHostListDialog, 0);
}
