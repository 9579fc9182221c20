// The local network's host list: it searches when it opens, lists each host's description and address,
// searches again on request, and joins the selected host by its URL; with nothing selected it joins
// nothing.
#include "gamecore/Interface/Online/NetworkHostListDialog.h"

#include "OnlineDialogFixture.h"
#include "gamecore/App/Hosts/MenuHosts.h"
#include "gamecore/Interface/Controls/ListBox.h"
#include "gamecore/Interface/Menu/MainScreenDialog.h"
#include "gamecore/Interface/Online/FormFields.h"
#include "gamecore/network/Online/OnlineText.h"

#include <gtest/gtest.h>

namespace {

// The finder installed here returns m_arrHosts as it stands when a search runs, so a test changes
// what the network answers by editing the vector before it opens the list or searches again.
class NetworkHostListDialogTest : public COnlineDialogTest {
protected:
    void SetUp() override
    {
        COnlineDialogTest::SetUp();
        CDialogTemplateWriter writer;
        writer.Define("IDD_HOSTS", NETWORK_DIALOG_HOST_LIST);
        writer.Define("IDC_LIST", ID_NETWORK_HOSTS);
        writer.Define("IDC_STATUS", ID_NETWORK_HOSTS_STATUS);
        writer.BeginDialog("IDD_HOSTS", 0, 0, 400, 300, "WS_VISIBLE");
        writer.Control("LISTBOX", false, "", "IDC_LIST", 10, 10, 300, 120);
        writer.Control("LTEXT", true, "", "IDC_STATUS", 10, 140, 300, 20);
        writer.EndDialog();
        WritePlainDialogs(writer, {{"IDD_MAIN", MAIN_MENU_SCREEN}});
        LoadTemplates(writer);
        // Replaces the registrar set by the base fixture, so the online rows have to be registered
        // here too, before the host list's own. The base TearDown clears it again.
        SetMainMenuRowsRegistrar([] {
            RegisterOnlineMainMenuDialogs();
            RegisterNetworkHostListDialog();
        });
        // The finder captures this fixture and must not be called once the fixture is gone, hence
        // the reset in TearDown.
        SetNetworkHostFinder([this] {
            ++m_nSearches;
            return m_arrHosts;
        });
    }
    void TearDown() override
    {
        SetNetworkHostFinder(nullptr);
        COnlineDialogTest::TearDown();
    }
    // Finishes the search before it returns, so a caller finds the rows and the search count
    // settled. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    CNetworkHostListDialog& Open()
    {
        auto* pDialog = dynamic_cast<CNetworkHostListDialog*>(ShowMainMenuDialog(NETWORK_DIALOG_HOST_LIST, 0));
        EXPECT_NE(pDialog, nullptr);
        pDialog->FinishSearch();
        return *pDialog;
    }
    static CSListBox& List(CSDialog& dialog) { return *dynamic_cast<CSListBox*>(dialog.GetDlgItem(ID_NETWORK_HOSTS)); }

    std::vector<SFoundSession> m_arrHosts;
    int m_nSearches = 0;
};

} // namespace

TEST_F(NetworkHostListDialogTest, TheListShowsTheHostsFoundAndSearchesAgainOnRequest)
{
    // One host with a description and one without: the first row reads as description with the
    // address in brackets, the second as the bare address.
    m_arrHosts = {{FormatHostUrl("192.168.1.20", 6073), "Scripts\\Campaign.zco"}, {FormatHostUrl("10.0.0.5", 17771), ""}};
    CNetworkHostListDialog& dialog = Open();
    EXPECT_EQ(dialog.GetDialogType(), DIALOG_KIND_NETWORK_HOST_LIST);
    EXPECT_EQ(m_nSearches, 1);
    CSListBox& list = List(dialog);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Text(list.GetLineText(0)), u"Scripts\\Campaign.zco (192.168.1.20:6073)");
    EXPECT_EQ(Text(list.GetLineText(1)), u"10.0.0.5:17771");
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(GetFormFieldText(dialog, ID_NETWORK_HOSTS_STATUS), u"") << "a list of hosts needs no word";

    m_arrHosts.pop_back();
    dialog.WindowProc(DMSG_COMMAND, ID_NETWORK_HOSTS_SEARCH, 0);
    dialog.FinishSearch();
    EXPECT_EQ(m_nSearches, 2);
    EXPECT_EQ(list.GetCount(), 1) << "a host that no longer answers is gone";

    // A search that finds nothing says so, and a new one says that it searches.
    m_arrHosts.clear();
    dialog.WindowProc(DMSG_COMMAND, ID_NETWORK_HOSTS_SEARCH, 0);
    dialog.FinishSearch();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(GetFormFieldText(dialog, ID_NETWORK_HOSTS_STATUS), TranslateOnline("translateNetworkHostsNoneFound"));
}

TEST_F(NetworkHostListDialogTest, JoinTakesTheSelectedHostsUrlAndNothingWithoutASelection)
{
    // No hosts are set yet, so the list opens without rows and there is nothing to select.
    CNetworkHostListDialog& empty = Open();
    empty.WindowProc(DMSG_COMMAND, ID_NETWORK_HOSTS_JOIN, 0);
    EXPECT_TRUE(m_side.joinedHosts.empty());

    m_arrHosts = {{FormatHostUrl("192.168.1.20", 6073), "A"}, {FormatHostUrl("192.168.1.21", 6073), "B"}};
    CNetworkHostListDialog& dialog = Open();
    // Row 0 is the one selected on opening, so choosing row 1 shows that the join follows the
    // selection: a join that ignored it would give the address ending in 20.
    List(dialog).SetCurSel(1, 1);
    EXPECT_EQ(dialog.WindowProc(DMSG_COMMAND, ID_NETWORK_HOSTS_JOIN, 0), 1);
    ASSERT_EQ(m_side.joinedHosts.size(), 1u);
    EXPECT_EQ(m_side.joinedHosts[0], FormatHostUrl("192.168.1.21", 6073));
}

// The front end's way in: the main screen's local network entry opens the list through the shell, and
// the host chosen there is joined.
TEST_F(NetworkHostListDialogTest, TheMainScreensLocalNetworkEntryOpensTheListAndTheChosenHostIsJoined)
{
    CMainMenuShellHost shell;
    // The shell is a local object, so the previous host is kept and put back at the end, before
    // the shell is destroyed and TearDown closes the menu.
    IMainMenuHost* pBefore = SetMainMenuHost(&shell);
    m_arrHosts = {{FormatHostUrl("192.168.1.20", 6073), "A"}, {FormatHostUrl("192.168.1.21", 6073), "B"}};
    CMainMenuDialog* pScreen = ShowMainMenuDialog(MAIN_MENU_SCREEN, 0);
    ASSERT_NE(pScreen, nullptr);
    EXPECT_EQ(pScreen->WindowProc(DMSG_COMMAND, ID_MAIN_LOCAL_NETWORK, 0), 1);
    // The screen changes within the command itself, so the list is already the current dialog
    // here.
    auto* pList = dynamic_cast<CNetworkHostListDialog*>(GetCurrentMainMenuDialog());
    ASSERT_NE(pList, nullptr) << "the host list stands in the main screen's place";
    // This list was not opened through Open(), so its search has to be finished here before the
    // hosts are counted.
    pList->FinishSearch();
    ASSERT_EQ(pList->GetHosts().size(), 2u);
    List(*pList).SetCurSel(1, 1);
    EXPECT_EQ(pList->WindowProc(DMSG_COMMAND, ID_NETWORK_HOSTS_JOIN, 0), 1);
    ASSERT_EQ(m_side.joinedHosts.size(), 1u);
    EXPECT_EQ(m_side.joinedHosts[0], FormatHostUrl("192.168.1.21", 6073));
    SetMainMenuHost(pBefore);
}
